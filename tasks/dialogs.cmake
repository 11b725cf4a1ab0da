# The task dialogs: task progress, name-conflict prompt, export result. Their
# pictures live with the default skin and are compiled in from here.
target_sources(HarborlineObjects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/transferprogressform.cpp ${CMAKE_CURRENT_LIST_DIR}/transferprogressform.h
    ${CMAKE_CURRENT_LIST_DIR}/replacedlg.cpp ${CMAKE_CURRENT_LIST_DIR}/replacedlg.h
    ${CMAKE_CURRENT_LIST_DIR}/iphonetransferresultdlg.cpp ${CMAKE_CURRENT_LIST_DIR}/iphonetransferresultdlg.h
    ${CMAKE_CURRENT_LIST_DIR}/taskdialogs.qrc)
