// What the distortion's parameters mean to its chain: the per-block glide of the smoothed
// values and the coefficient routine that turns them into filter, drive and leveler settings.
#include "DistortionChain.h"

#include "Clamp.h"
#include "ParameterGlide.h"
#include "Tuning.h"

#include <cmath>

void DistortionChain::requestUpdate(int)
{
    pendingRate.store(rate.adoptMappingRate(), std::memory_order_relaxed);
    updatePending.store(true, std::memory_order_release);
}

bool DistortionChain::smoothParameters()
{
    bool moved = false;
    for (int i = 0; i < kNumDistortionParameters; ++i)
        moved = glideToward(smoothed[i], targets[i].load(std::memory_order_relaxed), 100.0) || moved;
    return moved;
}

void DistortionChain::updateCoefficients(float fs)
{
    const double freqLow = smoothed[kFreqLow];
    const double freqHigh = smoothed[kFreqHigh];
    const double drive = smoothed[kDrive];

    // The shelves' gains in dB, held in single precision.
    const float preLowGain = static_cast<float>(17.0 * freqLow - 21.0);
    const float toneLowGain = static_cast<float>((3.0 - 7.0 * freqLow) + 4.0 * drive * freqLow);
    const float preHighGain = static_cast<float>(-18.0 * (1.0 - freqHigh) - 12.0 * drive);
    const float toneHighGain = static_cast<float>(18.0 * freqHigh - 21.0 - 6.0 * drive);

    inputHighPass.tune(frequencyFactor(40.0 + 60.0 * (drive * drive * drive), fs));
    preLowShelf.design(Biquad::kLowShelf, 150.0 + 100.0 * (1.0 - freqHigh), preLowGain, static_cast<double>(0.8f), fs);
    toneLowShelf.design(Biquad::kLowShelf, 180.0, toneLowGain, 1.0, fs);
    toneMidPeak.design(Biquad::kPeaking, 1500.0 + 1000.0 * (1.0 - freqHigh),
                       1.2 * (1.0 - freqHigh) + 7.5 * (drive * drive), static_cast<double>(2.1f), fs);
    preHighShelf.design(Biquad::kHighShelf, 2100.0 + 2000.0 * freqHigh, preHighGain,
                        static_cast<double>(0.7f) + static_cast<double>(1.5f) * (1.0 - freqHigh), fs);
    toneHighShelf.design(Biquad::kHighShelf, 6500.0, toneHighGain, static_cast<double>(1.9f), fs);

    leveler.envelope.setTimes(decayCoefficient(fs, 0.015f), decayCoefficient(fs, 0.15f));
    leveler.threshold = StereoSample(static_cast<float>(std::pow(10.0, -0.95 * drive)));

    // 0 dB at Drive 0 to 60 dB at Drive 1.
    driveGain = static_cast<float>(std::pow(10.0, 3.0 * drive));
}

// The bass boost follows each channel's drive envelope, so it is redesigned per channel on
// every block. Everything but the gain depends on the rate alone: that part is worked out
// again only when the rate differs from the one it was worked out for.
void DistortionChain::designBassPeaks()
{
    // Designed from the stored rate as it is, whatever the last resume accepted (the design
    // clamps it); only a rate that is no number is taken as 44.1 kHz.
    const double fs = kFiniteRates.rateFor(rate.stored());
    if (fs != bassPeakShapeRate)
    {
        bassPeakDesign.design(Biquad::kPeaking, 110.0, 0.0, static_cast<double>(1.4f), fs);
        bassPeakShape = bassPeakDesign.shape();
        bassPeakShapeRate = fs;
    }
    const double freqLow = smoothed[kFreqLow];
    const double drive = smoothed[kDrive];
    Biquad channels[2] = {bassPeakDesign, bassPeakDesign};
    const double followed[2] = {driveFollower.state.left(), driveFollower.state.right()};
    for (int c = 0; c < 2; ++c)
    {
        const double level = followed[c];
        channels[c].gainDb = 144.0 * freqLow * level / (1.0 + 7.0 * level) + 6.0 * (drive * drive);
        channels[c].design(bassPeakShape);
    }
    bassPeak.setCoefficients(channels[0], channels[1]);
}
