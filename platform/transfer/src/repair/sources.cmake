# repair side: the found-file scan and the database rebuild
target_sources(transfer PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/repairapi.cpp
    ${CMAKE_CURRENT_LIST_DIR}/restorerecords.cpp
)

# The scan and the rebuild read and write the databases with libgpod: in the device module.
target_sources(transferdevice PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/databasecut.cpp
    ${CMAKE_CURRENT_LIST_DIR}/survivingdatabase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/devicescan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/databaserebuild.cpp
)
