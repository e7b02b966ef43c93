// Test signals shared by the suites.
#pragma once

#include "Host.h"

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
} // namespace testing_support
