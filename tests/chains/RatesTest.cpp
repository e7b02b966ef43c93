// The sample-rate windows of the chains' set-ups, and where their fall-back becomes the effect's
// rate: at the end of every resume, and wherever a rate-dependent mapping runs or is asked for.
#include "ChainRig.h"
#include "ChorusChain.h"
#include "DistortionChain.h"
#include "RateWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace chain_testing;

namespace
{
using ChorusRig = ChainRig<ChorusChain, kNumChorusParameters>;
using DistortionRig = ChainRig<DistortionChain, kNumDistortionParameters>;

constexpr std::array<float, kNumChorusParameters> kChorusProgram = {0.407f, 0.283f, 0.489f, 0.0f, 1.0f};
constexpr std::array<float, kNumDistortionParameters> kDistortionProgram = {0.719f, 0.263f, 0.896f, 1.0f};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The effect's rate after a change of `index` at 150 kHz, set without a resume: requested as
// the effect requests it, or a target moved with no request, as when an earlier change is still
// gliding, through one block.
template <class Rig, class Program> float rateAfterChange(const Program& program, int index, bool requested)
{
    Rig rig(program);
    rig.rate.store(150000.0f);
    if (requested)
        rig.chain.requestUpdate(index);
    else
    {
        rig.targets[index].store(rig.targets[index].load() * 0.5f);
        rig.render(noise(64, 0.1f));
    }
    return rig.rate.load();
}

// Equal, NaN to NaN included.
bool same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
} // namespace

TEST(RateWindows, EachWindowTakesItsRatesAndFallsBackTo44100Otherwise)
{
    struct Case
    {
        float rate;
        float resume, mapping, finite;
    };
    const Case cases[] = {
        {kNaN, 44100.0f, 44100.0f, 44100.0f},        {kInfinity, 44100.0f, 44100.0f, 44100.0f},
        {-kInfinity, 44100.0f, 44100.0f, 44100.0f},  {0.0f, 44100.0f, 44100.0f, 0.0f},
        {19999.0f, 44100.0f, 44100.0f, 19999.0f},    {20000.0f, 20000.0f, 20000.0f, 20000.0f},
        {96000.0f, 96000.0f, 96000.0f, 96000.0f},    {100000.0f, 100000.0f, 100000.0f, 100000.0f},
        {100001.0f, 100001.0f, 44100.0f, 100001.0f}, {192000.0f, 192000.0f, 44100.0f, 192000.0f},
        {192001.0f, 44100.0f, 44100.0f, 192001.0f},  {1e30f, 44100.0f, 44100.0f, 1e30f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(kResumeRates.rateFor(c.rate), c.resume) << c.rate;
        EXPECT_EQ(kMappingRates.rateFor(c.rate), c.mapping) << c.rate;
        EXPECT_EQ(kFiniteRates.rateFor(c.rate), c.finite) << c.rate;

        // Looking up changes nothing; adopting the mapping's rate stores it where it falls back.
        std::atomic<float> stored{c.rate};
        EffectRate rate(stored);
        EXPECT_EQ(rate.adoptMappingRate(), c.mapping) << c.rate;
        EXPECT_TRUE(same(stored.load(), kMappingRates.holds(c.rate) ? c.rate : 44100.0f)) << c.rate;
    }
}

// Whatever resume takes, it leaves the rate the mapping works at as the effect's; a second
// resume sees that rate.
TEST(ChainRates, ResumeLeavesTheRateTheMappingWorksAt)
{
    struct Case
    {
        float rate;
        float stored;
    };
    const Case cases[] = {{10000.0f, 44100.0f},  {48000.0f, 48000.0f},  {96000.0f, 96000.0f}, {150000.0f, 44100.0f},
                          {192000.0f, 44100.0f}, {250000.0f, 44100.0f}, {kNaN, 44100.0f}};
    for (const Case& c : cases)
    {
        DistortionRig distortion(kDistortionProgram);
        ChorusRig chorus(kChorusProgram);
        distortion.rate.store(c.rate);
        chorus.rate.store(c.rate);
        distortion.chain.resume();
        chorus.chain.resume();
        EXPECT_EQ(distortion.rate.load(), c.stored) << c.rate;
        EXPECT_EQ(chorus.rate.load(), c.stored) << c.rate;
    }
}

// At a rate set without a resume and outside the mapping's window, a change that runs a
// rate-dependent set-up makes 44.1 kHz the effect's rate at once: every change of the distortion
// (each redesigns), only Speed and Depth of the chorus (its LFO set-up; the shelves take any
// rate). A glide, still moving when no request is left, does the same at its block start.
TEST(ChainRates, ChangesThatRunTheRateDependentMappingStoreItsFallBack)
{
    struct Case
    {
        bool chorus;
        int index;
        bool requested; // or gliding
        bool fallsBack;
    };
    const Case cases[] = {
        {false, kFreqLow, true, true}, {false, kDistortionOnOff, true, true},
        {false, 9, true, true},        {false, -1, true, true},
        {false, kDrive, false, true},  {true, kSpeed, true, true},
        {true, kDepth, true, true},    {true, kMix, true, false},
        {true, kMode, true, false},    {true, kChorusOnOff, true, false},
        {true, 14, true, false},       {true, kSpeed, false, true},
        {true, kDepth, false, true},   {true, kMix, false, false},
    };
    for (const Case& c : cases)
    {
        const float rate = c.chorus ? rateAfterChange<ChorusRig>(kChorusProgram, c.index, c.requested)
                                    : rateAfterChange<DistortionRig>(kDistortionProgram, c.index, c.requested);
        EXPECT_EQ(rate, c.fallsBack ? 44100.0f : 150000.0f)
            << (c.chorus ? "chorus " : "distortion ") << c.index << (c.requested ? " requested" : " gliding");
    }
}
