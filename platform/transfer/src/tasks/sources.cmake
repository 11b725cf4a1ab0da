# task engine: runs task lists on its own thread
target_sources(transfer PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/transfertask.cpp
    ${CMAKE_CURRENT_LIST_DIR}/taskrunner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/taskitemwork.cpp
    ${CMAKE_CURRENT_LIST_DIR}/devicebatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/contactbatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/contactitemwork.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pcfilewriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/taskdevices.cpp
)
