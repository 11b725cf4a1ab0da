# The list view with its header and column delegates, the item property
# dialog, the preview player, and the skin pictures they and the list's
# default thumbnails use (made by tools/renderskin.cpp).
target_sources(Clipwright PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ffvideoview.h ${CMAKE_CURRENT_LIST_DIR}/ffvideoview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffcheckboxheaderview.h ${CMAKE_CURRENT_LIST_DIR}/ffcheckboxheaderview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffvideoitemdelegate.h ${CMAKE_CURRENT_LIST_DIR}/ffvideoitemdelegate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffvideoiteminputdelegate.h ${CMAKE_CURRENT_LIST_DIR}/ffvideoiteminputdelegate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffvideoitemoperationdelegate.h ${CMAKE_CURRENT_LIST_DIR}/ffvideoitemoperationdelegate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffvideoitemoutputdelegate.h ${CMAKE_CURRENT_LIST_DIR}/ffvideoitemoutputdelegate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffvideoitemprofiledelegate.h ${CMAKE_CURRENT_LIST_DIR}/ffvideoitemprofiledelegate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffskinthumbnails.h ${CMAKE_CURRENT_LIST_DIR}/ffskinthumbnails.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffvideoitempropertydlg.h ${CMAKE_CURRENT_LIST_DIR}/ffvideoitempropertydlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffpreviewgeometry.h ${CMAKE_CURRENT_LIST_DIR}/ffpreviewgeometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffplayericons.h ${CMAKE_CURRENT_LIST_DIR}/ffplayericons.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffvideocontrolbar.h ${CMAKE_CURRENT_LIST_DIR}/ffvideocontrolbar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffvideoplayer.h ${CMAKE_CURRENT_LIST_DIR}/ffvideoplayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/clipwrightskin.qrc)
