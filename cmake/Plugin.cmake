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

# panel_bitmaps(<variable> <plug-in>)
# Sets <variable> to "<id>=<file>" for every committed bitmap of the plug-in's panel (the
# artwork program draws exactly the bitmaps of the panel's description), and for the same
# bitmaps drawn at 2x, under the ids the kit looks for them at (BitmapResource.h says which).
function(panel_bitmaps variable plugin)
  file(STRINGS ${PROJECT_SOURCE_DIR}/platform/gui/BitmapResource.h offsetLine
       REGEX "kDoubleSizeBitmapIdOffset = [0-9]+;")
  string(REGEX REPLACE ".* = ([0-9]+).*" "\\1" offset "${offsetLine}")
  set(pairs "")
  foreach(folder "" "/2x")
    file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/${plugin}${folder}/*.bmp)
    foreach(file IN LISTS files)
      get_filename_component(id ${file} NAME_WE)
      if(folder)
        math(EXPR id "${id} + ${offset}")
      endif()
      list(APPEND pairs ${id}=${file})
    endforeach()
  endforeach()
  set(${variable} ${pairs} PARENT_SCOPE)
endfunction()
