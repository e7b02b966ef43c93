// What the LV2 edition of a plug-in is: its description, its URIs and its ports. The DSP
// library, the UI library and the turtle generator of a bundle all read this, so they agree.
#pragma once

#include "EffectDescription.h"

#include <cctype>
#include <string>

// The plug-in the library is built for; each LV2 library and generator is built with one.
const EffectDescription& editionDescription();

namespace lv2
{
// Saved sessions name plug-ins and presets by these, so they never change.
inline std::string pluginUri(const EffectDescription& description)
{
    return std::string("urn:karvo:lv2:") + description.productName;
}
inline std::string uiUri(const EffectDescription& description) { return pluginUri(description) + ":ui"; }
// Programs count from 1, as the panel's preset list does.
inline std::string presetUri(const EffectDescription& description, int program)
{
    return pluginUri(description) + ":preset:" + std::to_string(program + 1);
}
// The bundle's folder is karvo-<product>.lv2; its libraries are karvo-<product>_dsp.so and _ui.so.
inline std::string bundleName(const EffectDescription& description)
{
    return std::string("karvo-") + description.productName;
}

// The port numbers: one control input per parameter, in the parameters' own order, so a port
// number is the parameter index; then the reading, and the audio.
struct Ports
{
    int numParams;

    explicit Ports(const EffectDescription& description) : numParams(description.numParams) {}
    bool isParameter(unsigned port) const { return port < static_cast<unsigned>(numParams); }
    int reading() const { return numParams; }
    int audioIn(int channel) const { return numParams + 1 + channel; }
    int audioOut(int channel) const { return numParams + 3 + channel; }
    int count() const { return numParams + 5; }
};

// A port symbol from a display name: "Freq Low" gives freq_low, "On/Off" on_off.
inline std::string symbolOf(const char* name)
{
    std::string symbol;
    for (const char* c = name; *c; ++c)
    {
        const unsigned char letter = static_cast<unsigned char>(*c);
        if (std::isalnum(letter))
            symbol += static_cast<char>(std::tolower(letter));
        else if (!symbol.empty() && symbol.back() != '_')
            symbol += '_';
    }
    return symbol;
}
} // namespace lv2
