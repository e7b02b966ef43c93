# Read by CPack once per package (CPACK_PROJECT_CONFIG_FILE): what each one holds and how it
# is named.
# The source package (package_source) is the source tree as it is.
if(CPACK_INSTALLED_DIRECTORIES)
  return()
endif()

if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_KARVO_BUILD};karvo_plugins;ALL;/" "${CPACK_KARVO_BUILD};karvo_plugins;debian;/")
elseif(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-linux-${CPACK_KARVO_PROCESSOR})
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_KARVO_BUILD};karvo_plugins;linux_archive;/")
  set(CPACK_INSTALL_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/archive-plugin-folders.cmake)
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  # The Windows builds' modules, stripped by their own tools: the VST 2 DLLs in x64/ and x86/,
  # both builds' VST 3 modules in one set of bundles in vst3/, the CLAP files in clap/x64/ and
  # clap/x86/.
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-windows)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_INSTALL_CMAKE_PROJECTS
      "${CPACK_KARVO_WINDOWS_X64_BUILD};karvo_plugins;vst;/x64"
      "${CPACK_KARVO_WINDOWS_X86_BUILD};karvo_plugins;vst;/x86"
      "${CPACK_KARVO_WINDOWS_X64_BUILD};karvo_plugins;vst3;/vst3"
      "${CPACK_KARVO_WINDOWS_X86_BUILD};karvo_plugins;vst3;/vst3"
      "${CPACK_KARVO_WINDOWS_X64_BUILD};karvo_plugins;clap;/clap/x64"
      "${CPACK_KARVO_WINDOWS_X86_BUILD};karvo_plugins;clap;/clap/x86"
      "${CPACK_KARVO_BUILD};karvo_plugins;windows_archive;/")
endif()
