# The small dialogs of the video list: adding files, disc analysis and the
# question before an output file is replaced; the conversion panel.
target_sources(Clipwright PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/formparts.h ${CMAKE_CURRENT_LIST_DIR}/zoomedsize.h
    ${CMAKE_CURRENT_LIST_DIR}/ffaddfileprocessingdlg.h ${CMAKE_CURRENT_LIST_DIR}/ffaddfileprocessingdlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffaddfileresultdlg.h ${CMAKE_CURRENT_LIST_DIR}/ffaddfileresultdlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffdvdparsermodedlg.h ${CMAKE_CURRENT_LIST_DIR}/ffdvdparsermodedlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffadddvdprocessingdlg.h ${CMAKE_CURRENT_LIST_DIR}/ffadddvdprocessingdlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffconvertfileoverwritedlg.h ${CMAKE_CURRENT_LIST_DIR}/ffconvertfileoverwritedlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffvideoconverter.h ${CMAKE_CURRENT_LIST_DIR}/ffvideoconverter.cpp)
target_link_libraries(Clipwright PUBLIC Widgetry)
