# shared helper functions, tables and pickers
target_sources(HarborlineObjects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/dialogframes.cpp ${CMAKE_CURRENT_LIST_DIR}/dialogframes.h
    ${CMAKE_CURRENT_LIST_DIR}/devicetables.cpp ${CMAKE_CURRENT_LIST_DIR}/devicetables.h
    ${CMAKE_CURRENT_LIST_DIR}/sharedhelpers.cpp ${CMAKE_CURRENT_LIST_DIR}/sharedhelpers.h)
