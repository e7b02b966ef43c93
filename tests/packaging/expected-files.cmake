# Every file the install rules write, by component, relative to where the component goes: vst to
# lib/vst (the Linux archive's vst/, ~/.vst), lv2 to lib/lv2 (lv2/, ~/.lv2), doc to
# share/doc/karvo-effects, the renderer under the prefix. The packages and the installs are held
# to exactly these; the LV2 bundles add their files to KARVO_EXPECTED_LV2
# (karvo-distortion.lv2/manifest.ttl, ...).
set(KARVO_EXPECTED_VST distortion.so chorus.so)
set(KARVO_EXPECTED_LV2 "")
set(KARVO_EXPECTED_RENDERER bin/karvo-render share/man/man1/karvo-render.1.gz)
file(GLOB screenshots RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/docs/screenshots/*.png)
set(KARVO_EXPECTED_DOC README.md changelog.gz copyright ${screenshots})
