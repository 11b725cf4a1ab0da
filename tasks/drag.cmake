# the deferred import of files dropped on a device
target_sources(HarborlineObjects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/dragimporttask.cpp ${CMAKE_CURRENT_LIST_DIR}/dragimporttask.h)
