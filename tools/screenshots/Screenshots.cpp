// Opens each plug-in's editor as a host would, in an X window, puts it into a few program and
// parameter states and saves what the window shows as PNG files; then once more at 2x and at 1.5x,
// as a host on a screen of double density or at 150 % asks for it, the first state and the preset
// list.
//   screenshots <output folder>     (needs an X display: run it under xvfb-run)
#include "COptionMenu.h"
#include "ChorusDescription.h"
#include "DistortionDescription.h"
#include "EditorWindow.h"
#include "PanelScale.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
struct Setting
{
    int index;
    float value;
};

struct Shot
{
    const char* file;
    int program;
    std::vector<Setting> settings; // after the program
};

struct Plugin
{
    const char* path;
    const EffectDescription& description;
    std::vector<Shot> shots;
    const char* listFile;
};

constexpr int kListEntryHeight = COptionMenuList::kEntryHeight;

// name.png at scale 1, name-2x.png at 2, name-1.5x.png at 1.5.
std::string fileAt(const char* file, double scale)
{
    const std::string name(file);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "-%gx.png", scale);
    return scale == 1.0 ? name : name.substr(0, name.rfind('.')) + suffix;
}

// A place on the panel, in panel pixels, on the screen of a panel shown at scale.
int onScreen(int panelPixels, double scale) { return scaledLength(panelPixels, scale); }

bool takeShots(const Plugin& plugin, const std::string& folder, double scale)
{
    host::PluginLibrary library(plugin.path);
    host::Host host;
    host::Plugin effect(library, host);
    if (!effect.isOpen())
    {
        std::fprintf(stderr, "cannot load %s: %s\n", plugin.path, library.error().c_str());
        return false;
    }
    if (scale != 1.0 && !effect.dispatch(effVendorSpecific, kScaleFactorVendorIndex, kScaleFactorVendorValue, nullptr,
                                         static_cast<float>(scale)))
    {
        std::fprintf(stderr, "%s takes no scale factor\n", plugin.path);
        return false;
    }
    host::EditorWindow window(effect);
    if (!window.isAvailable() || !window.open())
    {
        std::fprintf(stderr, "no X display to open the editor on\n");
        return false;
    }
    bool written = true;
    const std::size_t shots = scale == 1.0 ? plugin.shots.size() : 1;
    for (std::size_t i = 0; i < shots; ++i)
    {
        const Shot& shot = plugin.shots[i];
        effect.setProgram(shot.program);
        for (const Setting& setting : shot.settings)
            effect.setParameter(setting.index, setting.value);
        window.idle();
        written = window.capture().savePng(folder + "/" + fileAt(shot.file, scale)) && written;
    }
    // The preset list hangs below the window: the picture takes in the screen beneath it. Places
    // are in panel pixels, each scale x scale on the screen.
    const PanelControl& selector = *plugin.description.panel.first(ControlKind::presetSelector);
    window.click(onScreen(selector.left + 40, scale), onScreen(selector.top + selector.frameHeight / 2, scale));
    const int listBottom = selector.bottom() + kNumPrograms * kListEntryHeight;
    window.moveTo(onScreen(selector.left + 40, scale),
                  onScreen(listBottom - 3 * kListEntryHeight - kListEntryHeight / 2, scale));
    written = window.captureScreen(0, 0, window.width(), onScreen(listBottom + 4, scale))
                  .savePng(folder + "/" + fileAt(plugin.listFile, scale)) &&
              written;
    window.click(window.width() - 4, 4); // closes the list without a choice
    window.close();
    return written;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const Plugin distortion{DISTORTION_PLUGIN,
                            kDistortionDescription,
                            {{"distortion.png", 0, {}},
                             {"distortion-program-4.png", 3, {}},
                             {"distortion-off.png", 6, {{kDrive, 0.9f}, {kDistortionOnOff, 0.0f}}}},
                            "distortion-presets.png"};
    const Plugin chorus{CHORUS_PLUGIN,
                        kChorusDescription,
                        {{"chorus.png", 0, {}},
                         {"chorus-program-6.png", 5, {}},
                         {"chorus-quad.png", 2, {{kMode, kChorusModes[3].value}, {kSpeed, 0.8f}}}},
                        "chorus-presets.png"};
    bool ok = true;
    for (double scale : {1.0, 2.0, 1.5})
        ok = ok && takeShots(distortion, folder, scale) && takeShots(chorus, folder, scale);
    if (ok)
        std::printf("screenshots written to %s\n", folder.c_str());
    return ok ? 0 : 1;
}
