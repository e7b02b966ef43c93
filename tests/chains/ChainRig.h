// A chain as its effect holds it: the effect's rate and targets beside it, set up the way the
// effect starts it, and run over an input in blocks of 64 frames.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace chain_testing
{
// Both channels of a signal.
struct Stereo
{
    std::vector<float> left, right;
    bool operator==(const Stereo& other) const { return left == other.left && right == other.right; }
    bool operator!=(const Stereo& other) const { return !(*this == other); }
};

// Uniform noise in [-amplitude, amplitude], the same for every run, different on each side.
inline Stereo noise(std::size_t frames, float amplitude)
{
    Stereo signal{std::vector<float>(frames), std::vector<float>(frames)};
    std::uint32_t state = 12345u;
    const auto next = [&state, amplitude] {
        state = state * 1664525u + 1013904223u;
        return amplitude * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
    };
    for (std::size_t j = 0; j < frames; ++j)
    {
        signal.left[j] = next();
        signal.right[j] = next();
    }
    return signal;
}

template <class Chain, int kNumParameters> struct ChainRig
{
    std::atomic<float> rate{44100.0f};
    std::atomic<float> targets[kNumParameters] = {};
    Chain chain{rate, targets};

    // The targets as a program change leaves them, then the stop and start the effect's
    // construction makes.
    explicit ChainRig(const std::array<float, kNumParameters>& values)
    {
        for (int i = 0; i < kNumParameters; ++i)
            targets[i].store(values[i]);
        chain.suspend();
        chain.resume();
    }

    // A parameter set as the effect sets it: the target, then the request.
    void set(int index, float value)
    {
        targets[index].store(value);
        chain.requestUpdate(index);
    }

    // The input through the chain in blocks of `block` frames, replacing.
    Stereo render(const Stereo& input, int block = Chain::kBlockSize)
    {
        Stereo output{std::vector<float>(input.left.size()), std::vector<float>(input.left.size())};
        for (std::size_t start = 0; start < input.left.size(); start += static_cast<std::size_t>(block))
        {
            const int frames = static_cast<int>(std::min<std::size_t>(block, input.left.size() - start));
            const float* const in[2] = {input.left.data() + start, input.right.data() + start};
            float* const out[2] = {output.left.data() + start, output.right.data() + start};
            chain.processBlock(in, out, frames, true);
        }
        return output;
    }
};
} // namespace chain_testing
