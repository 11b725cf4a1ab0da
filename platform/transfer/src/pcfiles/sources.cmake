# PC-file side: tag handles, media facts, conversion checks, support list
target_sources(transfer PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/convertcheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/id3info.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mediafacts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playbacktable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playbacktable.h
    ${CMAKE_CURRENT_LIST_DIR}/safetagsave.cpp
    ${CMAKE_CURRENT_LIST_DIR}/safetagsave.h
    ${CMAKE_CURRENT_LIST_DIR}/supportlist.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tagfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tagfile.h
    ${CMAKE_CURRENT_LIST_DIR}/tagmodule.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tagmodule.h
    ${CMAKE_CURRENT_LIST_DIR}/tagops.h
    ${CMAKE_CURRENT_LIST_DIR}/tagvalues.h
    ${CMAKE_CURRENT_LIST_DIR}/videoartwork.cpp
)

# The support list's reader, on libplist: in the device module.
target_sources(transferdevice PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/supportlistreader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/supportlistreader.h
)
