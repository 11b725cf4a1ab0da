# task-list records: building, walking, freeing
target_sources(HarborlineObjects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tasklistrecords.cpp ${CMAKE_CURRENT_LIST_DIR}/tasklistrecords.h)
