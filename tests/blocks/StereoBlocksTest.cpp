// The stereo blocks against the plain ones they stand for: every output sample and every
// stored state bit-identical, over block sizes 1 to 300 with the state carried from block to
// block through load and store, on signals that cross every knee and limit.
#include "Biquad.h"
#include "EnvelopeFollower.h"
#include "SoftClipper.h"
#include "StateVariableFilter.h"
#include "StereoBiquad.h"
#include "StereoEnvelopeFollower.h"
#include "StereoSoftClipper.h"
#include "StereoStateVariableFilter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Comparing bytes rather than using == tells 0.0 from -0.0 and lets two NaNs with the same bits
// pass, which is what bit-identical has to mean here.
bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Noise with bursts far past the clippers' knees and the biquads' +-10 limit, and silences.
std::vector<double> testInput(int frames, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> x(static_cast<std::size_t>(frames));
    for (int j = 0; j < frames; ++j)
    {
        // The level changes every 500 frames and repeats every 2000: frames 0 to 499 are scaled by
        // 0.3, 500 to 999 by 40, 1000 to 1499 by 0 and 1500 to 1999 by 1.2. Multiplying a negative
        // draw by 0 gives -0.0, so the silences hold zeros of both signs.
        const int phase = j / 500 % 4;
        const double scale = phase == 0 ? 0.3 : phase == 1 ? 40.0 : phase == 2 ? 0.0 : 1.2;
        // Rounding through float keeps to values that a float buffer could carry, although the
        // blocks are fed doubles.
        x[static_cast<std::size_t>(j)] = static_cast<float>(scale * uniform(random));
    }
    return x;
}

Biquad designed(int kind, double frequency, double gainDb, double bandwidth)
{
    Biquad b;
    b.saturation = 0.01;
    b.design(kind, frequency, gainDb, bandwidth, 44100.0);
    return b;
}

// Runs plain(left, right) and stereo over the same input in blocks of every size 1..300 and
// checks each output; `stereoBlock` makes the stereo block from the plain pair, ticks it over
// a block and stores it back.
template <typename Plain, typename Step, typename StereoBlock>
void compareOverBlocks(Plain left, Plain right, Step plainStep, StereoBlock stereoBlock)
{
    // 300 * 301 / 2 = 45150 is the sum 1 + 2 + ... + 300, so the blocks use up the input exactly.
    // The two sides get different seeds, so that swapped channels would not go unnoticed.
    const std::vector<double> inLeft = testInput(300 * 301 / 2, 1);
    const std::vector<double> inRight = testInput(300 * 301 / 2, 2);
    // The stereo side works on its own copies. Both sides start from equal state and then advance
    // separately, so a value stored wrongly by one block can show up as a mismatch in a later one.
    Plain stereoLeft = left, stereoRight = right;
    std::size_t start = 0;
    std::vector<StereoSample> out(300);
    for (int n = 1; n <= 300; ++n)
    {
        // The stereo block runs all n frames first, loading and storing once. The plain pair then
        // steps through the same frames and is never reloaded: block 4, for example, starts at
        // frame 1 + 2 + 3 = 6 and covers frames 6 to 9.
        stereoBlock(stereoLeft, stereoRight, &inLeft[start], &inRight[start], n, out.data());
        for (int j = 0; j < n; ++j)
        {
            const double l = plainStep(left, inLeft[start + static_cast<std::size_t>(j)]);
            const double r = plainStep(right, inRight[start + static_cast<std::size_t>(j)]);
            // A failed ASSERT returns from this helper only, so the first mismatch ends this
            // comparison while the calling test goes on to its next case. It also needs the helper
            // to return void.
            ASSERT_TRUE(same(l, out[static_cast<std::size_t>(j)].left())) << "block " << n << " frame " << j;
            ASSERT_TRUE(same(r, out[static_cast<std::size_t>(j)].right())) << "block " << n << " frame " << j;
        }
        start += static_cast<std::size_t>(n);
    }
}
} // namespace

TEST(StereoBlocks, BiquadMatchesPlainSectionsInBothForms)
{
    // The sides get different designs, so a coefficient used for the wrong channel would change
    // the output.
    const Biquad left = designed(Biquad::kPeaking, 1500.0, 9.0, 2.1);
    const Biquad right = designed(Biquad::kLowShelf, 180.0, -14.0, 0.8);
    for (const bool saturating : {false, true})
    {
        Biquad l = left, r = right;
        compareOverBlocks(
            l, r, [&](Biquad& b, double x) { return saturating ? b.tickSaturating(x) : b.tick(x); },
            [&](Biquad& bl, Biquad& br, const double* xl, const double* xr, int n, StereoSample* out) {
                StereoBiquad s(bl, br);
                for (int j = 0; j < n; ++j)
                    out[j] =
                        saturating ? s.tickSaturating(StereoSample(xl[j], xr[j])) : s.tick(StereoSample(xl[j], xr[j]));
                // The store has to follow the last tick: the next block builds its stereo section
                // from bl and br, and without it would start again from the old state.
                s.store(bl, br);
            });
    }
}

