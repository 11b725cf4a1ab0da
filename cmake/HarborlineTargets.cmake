# Harborline is built once as objects; the shared library exports only
# main_entry, and the tests link the same objects statically so they can reach
# the classes the shared library keeps hidden.
# Includes name their folder from the top of the tree ("core/devices/appledevice.h"),
# so only the top is on the include path.
target_include_directories(HarborlineObjects PUBLIC ${CMAKE_SOURCE_DIR})
set_target_properties(HarborlineObjects PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
target_compile_definitions(HarborlineObjects PRIVATE HARBORLINE_BUILD)
target_link_libraries(HarborlineObjects PUBLIC
    Framework Clipwright transfer Codecline Presetry Widgetry
    Qt6::Network Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Xml Qt6::Concurrent Qt6::Multimedia)

add_library(Harborline SHARED $<TARGET_OBJECTS:HarborlineObjects>)
target_link_libraries(Harborline PUBLIC HarborlineObjects)
set_target_properties(Harborline PROPERTIES OUTPUT_NAME harborline-app)

add_library(harborline_static STATIC $<TARGET_OBJECTS:HarborlineObjects>)
target_link_libraries(harborline_static PUBLIC HarborlineObjects)

install(TARGETS Harborline LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
