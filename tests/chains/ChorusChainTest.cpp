// The chorus's chain without a host: the LFO's triangle, its delay target and its rate, the
// folding of stray read positions, and the order of the set-ups at a block start.
#include "ChorusChain.h"
#include "ChainRig.h"
#include "ChorusLfo.h"
#include "ChorusVoicePair.h"
#include "Tuning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace chain_testing;

namespace
{
using ChorusRig = ChainRig<ChorusChain, kNumChorusParameters>;

// The first factory program: Speed, Depth, Mix, Mode, On/Off.
constexpr std::array<float, kNumChorusParameters> kLightFunk = {0.407f, 0.283f, 0.489f, 0.0f, 1.0f};

const Stereo kSilentBlock{std::vector<float>(ChorusChain::kBlockSize), std::vector<float>(ChorusChain::kBlockSize)};
} // namespace

// The triangle climbs by one increment per block, holds for one block at each turn and comes
// back down; it may pass an end by less than one increment before it turns.
TEST(ChorusLfo, StepsATriangleThatHoldsOneBlockAtEachTurn)
{
    struct Case
    {
        float increment;
        std::vector<float> phases; // after each block from a reset
    };
    const Case cases[] = {
        {0.25f, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f, 0.25f}},
        {0.3f, {0.3f, 0.6f, 0.9f, 1.2f, 1.2f, 0.9f, 0.6f, 0.3f, 0.0f, 0.0f, 0.3f}},
    };
    for (const Case& c : cases)
    {
        ChorusLfo lfo;
        lfo.increment = c.increment;
        for (std::size_t n = 0; n < c.phases.size(); ++n)
        {
            lfo.step(926.1f, 927);
            EXPECT_NEAR(lfo.phase, c.phases[n], 1e-6) << c.increment << " block " << n;
        }
    }
}

// At Depth 0 the smoothed triangle rests at 1, so the delay target settles on the base delay,
// held within 1 and the line's highest index less one.
TEST(ChorusLfo, DelayTargetSettlesOnTheBaseDelayWithinTheLine)
{
    struct Case
    {
        float baseDelay;
        int highestIndex;
        double target;
    };
    // 926.1 is voice 0's base delay at 44100 Hz, in a line whose highest index is 927.
    const Case cases[] = {{926.1f, 927, 926.0}, {500.0f, 927, 500.0}, {0.5f, 927, 1.0}};
    for (const Case& c : cases)
    {
        ChorusLfo lfo;
        lfo.increment = 0.01f;
        lfo.smoother.f = frequencyFactor(1.5, 44100.0 / ChorusChain::kBlockSize);
        float target = 0.0f;
        for (int block = 0; block < 5000; ++block)
            target = lfo.step(c.baseDelay, c.highestIndex);
        EXPECT_NEAR(target, c.target, 1e-3) << c.baseDelay;
    }
}

// Speed sets every voice's rate, 0.5 + 14.5 s^2 Hz for voice 0 with s held within 0.1 and 0.9,
// as a phase step per block at 64-frame blocks; a shorter block is one step all the same.
TEST(ChorusChainLfo, SpeedSetsTheStepOfEveryBlockWithinItsClampedRange)
{
    struct Case
    {
        float speed;
        double rateHz;
    };
    const Case cases[] = {{0.0f, 0.645}, {0.05f, 0.645}, {0.1f, 0.645}, {0.5f, 4.125}, {0.9f, 12.245}, {0.95f, 12.245}};
    const double blockRate = 44100.0 / ChorusChain::kBlockSize;
    for (const Case& c : cases)
    {
        std::array<float, kNumChorusParameters> values = kLightFunk;
        values[kSpeed] = c.speed;
        ChorusRig rig(values);
        EXPECT_EQ(rig.chain.reading(), 0.0f);
        rig.render(kSilentBlock);
        EXPECT_NEAR(rig.chain.reading(), c.rateHz / blockRate, 1e-6) << c.speed;
        rig.render(kSilentBlock, 36);
        EXPECT_NEAR(rig.chain.reading(), 3.0 * c.rateHz / blockRate, 1e-6) << c.speed;
    }
}

