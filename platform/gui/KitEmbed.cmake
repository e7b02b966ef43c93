# kit_embed_bitmaps(TARGET <target> BITMAPS <id>=<file> ...)
#
# Embeds the BMP files in <target> and defines findBitmapResource (BitmapResource.h) for it, so
# CBitmap(<id>) finds them. Relative files are taken from the calling directory. The table is
# regenerated at build time whenever a file changes.
function(kit_embed_bitmaps)
  cmake_parse_arguments(PARSE_ARGV 0 EMBED "" "TARGET" "BITMAPS")
  if(NOT EMBED_TARGET OR NOT EMBED_BITMAPS)
    message(FATAL_ERROR "kit_embed_bitmaps needs TARGET and BITMAPS")
  endif()
  set(pairs "")
  set(files "")
  foreach(pair IN LISTS EMBED_BITMAPS)
    if(NOT pair MATCHES "^([0-9]+)=(.+)$")
      message(FATAL_ERROR "kit_embed_bitmaps: '${pair}' is not <id>=<file>")
    endif()
    set(id ${CMAKE_MATCH_1})
    get_filename_component(file "${CMAKE_MATCH_2}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND files ${file})
    string(APPEND pairs "${id}=${file}|")
  endforeach()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${EMBED_TARGET}_bitmaps.cpp)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedBitmaps.cmake)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${output}" "-DBITMAPS=${pairs}" -P ${script}
    DEPENDS ${files} ${script}
    COMMENT "Embedding bitmaps of ${EMBED_TARGET}"
    VERBATIM)
  target_sources(${EMBED_TARGET} PRIVATE ${output})
endfunction()
