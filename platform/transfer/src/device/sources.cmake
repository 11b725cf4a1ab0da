# device side: medium, devices, lists, items
target_sources(transfer PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/transferapi.cpp
    ${CMAKE_CURRENT_LIST_DIR}/devicemedium.cpp
    ${CMAKE_CURRENT_LIST_DIR}/devicehub.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settlingfolder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/musicdatabase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/devicewatcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/devicelog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/devicepaths.cpp
    ${CMAKE_CURRENT_LIST_DIR}/devicefacts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/devicemodeltable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/databasecheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parseprobe.cpp
    ${CMAKE_CURRENT_LIST_DIR}/databasedigest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/provendatabases.cpp
    ${CMAKE_CURRENT_LIST_DIR}/musiccatalogue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gpoddevice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/devicefolderfiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/deviceplaylist.cpp
    ${CMAKE_CURRENT_LIST_DIR}/objectchain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gpodmediaitem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recordingitem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gpodphoto.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cameraitem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/devicehub.h
    ${CMAKE_CURRENT_LIST_DIR}/devicewatcher.h
)