// A read position that the delay glide carries outside the line (the smoother's overshoot after
// a rate change, a NaN) is folded back by whole line lengths, or to 0 where no fold lands
// inside; a position inside the line, here the second voice's, is left as it is.
TEST(ChorusVoicePair, StrayReadPositionsAreFoldedIntoTheLine)
{
    struct Case
    {
        float delay; // the first voice's smoothed delay, at write index 0 of a 10-position line
        double position;
        int before, after; // the positions read on either side
        double fraction;
    };
    const Case cases[] = {
        {0.5f, 9.5, 9, 0, 0.5},   {10.5f, 9.5, 9, 0, 0.5}, {25.0f, 5.0, 5, 6, 0.0},    {-12.25f, 2.25, 2, 3, 0.25},
        {-10.0f, 0.0, 0, 1, 0.0}, {NAN, 0.0, 0, 1, 0.0},   {INFINITY, 0.0, 0, 1, 0.0}, {-INFINITY, 0.0, 0, 1, 0.0},
    };
    for (const Case& c : cases)
    {
        float firstLine[10] = {};
        float secondLine[15] = {};
        VoiceState first, second;
        first.line = firstLine;
        first.highestIndex = 9;
        second.line = secondLine;
        second.highestIndex = 14;
        VoicePair pair(first, second);
        GlideRange range;
        VoicePairAccess access = pair.accessFor(StereoSample(static_cast<double>(c.delay), 1.0), range);
        pair.foldStrays(range, &access, 1);

        EXPECT_EQ(access.position.left(), c.position) << c.delay;
        EXPECT_EQ(access.index[0], c.before) << c.delay;
        EXPECT_EQ(access.index[2], c.after) << c.delay;
        EXPECT_EQ(access.frac.left(), c.fraction) << c.delay;
        // One sample behind write index 0 of a 15-position line: its last position.
        EXPECT_EQ(access.position.right(), 14.0) << c.delay;
        EXPECT_EQ(access.index[1], 14) << c.delay;
        EXPECT_EQ(access.index[3], 0) << c.delay;
    }
}

// The set-ups a block start runs read the effect's rate in a fixed order: a Speed or Depth
// change's LFO set-up, whose fall-back becomes the effect's rate, comes before the mode set-up
// (which every change asks for) designs the shelves. So at a rate set without a resume beyond
// the mapping's window, the shelves are designed for that rate only when no Speed or Depth
// change is pending; a Speed change made after the rate settles it at once.
TEST(ChorusChainBlockStart, TheLfoSetUpSettlesTheRateBeforeTheShelvesAreDesigned)
{
    const Stereo input = noise(ChorusChain::kBlockSize * 50, 0.5f);
    ChorusRig reference(kLightFunk);
    const Stereo expected = reference.render(input);

    enum Step
    {
        setRate,
        changeSpeed,
        changeMix
    };
    struct Case
    {
        std::vector<Step> steps;
        bool as44100;
    };
    const Case cases[] = {
        {{setRate, changeSpeed}, true}, {{setRate, changeMix}, false},
        {{changeSpeed, setRate}, true}, {{changeSpeed, setRate, changeMix}, true},
        {{changeMix, setRate}, false},
    };
    for (std::size_t n = 0; n < std::size(cases); ++n)
    {
        ChorusRig rig(kLightFunk);
        for (Step step : cases[n].steps)
        {
            if (step == setRate)
                rig.rate.store(150000.0f);
            else
            {
                const int index = step == changeSpeed ? kSpeed : kMix;
                rig.set(index, rig.targets[index].load());
            }
        }
        EXPECT_EQ(rig.render(input) == expected, cases[n].as44100) << "case " << n;
    }
}

// A glide runs the two the other way round, the mode set-up first: a Speed change still gliding
// at such a rate, with no request left, has the shelves of its first block designed for that
// rate, where the request would have settled the rate first.
TEST(ChorusChainBlockStart, AGlideRunsTheModeSetUpBeforeTheLfoSetUp)
{
    const Stereo input = noise(ChorusChain::kBlockSize * 50, 0.5f);
    const auto run = [&input](bool requested) {
        ChorusRig rig(kLightFunk);
        rig.rate.store(150000.0f);
        rig.targets[kSpeed].store(0.6f);
        if (requested)
            rig.chain.requestUpdate(kSpeed);
        const Stereo output = rig.render(input);
        EXPECT_EQ(rig.rate.load(), 44100.0f) << requested;
        return output;
    };
    EXPECT_NE(run(false), run(true));
}
