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
# The folder the LV2 bundles are built into, each in its own folder as a host finds it.
set(KARVO_LV2_DIR ${CMAKE_BINARY_DIR}/lv2)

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
# artwork program draws exactly the bitmaps of the panel's description), and for the same
# bitmaps drawn at 2x, under the ids the kit looks for them at (BitmapResource.h says which);
# every id raised by n.
function(panel_bitmaps variable plugin)
  cmake_parse_arguments(PARSE_ARGV 2 BITMAPS "" "ID_OFFSET" "")
  file(STRINGS ${PROJECT_SOURCE_DIR}/platform/gui/BitmapResource.h offsetLine
       REGEX "kDoubleSizeBitmapIdOffset = [0-9]+;")
  string(REGEX REPLACE ".* = ([0-9]+).*" "\\1" doubleSizeOffset "${offsetLine}")
  set(pairs "")
  foreach(folder "" "/2x")
    file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/${plugin}${folder}/*.bmp)
    foreach(file IN LISTS files)
      get_filename_component(id ${file} NAME_WE)
      if(folder)
        math(EXPR id "${id} + ${doubleSizeOffset}")
      endif()
      if(BITMAPS_ID_OFFSET)
        math(EXPR id "${id} + ${BITMAPS_ID_OFFSET}")
      endif()
      list(APPEND pairs ${id}=${file})
    endforeach()
  endforeach()
  set(${variable} ${pairs} PARENT_SCOPE)
endfunction()

# add_lv2_bundle(<name> CLASS <LV2 plug-in class> DESCRIPTION <variable> HEADER <its header>
#                DESCRIPTION_LIBRARY <its library> EFFECT <effect library> PANEL <panel library>
#                BITMAPS <id>=<file> ...)
# Builds the bundle karvo-<name>.lv2 in the build's lv2 folder: the DSP library on the effect,
# the UI library on the panel, and the turtle written by a generator linked with the description.
function(add_lv2_bundle name)
  cmake_parse_arguments(BUNDLE "" "CLASS;DESCRIPTION;HEADER;DESCRIPTION_LIBRARY;EFFECT;PANEL" "BITMAPS" ${ARGN})
  set(bundle karvo-${name})
  set(folder ${KARVO_LV2_DIR}/${bundle}.lv2)
  set(EDITION_HEADER ${BUNDLE_HEADER})
  set(EDITION_DESCRIPTION ${BUNDLE_DESCRIPTION})
  set(edition ${CMAKE_CURRENT_BINARY_DIR}/${name}_edition.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/formats/lv2/Edition.cpp.in ${edition} @ONLY)

  add_library(${bundle}_dsp MODULE ${edition})
  target_link_libraries(${bundle}_dsp PRIVATE lv2_dsp_entry ${BUNDLE_EFFECT})
  add_library(${bundle}_ui MODULE ${edition})
  target_link_libraries(${bundle}_ui PRIVATE lv2_ui_entry ${BUNDLE_PANEL} ${BUNDLE_DESCRIPTION_LIBRARY})
  kit_embed_bitmaps(TARGET ${bundle}_ui BITMAPS ${BUNDLE_BITMAPS})
  set_target_properties(${bundle}_dsp ${bundle}_ui PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${folder})

  add_executable(${bundle}_turtle ${edition})
  target_link_libraries(${bundle}_turtle PRIVATE lv2_turtle_writer ${BUNDLE_DESCRIPTION_LIBRARY})
  set(turtle ${folder}/manifest.ttl ${folder}/${bundle}.ttl ${folder}/presets.ttl)
  # LV2's version of the plug-in is the project's minor and patch number (0 when not given).
  set(minor 0)
  set(micro 0)
  if(PROJECT_VERSION_MINOR)
    set(minor ${PROJECT_VERSION_MINOR})
  endif()
  if(PROJECT_VERSION_PATCH)
    set(micro ${PROJECT_VERSION_PATCH})
  endif()
  add_custom_command(
    OUTPUT ${turtle}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${bundle}_turtle ${folder} ${BUNDLE_CLASS} ${minor} ${micro}
    DEPENDS ${bundle}_turtle
    COMMENT "Writing the turtle of ${bundle}.lv2"
    VERBATIM)
  add_custom_target(${bundle}_ttl ALL DEPENDS ${turtle})
  add_dependencies(${bundle}_dsp ${bundle}_ttl)

  install(TARGETS ${bundle}_dsp ${bundle}_ui LIBRARY DESTINATION lib/lv2/${bundle}.lv2 COMPONENT lv2
          PERMISSIONS ${KARVO_PLUGIN_PERMISSIONS})
  install(FILES ${turtle} DESTINATION lib/lv2/${bundle}.lv2 COMPONENT lv2)
endfunction()
