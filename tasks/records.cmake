# task-list records: building, walking, freeing
target_sources(HarborlineObjects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/model/tasklistrecords.cpp ${CMAKE_CURRENT_LIST_DIR}/model/tasklistrecords.h)
