// What the distortion's parameters mean to its chain: the per-block glide of the smoothed
// values and the coefficient routine that turns them into filter, drive and leveler settings.
#include "DistortionChain.h"

#include "Clamp.h"
#include "ParameterGlide.h"
#include "Tuning.h"

#include <cmath>

void DistortionChain::requestUpdate()
{
    pendingRate.store(mappingRate(), std::memory_order_relaxed);
    updatePending.store(true, std::memory_order_release);
}

bool DistortionChain::smoothParameters()
{
    bool moved = false;
    for (int i = 0; i < kNumDistortionParameters; ++i)
        moved = glideToward(smoothed[i], targets[i].load(std::memory_order_relaxed), 100.0) || moved;
    return moved;
}

// Written so that NaN fails the window too.
float DistortionChain::mappingRate()
{
    const float fs = sampleRate.load(std::memory_order_relaxed);
    if (fs >= 20000.0f && fs <= 100000.0f)
        return fs;
    sampleRate.store(44100.0f, std::memory_order_relaxed);
    return 44100.0f;
}

void DistortionChain::updateCoefficients(float fs)
{
    const double fl = smoothed[kFreqLow];
    const double fh = smoothed[kFreqHigh];
    const double d = smoothed[kDrive];

    const float g1 = static_cast<float>(17.0 * fl - 21.0);
    const float g2 = static_cast<float>((3.0 - 7.0 * fl) + 4.0 * d * fl);
    const float g3 = static_cast<float>(-18.0 * (1.0 - fh) - 12.0 * d);
    const float g4 = static_cast<float>(18.0 * fh - 21.0 - 6.0 * d);

    inputHighPass.tune(frequencyFactor(40.0 + 60.0 * (d * d * d), fs));
    preLowShelf.design(Biquad::kLowShelf, 150.0 + 100.0 * (1.0 - fh), g1, static_cast<double>(0.8f), fs);
    toneLowShelf.design(Biquad::kLowShelf, 180.0, g2, 1.0, fs);
    toneMidPeak.design(Biquad::kPeaking, 1500.0 + 1000.0 * (1.0 - fh), 1.2 * (1.0 - fh) + 7.5 * (d * d),
                       static_cast<double>(2.1f), fs);
    preHighShelf.design(Biquad::kHighShelf, 2100.0 + 2000.0 * fh, g3,
                        static_cast<double>(0.7f) + static_cast<double>(1.5f) * (1.0 - fh), fs);
    toneHighShelf.design(Biquad::kHighShelf, 6500.0, g4, static_cast<double>(1.9f), fs);

    leveler.envelope.setTimes(decayCoefficient(fs, 0.015f), decayCoefficient(fs, 0.15f));
    leveler.attackStep =
        StereoSample(static_cast<float>(1.0 / (static_cast<double>(leveler.rate) * static_cast<double>(6.7307696f))));
    leveler.releaseStep = StereoSample(static_cast<float>(1.0 / (static_cast<double>(leveler.rate) * 90.0)));
    leveler.ratio = StereoSample(static_cast<double>(10.0f));
    leveler.threshold = StereoSample(static_cast<float>(std::pow(10.0, -0.95 * d)));

    driveGain = static_cast<float>(std::pow(10.0, 3.0 * d));
}

// The bass boost follows each channel's drive envelope, so it is redesigned per channel on
// every block. The stored rate is used as it is; only a rate no filter could use is replaced
// (a non-finite one, or one so large that the branch-free clamp would cancel to nonsense).
// Everything but the gain depends on the rate alone: that part is worked out again only when
// the rate differs from the one it was worked out for.
void DistortionChain::designBassPeaks()
{
    const float stored = sampleRate.load(std::memory_order_relaxed);
    const double usable =
        std::isfinite(stored) ? std::fmin(std::fmax(static_cast<double>(stored), 0.0), 192000.0) : 44100.0;
    if (usable != bassPeakRate)
    {
        bassPeakDesign.design(Biquad::kPeaking, 110.0, 0.0, static_cast<double>(1.4f), usable);
        bassPeakShape = bassPeakDesign.shape();
        bassPeakRate = usable;
    }
    const double fl = smoothed[kFreqLow];
    const double d = smoothed[kDrive];
    Biquad channels[2] = {bassPeakDesign, bassPeakDesign};
    const double followed[2] = {driveFollower.state.left(), driveFollower.state.right()};
    for (int c = 0; c < 2; ++c)
    {
        const double e = followed[c];
        channels[c].gainDb = 144.0 * fl * e / (1.0 + 7.0 * e) + 6.0 * (d * d);
        channels[c].design(bassPeakShape);
    }
    bassPeak.setCoefficients(channels[0], channels[1]);
}
