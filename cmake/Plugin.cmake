# add_vst_plugin(<name> LIBRARIES <effect library> ...)
# Builds <name>.so (or .dll) into the plug-in folder with only the VST entry points exported.
function(add_vst_plugin name)
  cmake_parse_arguments(PLUGIN "" "" "LIBRARIES" ${ARGN})
  add_library(${name} MODULE)
  target_link_libraries(${name} PRIVATE vst_entry os_entry ${PLUGIN_LIBRARIES})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${KARVO_PLUGIN_DIR}
    RUNTIME_OUTPUT_DIRECTORY ${KARVO_PLUGIN_DIR})
endfunction()
