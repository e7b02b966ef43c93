# What every effect is built into. The effects are the folders of KARVO_EFFECTS, each with a
# description, an effect and a chain, and a panel in panels/; each format of KARVO_FORMATS
# (formats/<format>) defines add_<format>_edition(<effect>), which add_effect calls.

# A plug-in is read by the host's loader, never run: no execute bit, as in Debian's own.
set(KARVO_PLUGIN_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# The folder the LV2 bundles are built into, each in its own folder as a host finds it.
set(KARVO_LV2_DIR ${CMAKE_BINARY_DIR}/lv2)

# effect_names(<effect> <prefix>): <prefix>_CLASS (distortion gives Distortion) and
# <prefix>_DESCRIPTION (kDistortionDescription), the names the effect's files and description go by.
function(effect_names effect prefix)
  string(SUBSTRING ${effect} 0 1 first)
  string(TOUPPER ${first} first)
  string(SUBSTRING ${effect} 1 -1 rest)
  set(${prefix}_CLASS ${first}${rest} PARENT_SCOPE)
  set(${prefix}_DESCRIPTION k${first}${rest}Description PARENT_SCOPE)
endfunction()

# add_effect(<effect> CHAIN <source> ...): in the effect's folder, from its name alone, the
# libraries <effect>_chain (the sources given: the signal chain, knowing no host),
# <effect>_description (<Effect>Description.cpp: parameters, programs, panel as data),
# <effect>_effect (<Effect>Effect.cpp: the effect object) and <effect>_panel
# (panels/<Effect>Editor.cpp), then an edition of it in every format this build makes.
function(add_effect effect)
  cmake_parse_arguments(PARSE_ARGV 1 EFFECT "" "" "CHAIN")
  effect_names(${effect} NAMES)
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})

  add_library(${effect}_chain STATIC ${EFFECT_CHAIN})
  target_include_directories(${effect}_chain PUBLIC ${folder})
  target_link_libraries(${effect}_chain PUBLIC blocks)

  add_library(${effect}_description STATIC ${NAMES_CLASS}Description.cpp)
  target_include_directories(${effect}_description PUBLIC ${folder})
  target_link_libraries(${effect}_description PUBLIC effect_description)

  add_library(${effect}_effect STATIC ${NAMES_CLASS}Effect.cpp)
  target_include_directories(${effect}_effect PUBLIC ${folder})
  target_link_libraries(${effect}_effect PUBLIC frame ${effect}_description ${effect}_chain)

  add_library(${effect}_panel STATIC ${PROJECT_SOURCE_DIR}/panels/${NAMES_CLASS}Editor.cpp)
  target_include_directories(${effect}_panel PUBLIC ${PROJECT_SOURCE_DIR}/panels)
  target_link_libraries(${effect}_panel PUBLIC editor PRIVATE ${effect}_description)

  foreach(format IN LISTS KARVO_FORMATS)
    cmake_language(CALL add_${format}_edition ${effect})
  endforeach()
endfunction()

# panel_bitmaps(<variable> <effect> [ID_OFFSET <n>])
# Sets <variable> to "<id>=<file>" for every committed bitmap of the effect's panel (the
# artwork program draws exactly the bitmaps of the panel's description), and for the same
# bitmaps drawn at 2x and 3x, under the ids the kit looks for them at (BitmapResource.h says
# which); every id raised by n.
function(panel_bitmaps variable effect)
  cmake_parse_arguments(PARSE_ARGV 2 BITMAPS "" "ID_OFFSET" "")
  if(NOT BITMAPS_ID_OFFSET)
    set(BITMAPS_ID_OFFSET 0)
  endif()
  # Each drawn set: its folder, and the name of its id offset in BitmapResource.h.
  set(sets "-" "2x=Double" "3x=Triple")
  set(pairs "")
  foreach(set IN LISTS sets)
    set(folder "")
    set(setOffset 0)
    if(set MATCHES "^(.+)=(.+)$")
      set(folder /${CMAKE_MATCH_1})
      file(STRINGS ${PROJECT_SOURCE_DIR}/platform/gui/BitmapResource.h offsetLine
           REGEX "k${CMAKE_MATCH_2}SizeBitmapIdOffset = [0-9]+;")
      string(REGEX REPLACE ".* = ([0-9]+).*" "\\1" setOffset "${offsetLine}")
    endif()
    file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/${effect}${folder}/*.bmp)
    foreach(file IN LISTS files)
      get_filename_component(id ${file} NAME_WE)
      math(EXPR id "${id} + ${setOffset} + ${BITMAPS_ID_OFFSET}")
      list(APPEND pairs ${id}=${file})
    endforeach()
  endforeach()
  set(${variable} ${pairs} PARENT_SCOPE)
endfunction()