TEST(StereoBlocks, StateVariableFilterMatchesPlainFiltersInBothForms)
{
    StateVariableFilter left, right;
    left.f = 0.021f;
    right.f = 0.3f;
    // Each of the three states in turn, as the owners read them.
    const auto state = [](const auto& f, int which) { return which == 0 ? f.low : which == 1 ? f.band : f.high; };
    for (const int which : {0, 1, 2})
        for (const bool simple : {false, true})
            compareOverBlocks(
                left, right,
                [&](StateVariableFilter& f, double x) {
                    // The value returned by the tick is ignored. The chosen state is read after it
                    // instead, so each of the six passes follows one state in one form through all
                    // the blocks.
                    simple ? f.tickSimple(x) : f.tick(x);
                    return static_cast<double>(state(f, which));
                },
                [&](StateVariableFilter& fl, StateVariableFilter& fr, const double* xl, const double* xr, int n,
                    StereoSample* out) {
                    StereoStateVariableFilter s(fl, fr);
                    for (int j = 0; j < n; ++j)
                    {
                        simple ? s.tickSimple(StereoSample(xl[j], xr[j])) : s.tick(StereoSample(xl[j], xr[j]));
                        out[j] = state(s, which);
                    }
                    s.store(fl, fr);
                });
}

TEST(StereoBlocks, EnvelopeFollowerMatchesPlainFollowers)
{
    EnvelopeFollower left, right;
    // Only the right side leaves the default attack and release, which makes the two channels
    // follow their inputs differently.
    right.attack = 0.9f;
    right.release = 0.999f;
    compareOverBlocks(
        left, right,
        [](EnvelopeFollower& e, double x) {
            e.tick(x, 0.999f);
            return static_cast<double>(e.state);
        },
        [](EnvelopeFollower& el, EnvelopeFollower& er, const double* xl, const double* xr, int n, StereoSample* out) {
            StereoEnvelopeFollower s(el, er);
            for (int j = 0; j < n; ++j)
            {
                s.tick(StereoSample(xl[j], xr[j]), 0.999f);
                out[j] = s.state;
            }
            s.store(el, er);
        });
}

// Every knee pair the chains use, on inputs on both sides of both knees and exactly on them.
TEST(StereoBlocks, SoftClipperMatchesPlainClipperOnBothSidesOfEveryKnee)
{
    const SoftClipper plain;
    const StereoSoftClipper stereo(plain, plain);
    // The first number of a pair is the knee on the positive side, the second the size of the one
    // on the negative side: {0.85f, 0.71f} bends at 0.85 and at -0.71.
    const float knees[][2] = {{0.15f, 0.15f}, {0.85f, 0.71f}, {0.7f, 0.71f}};
    std::vector<double> inputs = testInput(4000, 3);
    // Each pair adds its two knees and both zeros, 12 values after the 4000 of noise. The knees
    // are widened from the same floats that are passed to clip, so they land exactly on them.
    for (const auto& knee : knees)
        for (const double edge : {static_cast<double>(knee[0]), -static_cast<double>(knee[1]), 0.0, -0.0})
            inputs.push_back(edge);
    for (const auto& knee : knees)
        for (std::size_t j = 0; j + 1 < inputs.size(); ++j)
        {
            // Neighbouring inputs share a sample, so one channel can be past a knee while the
            // other is within. The appended values give pairs such as 0.15 with -0.15, and every
            // pair is tried against all three knee settings.
            const StereoSample x(inputs[j], inputs[j + 1]);
            for (const StereoSample out :
                 {stereo.clip(x, knee[0], knee[1]), stereo.clipMostlyWithin(x, knee[0], knee[1])})
            {
                ASSERT_TRUE(same(plain.clip(inputs[j], knee[0], knee[1]), out.left())) << inputs[j];
                ASSERT_TRUE(same(plain.clip(inputs[j + 1], knee[0], knee[1]), out.right())) << inputs[j + 1];
            }
        }
}

TEST(StereoBlocks, FramesInterleaveAndReturnExactlyWithAccumulation)
{
    // Lengths 1 to 9 include every remainder modulo 2, 4 and 8.
    for (int n = 1; n <= 9; ++n)
    {
        std::vector<float> left(n), right(n);
        for (int j = 0; j < n; ++j)
        {
            left[j] = 0.1f * static_cast<float>(j) + 0.3f;
            right[j] = -0.7f * static_cast<float>(j);
        }
        std::vector<StereoSample> frames(n);
        loadFrames(left.data(), right.data(), frames.data(), n);
        // The outputs start at 0.25 so that adding and overwriting give different results: for j =
        // 2 the left side must become 0.25 + 0.5 here, and plain 0.5 after the second store below.
        std::vector<float> outLeft(n, 0.25f), outRight(n, 0.25f);
        storeFrames(frames.data(), outLeft.data(), outRight.data(), n, true);
        for (int j = 0; j < n; ++j)
        {
            EXPECT_TRUE(same(outLeft[j], 0.25f + left[j]));
            EXPECT_TRUE(same(outRight[j], 0.25f + right[j]));
        }
        storeFrames(frames.data(), outLeft.data(), outRight.data(), n, false);
        EXPECT_EQ(outLeft, left);
        EXPECT_EQ(outRight, right);
    }
}
