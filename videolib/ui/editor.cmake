# The editor: effects, trim, crop and zoom, watermark, and its preview.
target_sources(Clipwright PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../clipwrightexport.h
    ${CMAKE_CURRENT_LIST_DIR}/clipwrightform.h ${CMAKE_CURRENT_LIST_DIR}/clipwrightform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/clipwrightcropmark.cpp
    ${CMAKE_CURRENT_LIST_DIR}/clipwrightpreview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffeditrules.h ${CMAKE_CURRENT_LIST_DIR}/ffeditrules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffeditpreviewsetup.h ${CMAKE_CURRENT_LIST_DIR}/ffeditpreviewsetup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffpreviewengine.h ${CMAKE_CURRENT_LIST_DIR}/ffpreviewengine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffediticons.h ${CMAKE_CURRENT_LIST_DIR}/ffediticons.cpp)
