// The chain's loops are compiled for two instruction sets; both must give the same samples,
// bit for bit, under automation, loud input and every host block size. The chain is linked
// directly: a host only ever gets the version its processor picks.
#include "DistortionChain.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <vector>

namespace
{
struct Rendered
{
    std::vector<float> left, right;
    std::vector<float> meter;
};

Rendered render(InstructionSet instructionSet, float rate)
{
    std::atomic<float> sampleRate{rate};
    std::atomic<float> targets[kNumDistortionParameters];
    for (auto& target : targets)
        target.store(0.5f);
    DistortionChain chain(sampleRate, targets, instructionSet);
    chain.resume();

    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Rendered r;
    for (int call = 0; call < 300; ++call)
    {
        const int frames = call % 7 == 0 ? 1 : static_cast<int>(unit(random) * 300.0f);
        // Quiet passages, loud ones that drive every clipper, and automation jumps.
        const float amplitude = call % 3 == 0 ? 0.01f : call % 3 == 1 ? 0.5f : 4.0f;
        for (int p = 0; p < kNumDistortionParameters; ++p)
            if (unit(random) < 0.3f)
                targets[p].store(p == kDistortionOnOff ? (unit(random) < 0.8f ? 1.0f : 0.0f) : unit(random));
        std::vector<float> in[2], out[2];
        for (int c = 0; c < 2; ++c)
        {
            in[c].resize(static_cast<std::size_t>(frames) + 1);
            for (float& s : in[c])
                s = amplitude * (2.0f * unit(random) - 1.0f);
            out[c].assign(in[c].size(), 0.0f);
        }
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        chain.processDistortion(inputs, outputs, frames, call % 2 == 0);
        r.left.insert(r.left.end(), out[0].begin(), out[0].end());
        r.right.insert(r.right.end(), out[1].begin(), out[1].end());
        r.meter.push_back(chain.meterValue());
    }
    return r;
}
} // namespace

TEST(DistortionInstructionSets, AvxVersionSoundsExactlyAsTheBaseline)
{
    if (detectInstructionSet() != InstructionSet::kAvx)
        GTEST_SKIP() << "this processor has no AVX";
    for (float rate : {44100.0f, 96000.0f})
    {
        const Rendered baseline = render(InstructionSet::kBaseline, rate);
        const Rendered avx = render(InstructionSet::kAvx, rate);
        ASSERT_EQ(baseline.left.size(), avx.left.size());
        // Compared as bit patterns: a NaN or a signed zero must match too.
        EXPECT_EQ(0, std::memcmp(baseline.left.data(), avx.left.data(), baseline.left.size() * sizeof(float)));
        EXPECT_EQ(0, std::memcmp(baseline.right.data(), avx.right.data(), baseline.right.size() * sizeof(float)));
        EXPECT_EQ(baseline.meter, avx.meter);
    }
}
