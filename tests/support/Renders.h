// What the suites of the other formats compare with the VST 2 plug-ins: a test signal, a VST 2
// instance set up as a host restoring a session does, and a bit-for-bit comparison.
#pragma once

#include "PluginFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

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
} // namespace testing_support
