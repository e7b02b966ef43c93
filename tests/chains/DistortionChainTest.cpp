// The distortion's chain without a host: the leveler's step and the rate a block start designs
// at.
#include "DistortionChain.h"
#include "ChainRig.h"
#include "Clamp.h"
#include "Leveler.h"
#include "Tuning.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace chain_testing;

namespace
{
using DistortionRig = ChainRig<DistortionChain, kNumDistortionParameters>;

// "guit: british hi-gain": Freq Low, Freq High, Drive, On/Off.
constexpr std::array<float, kNumDistortionParameters> kBritishHiGain = {0.719f, 0.263f, 0.896f, 1.0f};

// The leveler's threshold at Drive 1.
const double kThresholdAtFullDrive = std::pow(10.0, -0.95);

// A leveler whose smoothed level ev stays where it is put: its side chain's low-pass is not
// tuned (f 0), so its low output keeps its state.
Leveler levelerAt(double level, double threshold, double gain)
{
    Leveler leveler;
    leveler.levelerLowPass.f = StereoSample(0.0);
    leveler.levelerLowPass.low = StereoSample(level);
    leveler.threshold = StereoSample(threshold);
    leveler.gain = StereoSample(gain);
    return leveler;
}
} // namespace

// The gain falls while the levelled level ev x gain exceeds the target (ev up to the threshold,
// a tenth of the excess above it) and recovers toward 1 otherwise, by 1/3969 of the gap per
// sample; it ends every step within the target and 1, by the clamp that, when the target is
// above 1, reflects a gain between them and takes 1 from above.
TEST(Leveler, StepsTheGainTowardTheTargetLevel)
{
    struct Case
    {
        const char* what;
        double level, threshold, gain;
        int steps;
        double expected, tolerance;
    };
    const double target = kThresholdAtFullDrive + (0.5 - kThresholdAtFullDrive) / 10.0;
    const Case cases[] = {
        {"below the threshold", 0.5, 1.0, 1.0, 1000, 1.0, 0.0},
        {"a steady overshoot", 0.5, kThresholdAtFullDrive, 1.0, 20000, target / 0.5, 1e-3},
        {"recovery from silence", 0.0, 1.0, 0.5, 3969, 1.0 - 0.5 * std::exp(-1.0), 1e-3},
        {"target above 1, gain below 1", 1.5, 1.0, 0.9, 1, 1.05, 1e-6},
        {"target above 1, gain between", 1.5, 1.0, 1.02, 1, 1.03, 5e-3},
        {"target above 1, gain above it", 1.5, 1.0, 1.2, 1, 1.0, 1e-7},
    };
    for (const Case& c : cases)
    {
        Leveler leveler = levelerAt(c.level, c.threshold, c.gain);
        for (int n = 0; n < c.steps; ++n)
            leveler.tick(StereoSample(0.25, -0.5), StereoSample());
        EXPECT_NEAR(leveler.gain.left(), c.expected, c.tolerance) << c.what;
        EXPECT_EQ(leveler.gain.left(), leveler.gain.right()) << c.what;
    }
}

// With the side chain tuned as at 44100 Hz and the threshold of Drive 1, loud noise and then
// silence: both channels are scaled by one gain, which ends each step at or above the step's
// target and at or below 1.
TEST(Leveler, ScalesBothChannelsByOneGainWithinTheTargetAndOne)
{
    Leveler leveler;
    leveler.levelerHighPass.tune(frequencyFactor(150.0, 44100.0));
    leveler.levelerLowPass.tune(frequencyFactor(300.0, 44100.0));
    leveler.envelope.setTimes(decayCoefficient(44100.0f, 0.015f), decayCoefficient(44100.0f, 0.15f));
    leveler.threshold = StereoSample(static_cast<double>(static_cast<float>(kThresholdAtFullDrive)));
    const Stereo loud = noise(44100, 0.9f);
    for (std::size_t j = 0; j < 2 * loud.left.size(); ++j)
    {
        const bool silent = j >= loud.left.size();
        const StereoSample in = silent ? StereoSample() : StereoSample(loud.left[j], loud.right[j]);
        const StereoSample out = leveler.tick(in, StereoSample());
        const double gain = leveler.gain.left();
        ASSERT_EQ(leveler.gain.right(), gain) << j;
        ASSERT_EQ(out.left(), static_cast<float>(in.left() * gain)) << j;
        ASSERT_EQ(out.right(), static_cast<float>(in.right() * gain)) << j;
        const double ev = leveler.levelerLowPass.low.left();
        const double threshold = leveler.threshold.left();
        const double target = ev <= threshold ? ev : threshold + (ev - threshold) / Leveler::kRatio;
        ASSERT_GE(gain, static_cast<float>(target) - 1e-7) << j;
        if (target <= 1.0)
        {
            ASSERT_LE(gain, 1.0) << j;
        }
    }
    EXPECT_GT(leveler.gain.left(), 0.99);
}

// A request designs at the rate of its call: a rate set afterwards without a resume is not
// designed for. A glide designs at the rate of its block and so overrides an earlier request.
// The bass peak follows the stored rate in every block whatever is designed.
TEST(DistortionChainBlockStart, ARequestDesignsAtTheRateOfItsCallAGlideAtTheRateOfItsBlock)
{
    const Stereo input = noise(DistortionChain::kBlockSize * 40, 0.5f);
    enum Step
    {
        request,
        setRate,
        nudgeDrive
    };
    const auto run = [&input](std::initializer_list<Step> steps) {
        DistortionRig rig(kBritishHiGain);
        for (Step step : steps)
        {
            if (step == request)
                rig.chain.requestUpdate(kFreqLow);
            else if (step == setRate)
                rig.rate.store(96000.0f);
            else
                rig.targets[kDrive].store(rig.targets[kDrive].load() + 0.01f);
        }
        return rig.render(input);
    };
    const Stereo resumedDesign = run({setRate});
    EXPECT_EQ(run({request, setRate}), resumedDesign);
    EXPECT_NE(run({setRate, request}), resumedDesign);
    EXPECT_EQ(run({request, setRate, nudgeDrive}), run({setRate, nudgeDrive}));
}
