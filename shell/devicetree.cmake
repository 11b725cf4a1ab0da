# the device tree pane and its rows
target_sources(HarborlineObjects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/devicetreeform.cpp ${CMAKE_CURRENT_LIST_DIR}/devicetreeform.h
    ${CMAKE_CURRENT_LIST_DIR}/devicetreewidget.cpp ${CMAKE_CURRENT_LIST_DIR}/devicetreewidget.h
    ${CMAKE_CURRENT_LIST_DIR}/previewplayer.cpp ${CMAKE_CURRENT_LIST_DIR}/previewplayer.h
    ${CMAKE_CURRENT_LIST_DIR}/treerootnodecell.cpp ${CMAKE_CURRENT_LIST_DIR}/treerootnodecell.h)
