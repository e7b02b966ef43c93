# Run by CPack for the Linux archive (CPACK_INSTALL_SCRIPTS): the plug-ins, stripped, in vst/, lv2/
# vst3/ and clap/ of the archive, as they go into ~/.vst, ~/.lv2, ~/.vst3 and ~/.clap.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/PluginFolders.cmake)
install_plugin_folders(BUILD ${CPACK_KARVO_BUILD} VST_DIR ${CMAKE_INSTALL_PREFIX}/vst
                       LV2_DIR ${CMAKE_INSTALL_PREFIX}/lv2 VST3_DIR ${CMAKE_INSTALL_PREFIX}/vst3
                       CLAP_DIR ${CMAKE_INSTALL_PREFIX}/clap STRIP)
