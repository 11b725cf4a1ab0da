# the main window, its pages, dialogs and title bar
target_sources(HarborlineObjects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/devicecapacityform.cpp ${CMAKE_CURRENT_LIST_DIR}/devicecapacityform.h
    ${CMAKE_CURRENT_LIST_DIR}/filtermenutoolbar.cpp ${CMAKE_CURRENT_LIST_DIR}/filtermenutoolbar.h
    ${CMAKE_CURRENT_LIST_DIR}/firstpaintreport.cpp ${CMAKE_CURRENT_LIST_DIR}/firstpaintreport.h
    ${CMAKE_CURRENT_LIST_DIR}/gettingstartform.cpp ${CMAKE_CURRENT_LIST_DIR}/gettingstartform.h
    ${CMAKE_CURRENT_LIST_DIR}/helpmenu.cpp ${CMAKE_CURRENT_LIST_DIR}/helpmenu.h
    ${CMAKE_CURRENT_LIST_DIR}/loadingdevicedlg.cpp ${CMAKE_CURRENT_LIST_DIR}/loadingdevicedlg.h
    ${CMAKE_CURRENT_LIST_DIR}/loadmobilefaileddlg.cpp ${CMAKE_CURRENT_LIST_DIR}/loadmobilefaileddlg.h
    ${CMAKE_CURRENT_LIST_DIR}/maintitleframe.cpp ${CMAKE_CURRENT_LIST_DIR}/maintitleframe.h
    ${CMAKE_CURRENT_LIST_DIR}/maintitleinfoframe.cpp ${CMAKE_CURRENT_LIST_DIR}/maintitleinfoframe.h
    ${CMAKE_CURRENT_LIST_DIR}/mainwindowmenus.cpp ${CMAKE_CURRENT_LIST_DIR}/mainwindowmenus.h
    ${CMAKE_CURRENT_LIST_DIR}/modalwindowreport.cpp ${CMAKE_CURRENT_LIST_DIR}/modalwindowreport.h
    ${CMAKE_CURRENT_LIST_DIR}/mycacheform.cpp ${CMAKE_CURRENT_LIST_DIR}/mycacheform.h
    ${CMAKE_CURRENT_LIST_DIR}/pagescreenshots.cpp ${CMAKE_CURRENT_LIST_DIR}/pagescreenshots.h
    ${CMAKE_CURRENT_LIST_DIR}/phonedatacommands.cpp ${CMAKE_CURRENT_LIST_DIR}/phonedatacommands.h
    ${CMAKE_CURRENT_LIST_DIR}/qlineeditfocus.cpp ${CMAKE_CURRENT_LIST_DIR}/qlineeditfocus.h
    ${CMAKE_CURRENT_LIST_DIR}/screenshotrunner.cpp ${CMAKE_CURRENT_LIST_DIR}/screenshotrunner.h
    ${CMAKE_CURRENT_LIST_DIR}/statusinfotext.cpp ${CMAKE_CURRENT_LIST_DIR}/statusinfotext.h
    ${CMAKE_CURRENT_LIST_DIR}/resources/mainwindow.qrc)
