// The chain's loops are compiled for two instruction sets; both must give the same samples,
// bit for bit, under automation, mode changes, loud and broken input and every block length.
// The chain is linked directly and driven through its own interface: a host only ever gets the
// version its processor picks.
#include "ChorusChain.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
struct Rendered
{
    std::vector<float> left, right;
    std::vector<float> phases;
};

// Equal bit patterns; NaNs only need to be NaN on both sides, their payloads are the
// processor's business.
bool sameSamples(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0 && !(std::isnan(a[i]) && std::isnan(b[i])))
            return false;
    return true;
}

Rendered render(InstructionSet instructionSet, float rate)
{
    std::atomic<float> sampleRate{rate};
    std::atomic<float> targets[kNumChorusParameters];
    const float initial[kNumChorusParameters] = {0.5f, 0.5f, 0.5f, 0.0f, 1.0f};
    for (int i = 0; i < kNumChorusParameters; ++i)
        targets[i].store(initial[i]);
    ChorusChain chain(sampleRate, targets, instructionSet);
    chain.resume();

    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Rendered r;
    for (int block = 0; block < 3000; ++block)
    {
        const int frames = block % 5 == 0 ? 1 : 1 + static_cast<int>(unit(random) * 63.99f);
        // Quiet passages, loud ones that drive every clipper, and now and then a NaN.
        const float amplitude = block % 3 == 0 ? 0.01f : block % 3 == 1 ? 0.5f : 4.0f;
        float in[2][ChorusChain::kBlockSize];
        float out[2][ChorusChain::kBlockSize];
        for (int c = 0; c < 2; ++c)
            for (int j = 0; j < frames; ++j)
            {
                in[c][j] = amplitude * (2.0f * unit(random) - 1.0f);
                out[c][j] = 0.25f;
            }
        if (block % 701 == 700)
            in[block % 2][frames / 2] = std::numeric_limits<float>::quiet_NaN();

        // Automation and mode changes as the effect makes them; a resume at another rate now
        // and then moves every voice's line under its read position.
        if (unit(random) < 0.05f)
        {
            const int mode = 1 + static_cast<int>(unit(random) * 3.99f);
            targets[kMode].store((mode - 1) * 0.33f);
            chain.selectMode(mode);
            chain.requestModeUpdate();
        }
        for (int p : {kSpeed, kDepth, kMix})
            if (unit(random) < 0.02f)
            {
                targets[p].store(unit(random));
                if (p != kMix)
                    chain.requestLfoUpdate();
                chain.requestModeUpdate();
            }
        if (unit(random) < 0.02f)
            targets[kChorusOnOff].store(unit(random) < 0.8f ? 1.0f : 0.0f);
        if (block % 997 == 996)
        {
            sampleRate.store(sampleRate.load() == 44100.0f ? 96000.0f : 44100.0f);
            chain.resume();
        }

        float* inputs[2] = {in[0], in[1]};
        float* outputs[2] = {out[0], out[1]};
        chain.processChorus(inputs, outputs, frames, block % 2 == 0);
        r.left.insert(r.left.end(), out[0], out[0] + frames);
        r.right.insert(r.right.end(), out[1], out[1] + frames);
        r.phases.push_back(chain.modulationReading());
    }
    return r;
}
} // namespace

TEST(ChorusInstructionSets, AvxVersionSoundsExactlyAsTheBaseline)
{
    if (detectInstructionSet() != InstructionSet::kAvx)
        GTEST_SKIP() << "this processor has no AVX";
    for (float rate : {44100.0f, 96000.0f})
    {
        const Rendered baseline = render(InstructionSet::kBaseline, rate);
        const Rendered avx = render(InstructionSet::kAvx, rate);
        EXPECT_TRUE(sameSamples(baseline.left, avx.left));
        EXPECT_TRUE(sameSamples(baseline.right, avx.right));
        EXPECT_EQ(baseline.phases, avx.phases);
    }
}
