// What the suites of the other formats compare with the VST 2 plug-ins: a test signal, a VST 2
// instance set up as a host restoring a session does, a bit-for-bit comparison, and the renders
// of every program the editions are held to.
#pragma once

#include "PluginFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testing_support
{
// Noise with a loud stretch that drives the clippers.
inline host::StereoBuffer makeInput(std::size_t frames)
{
    host::StereoBuffer input(frames);
    std::uint32_t seed = 17u;
    for (std::size_t n = 0; n < frames; ++n)
        for (int c = 0; c < 2; ++c)
        {
            seed = seed * 1664525u + 1013904223u;
            const float noise = static_cast<float>(static_cast<std::int32_t>(seed) >> 8) * (1.0f / 8388608.0f);
            input.channel[c][n] = (n % 7000 < 1200 ? 2.5f : 0.4f) * noise;
        }
    return input;
}

// Bit for bit, NaN included; actual is what the edition named rendered.
inline ::testing::AssertionResult sameSamples(const host::StereoBuffer& expected, const host::StereoBuffer& actual,
                                              const char* edition = "LV2")
{
    for (int c = 0; c < 2; ++c)
        for (std::size_t n = 0; n < expected.frames(); ++n)
            if (std::memcmp(&expected.channel[c][n], &actual.channel[c][n], sizeof(float)) != 0)
                return ::testing::AssertionFailure()
                       << "channel " << c << " frame " << n << ": VST 2 " << expected.channel[c][n] << ", " << edition
                       << " " << actual.channel[c][n];
    return ::testing::AssertionSuccess();
}

// A VST 2 instance as a host restoring a session sets one up: the rate, the program, resume.
struct VstSession
{
    Instance fx;
    VstSession(const PluginKind& kind, float rate, int program) : fx(kind)
    {
        fx->setSampleRate(rate);
        fx->setProgram(program);
        fx->resume();
    }
};

// A render held to the VST 2 plug-in's: an edition's program at a rate, in host blocks of
// hostBlock frames.
template <class Edition> struct ProgramRender
{
    const Edition* edition;
    int program;
    double rate;
    int hostBlock;
};

// Every program of every edition at two rates and four host block sizes.
template <class Edition, std::size_t N> std::vector<ProgramRender<Edition>> programRenders(const Edition (&editions)[N])
{
    std::vector<ProgramRender<Edition>> cases;
    for (const Edition& edition : editions)
        for (int program = 0; program < kNumPrograms; ++program)
            for (double rate : {44100.0, 96000.0})
                for (int block : {1, 64, 512, 4096})
                    cases.push_back({&edition, program, rate, block});
    return cases;
}

// A program render's test name, such as chorus_program3_96000Hz_block512.
inline const auto programRenderName = [](const auto& info) {
    const auto& c = info.param;
    return std::string(c.edition->kind->name) + "_program" + std::to_string(c.program) + "_" +
           std::to_string(static_cast<int>(c.rate)) + "Hz_block" + std::to_string(c.hostBlock);
};
} // namespace testing_support
