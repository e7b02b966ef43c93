// Test signals shared by the suites, what the plug-ins make of them and checks on it.
#pragma once

#include "Host.h"

#include <cmath>
#include <random>

namespace testing_support
{
// Uniform noise in [-level, level) on both channels, left then right, the same for a seed on
// every run.
inline host::StereoBuffer noise(std::size_t frames, float level, unsigned seed = 1)
{
    host::StereoBuffer buffer(frames);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-level, level);
    for (auto& channel : buffer.channel)
        for (float& sample : channel)
            sample = uniform(random);
    return buffer;
}

// The input through a VST 2 instance in host calls of hostBlock frames (host::render), into an
// output of silence: replaced, or accumulated onto the silence.
inline host::StereoBuffer rendered(host::Plugin& plugin, const host::StereoBuffer& input, int hostBlock,
                                   bool replacing = true)
{
    host::StereoBuffer output(input.frames());
    host::render(plugin, input, output, hostBlock, replacing);
    return output;
}

// The same through an instance that renders itself, as the LV2 tests' instances do.
template <class SelfRendering>
host::StereoBuffer rendered(SelfRendering& instance, const host::StereoBuffer& input, int hostBlock)
{
    host::StereoBuffer output(input.frames());
    instance.render(input, output, hostBlock);
    return output;
}

// Every sample finite and within +-limit.
inline bool allFiniteWithin(const host::StereoBuffer& buffer, float limit)
{
    for (const auto& channel : buffer.channel)
        for (float s : channel)
            if (!std::isfinite(s) || std::fabs(s) > limit)
                return false;
    return true;
}
} // namespace testing_support
