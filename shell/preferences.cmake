# the preferences dialog and its pages
target_sources(HarborlineObjects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/preferencefoldercheck.cpp ${CMAKE_CURRENT_LIST_DIR}/preferencefoldercheck.h
    ${CMAKE_CURRENT_LIST_DIR}/preferencesdlg.cpp ${CMAKE_CURRENT_LIST_DIR}/preferencesdlg.h
    ${CMAKE_CURRENT_LIST_DIR}/showcontentspage.cpp ${CMAKE_CURRENT_LIST_DIR}/showcontentspage.h)
