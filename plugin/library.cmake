# The plugin library the simulator loads: VESKA.dll on Windows, VESKA.so
# here. It exports the six functions of the plugin interface and nothing else.
add_library(VESKA SHARED ${CMAKE_CURRENT_SOURCE_DIR}/exports.cpp)
set_target_properties(VESKA PROPERTIES
  PREFIX ""
  OUTPUT_NAME VESKA
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
target_link_libraries(VESKA PRIVATE veska_plugin_logic)
if(WIN32)
  target_sources(VESKA PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/VESKA.def)
else()
  target_link_options(VESKA PRIVATE
    "-Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/exports.map"
    "-Wl,--no-undefined")
  set_property(TARGET VESKA APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/exports.map)
endif()
