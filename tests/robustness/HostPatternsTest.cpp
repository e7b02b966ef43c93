// The call orders real hosts use (scanning without resume, dispatcher calls before effOpen,
// rate 0, two resumes in a row, idle without an editor, uneven block splits) all leave the
// plug-in working: afterwards it still processes audio to finite output.
#include "PluginFixture.h"

#include <cmath>
#include <functional>

using namespace testing_support;

namespace
{
// A table holds sequences of host calls, and one parameterised test runs each on a fresh instance
// of both plug-ins, then renders a sine through that same instance. Audio made inside a sequence
// is thrown away; only the final render is judged. Between the two comes nothing but a resume, so
// the rate, block size, program and parameters a sequence set still hold during that render.
struct Pattern
{
    const char* name;
    std::function<void(host::Plugin&, const PluginKind&)> calls;
};

// Every call starts at frame 0 of the same constant input and overwrites the same output, so the
// sizes need not add up to anything, but none may exceed the buffers' 8192 frames.
void processBlocks(host::Plugin& plugin, std::initializer_list<int> sizes)
{
    host::StereoBuffer input(8192, 0.25f), output(8192);
    for (int size : sizes)
        plugin.processReplacing(input.at(0), output.at(0), size);
}

const Pattern kPatterns[] = {
    {"ScanWithoutResume",
     [](host::Plugin& p, const PluginKind&) {
         p.dispatch(effOpen);
         p.dispatch(effGetVstVersion);
         p.text(effGetEffectName);
         p.text(effGetVendorString);
         p.dispatch(effGetPlugCategory);
         p.dispatch(effCanDo, 0, 0, const_cast<char*>("receiveVstMidiEvent"));
         p.setSampleRate(0.0f);
         p.setBlockSize(0);
         p.suspend();
     }},
    {"RateAndBlockBeforeOpen",
     [](host::Plugin& p, const PluginKind&) {
         p.setSampleRate(48000.0f);
         p.setBlockSize(8192);
         p.dispatch(effIdentify);
         p.dispatch(effOpen);
         p.dispatch(effStartProcess);
         p.resume();
         processBlocks(p, {8192, 8192});
         p.dispatch(effStopProcess);
     }},
    {"SessionReloadWithTwoResumes",
     [](host::Plugin& p, const PluginKind& kind) {
         p.setSampleRate(48000.0f);
         p.setBlockSize(1024);
         for (int i = 0; i < kind.numParams; ++i)
             p.dispatch(effCanBeAutomated, i);
         p.resume();
         processBlocks(p, {1024});
         for (int i = 0; i < kind.numParams; ++i)
             p.setParameter(i, 0.6f);
         // This resume has no suspend before it and finds every parameter just moved to 0.6. The
         // calls after it split 1024 frames unevenly, as 752 + 272, before a whole 1024.
         p.resume();
         processBlocks(p, {752, 272, 1024});
     }},
    {"BlockSizeFirstAndIdleWithoutEditor",
     [](host::Plugin& p, const PluginKind&) {
         p.setBlockSize(256);
         p.setSampleRate(44100.0f);
         p.dispatch(effOpen);
         p.dispatch(effEditIdle);
         p.resume();
         p.dispatch(effEditIdle);
         processBlocks(p, {256, 256, 256});
     }},
    {"ProgramChangeBracketed",
     [](host::Plugin& p, const PluginKind&) {
         p.resume();
         p.dispatch(effBeginSetProgram);
         p.setProgram(4);
         p.dispatch(effEndSetProgram);
         // Lengths around the plug-ins' 64-frame cutting: 1 and 63 fall short of a block, 64 fills
         // one, 65 leaves one frame over.
         processBlocks(p, {1, 63, 64, 65, 4096});
     }},
    {"RateZeroThenResume",
     [](host::Plugin& p, const PluginKind&) {
         p.setSampleRate(0.0f);
         p.resume();
         processBlocks(p, {512});
     }},
};

class HostPatterns : public ::testing::TestWithParam<std::tuple<const PluginKind*, int>>
{
};
} // namespace

TEST_P(HostPatterns, LeaveThePluginProcessing)
{
    const PluginKind& kind = *std::get<0>(GetParam());
    const Pattern& pattern = kPatterns[std::get<1>(GetParam())];
    Instance fx(kind);
    pattern.calls(*fx.plugin, kind);

    fx->resume();
    // The 99 survives in any frame that the render skips or only adds to, and then breaks the
    // upper bound on the peak.
    host::StereoBuffer input(4096), output(4096, 99.0f);
    for (std::size_t j = 0; j < input.frames(); ++j)
        input.channel[0][j] = input.channel[1][j] = 0.5f * std::sin(0.03f * static_cast<float>(j));
    host::render(*fx.plugin, input, output, 333);
    float peak = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (float sample : output.channel[c])
        {
            // This has to come before the peak is updated: std::max(peak, NaN) returns peak, so a
            // NaN would otherwise pass unnoticed.
            ASSERT_TRUE(std::isfinite(sample)) << pattern.name;
            peak = std::max(peak, std::fabs(sample));
        }
    EXPECT_GT(peak, 0.01f) << pattern.name << ": the plug-in went silent";
    EXPECT_LE(peak, 1.5f) << pattern.name;
}

INSTANTIATE_TEST_SUITE_P(RealHosts, HostPatterns,
                         ::testing::Combine(::testing::Values(&kDistortion, &kChorus),
                                            ::testing::Range(0, static_cast<int>(std::size(kPatterns)))),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)->name) + "_" +
                                    kPatterns[std::get<1>(info.param)].name;
                         });
