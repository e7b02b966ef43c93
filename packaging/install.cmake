# The Makefile's install.
#   cmake -D BUILD=<build> -D PREFIX=<prefix> -D RECORD=<file> -P install.cmake
#     everything under PREFIX: lib/vst, lib/lv2, lib/vst3, lib/clap, bin, share;
#   cmake -D BUILD=<build> -D VST_DIR=<folder> -D LV2_DIR=<folder> -D VST3_DIR=<folder>
#         -D CLAP_DIR=<folder> -D RECORD=<file>
#         -P install.cmake
#     the plug-ins alone, straight into the folders hosts scan.
# RECORD then lists what the install wrote, for uninstall.cmake: every file (CMake's install
# manifest) and every folder it had to make. Both are found by a first install into a scratch
# prefix, before anything is written where it counts.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/PluginFolders.cmake)

# Installs into the given place (PREFIX, or VST_DIR, LV2_DIR, VST3_DIR and CLAP_DIR); files
# receives what it wrote. A trailing QUIET keeps the report of each file to itself.
function(install_into files prefix vst_dir lv2_dir vst3_dir clap_dir)
  set(quiet "")
  if(ARGN STREQUAL "QUIET")
    set(quiet OUTPUT_QUIET)
  endif()
  if(PREFIX)
    execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} ${quiet} COMMAND_ERROR_IS_FATAL ANY)
    file(STRINGS ${BUILD}/install_manifest.txt written)
  else()
    install_plugin_folders(BUILD ${BUILD} VST_DIR ${vst_dir} LV2_DIR ${lv2_dir} VST3_DIR ${vst3_dir}
                           CLAP_DIR ${clap_dir} FILES written
                           ${ARGN})
  endif()
  set(${files} ${written} PARENT_SCOPE)
endfunction()

set(stage ${BUILD}/install-stage)
file(REMOVE_RECURSE ${stage})
install_into(staged ${stage} ${stage}/vst ${stage}/lv2 ${stage}/vst3 ${stage}/clap QUIET)
if(PREFIX)
  list(TRANSFORM staged REPLACE "^.*/install-stage" "${PREFIX}")
else()
  list(TRANSFORM staged REPLACE "^.*/install-stage/vst/" "${VST_DIR}/")
  list(TRANSFORM staged REPLACE "^.*/install-stage/lv2/" "${LV2_DIR}/")
  list(TRANSFORM staged REPLACE "^.*/install-stage/vst3/" "${VST3_DIR}/")
  list(TRANSFORM staged REPLACE "^.*/install-stage/clap/" "${CLAP_DIR}/")
endif()
file(REMOVE_RECURSE ${stage})

# The folders that do not exist yet, each once, from the staged paths.
set(folders "")
foreach(path IN LISTS staged)
  get_filename_component(folder ${path} DIRECTORY)
  while(NOT IS_DIRECTORY ${folder} AND NOT folder IN_LIST folders)
    list(APPEND folders ${folder})
    get_filename_component(folder ${folder} DIRECTORY)
  endwhile()
endforeach()

# Adds paths to the record; a second install into the same place adds to what the first recorded.
function(record)
  set(entries "")
  if(EXISTS ${RECORD})
    file(STRINGS ${RECORD} entries)
  endif()
  list(APPEND entries ${ARGN})
  list(REMOVE_DUPLICATES entries)
  list(JOIN entries "\n" text)
  file(WRITE ${RECORD} "${text}\n")
endfunction()

# Recorded before anything is written, so that an install that fails half-way (no permission,
# a full disk) can still be undone.
list(TRANSFORM folders APPEND /)
record(${staged} ${folders})
install_into(files "${PREFIX}" "${VST_DIR}" "${LV2_DIR}" "${VST3_DIR}" "${CLAP_DIR}")
record(${files})
