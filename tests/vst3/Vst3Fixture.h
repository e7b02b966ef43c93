// The built VST 3 bundles, loaded once per test program, and fresh instances of them set up as a
// host sets one up.
#pragma once

#include "PluginFixture.h"
#include "Vst3Host.h"

#include <gtest/gtest.h>

#include <string>

namespace vst3_testing
{
using testing_support::PluginKind;

struct Edition
{
    const PluginKind* kind;
    const char* bundle;
};
inline const Edition kEditions[] = {{&testing_support::kDistortion, DISTORTION_VST3},
                                    {&testing_support::kChorus, CHORUS_VST3}};

inline const vst3host::Module& moduleOf(const Edition& edition)
{
    static const vst3host::Module distortion(testing_support::pluginFile(kEditions[0].bundle));
    static const vst3host::Module chorus(testing_support::pluginFile(kEditions[1].bundle));
    return &edition == &kEditions[0] ? distortion : chorus;
}

// The IDs hosts know the parameters by: each parameter by its index, then these.
constexpr vst3host::ParamID kProgramId = 100;
constexpr vst3host::ParamID kReadingId = 101;

// A program as the program change's normalised value.
inline double programValue(int program) { return program / 9.0; }

// An instance, set up at rate (none: as created).
struct Vst3Instance
{
    vst3host::Plugin plugin;
    explicit Vst3Instance(const Edition& edition, double rate = 0.0) : plugin(moduleOf(edition))
    {
        EXPECT_TRUE(moduleOf(edition).factory()) << moduleOf(edition).error();
        EXPECT_TRUE(plugin.isOpen());
        if (rate > 0.0)
        {
            EXPECT_EQ(plugin.setup(rate), vst3host::kResultOk);
        }
    }
    vst3host::Plugin* operator->() { return &plugin; }
};

inline std::string editionName(const ::testing::TestParamInfo<const Edition*>& info) { return info.param->kind->name; }

// The text of a 16-bit string of the interface, ASCII only.
inline std::string ascii(const vst3host::char16* text)
{
    std::string s;
    for (; *text; ++text)
        s += static_cast<char>(*text);
    return s;
}
} // namespace vst3_testing
