# Every file the install rules write, by component, relative to where the component goes: vst to
# lib/vst (the Linux archive's vst/, ~/.vst), lv2 to lib/lv2 (lv2/, ~/.lv2), vst3 to lib/vst3
# (vst3/, ~/.vst3; the Windows archive's vst3/ holds both Windows modules of each bundle), clap to
# lib/clap (clap/, ~/.clap), doc to share/doc/karvo-effects, the renderer and the standalone
# programs under the prefix. The packages and the installs are held
# to exactly these.
set(KARVO_EXPECTED_VST "")
set(KARVO_EXPECTED_LV2 "")
set(KARVO_EXPECTED_CLAP "")
foreach(plugin IN LISTS KARVO_EFFECTS)
  list(APPEND KARVO_EXPECTED_VST ${plugin}.so)
  list(APPEND KARVO_EXPECTED_CLAP karvo-${plugin}.clap)
  foreach(file manifest.ttl karvo-${plugin}.ttl presets.ttl karvo-${plugin}_dsp.so karvo-${plugin}_ui.so)
    list(APPEND KARVO_EXPECTED_LV2 karvo-${plugin}.lv2/${file})
  endforeach()
endforeach()
set(KARVO_EXPECTED_VST3 "")
set(KARVO_EXPECTED_WINDOWS_VST3 "")
foreach(plugin IN LISTS KARVO_EFFECTS)
  list(APPEND KARVO_EXPECTED_VST3 karvo-${plugin}.vst3/Contents/x86_64-linux/karvo-${plugin}.so)
  foreach(architecture x86_64-win x86-win)
    list(APPEND KARVO_EXPECTED_WINDOWS_VST3 karvo-${plugin}.vst3/Contents/${architecture}/karvo-${plugin}.vst3)
  endforeach()
endforeach()
set(KARVO_EXPECTED_RENDERER bin/karvo-render share/man/man1/karvo-render.1.gz)
set(KARVO_EXPECTED_STANDALONE "")
foreach(effect IN LISTS KARVO_EFFECTS)
  list(APPEND KARVO_EXPECTED_STANDALONE bin/karvo-${effect} share/man/man1/karvo-${effect}.1.gz
              share/applications/karvo-${effect}.desktop share/icons/hicolor/256x256/apps/karvo-${effect}.png)
endforeach()
file(GLOB screenshots RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/docs/screenshots/*.png)
set(KARVO_EXPECTED_DOC README.md changelog.gz copyright ${screenshots})
