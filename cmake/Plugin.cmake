# Where `cmake --install` puts the VST 2 plug-ins (component vst), relative to the prefix. The LV2
# bundles go to lib/lv2 (component lv2). Windows has no such layout: the DLLs go straight into
# the prefix, which is then a host's plug-in folder.
if(WIN32)
  set(KARVO_VST_DESTINATION .)
else()
  set(KARVO_VST_DESTINATION lib/vst)
endif()
# A plug-in is read by the host's loader, never run: no execute bit, as in Debian's own.
set(KARVO_PLUGIN_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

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
  install(TARGETS ${name} LIBRARY DESTINATION ${KARVO_VST_DESTINATION} COMPONENT vst
          PERMISSIONS ${KARVO_PLUGIN_PERMISSIONS})
endfunction()

# panel_bitmaps(<variable> <plug-in> [ID_OFFSET <n>])
# Sets <variable> to "<id>=<file>" for every committed bitmap of the plug-in's panel (the
# artwork program draws exactly the bitmaps of the panel's description), ids raised by n.
function(panel_bitmaps variable plugin)
  cmake_parse_arguments(PARSE_ARGV 2 BITMAPS "" "ID_OFFSET" "")
  file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/${plugin}/*.bmp)
  set(pairs "")
  foreach(file IN LISTS files)
    get_filename_component(id ${file} NAME_WE)
    if(BITMAPS_ID_OFFSET)
      math(EXPR id "${id} + ${BITMAPS_ID_OFFSET}")
    endif()
    list(APPEND pairs ${id}=${file})
  endforeach()
  set(${variable} ${pairs} PARENT_SCOPE)
endfunction()
