# Every file the install rules write, by component, relative to where the component goes: vst to
# lib/vst (the Linux archive's vst/, ~/.vst), lv2 to lib/lv2 (lv2/, ~/.lv2), vst3 to lib/vst3
# (vst3/, ~/.vst3; the Windows archive's vst3/ holds both Windows modules of each bundle), doc to
# share/doc/karvo-effects, the renderer under the prefix. The packages and the installs are held
# to exactly these.
set(KARVO_EXPECTED_VST "")
set(KARVO_EXPECTED_LV2 "")
foreach(plugin IN LISTS KARVO_EFFECTS)
  list(APPEND KARVO_EXPECTED_VST ${plugin}.so)
  foreach(file manifest.ttl karvo-${plugin}.ttl presets.ttl karvo-${plugin}_dsp.so karvo-${plugin}_ui.so)
    list(APPEND KARVO_EXPECTED_LV2 karvo-${plugin}.lv2/${file})
  endforeach()
endforeach()
set(KARVO_EXPECTED_VST3 "")
set(KARVO_EXPECTED_WINDOWS_VST3 "")
foreach(plugin distortion chorus)
  list(APPEND KARVO_EXPECTED_VST3 karvo-${plugin}.vst3/Contents/x86_64-linux/karvo-${plugin}.so)
  foreach(architecture x86_64-win x86-win)
    list(APPEND KARVO_EXPECTED_WINDOWS_VST3 karvo-${plugin}.vst3/Contents/${architecture}/karvo-${plugin}.vst3)
  endforeach()
endforeach()
set(KARVO_EXPECTED_RENDERER bin/karvo-render share/man/man1/karvo-render.1.gz)
file(GLOB screenshots RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/docs/screenshots/*.png)
set(KARVO_EXPECTED_DOC README.md changelog.gz copyright ${screenshots})
