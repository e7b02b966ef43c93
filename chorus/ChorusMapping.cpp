// What the chorus's parameters mean to the chain: the glide of the smoothed values, the LFO
// set-up and the mode set-up.
#include "ChorusChain.h"

#include "Clamp.h"
#include "Tuning.h"

#include <cmath>

namespace
{
struct ModeSettings
{
    int voices;
    double inputShelfHz;
    double inputShelfDb;
    double outputShelfHz;
    double outputShelfDbPerMix; // times the smoothed Mix
};

const ModeSettings kModes[4] = {
    // clang-format off
    // voices  input shelf Hz  dB     output shelf Hz  dB per Mix
    {1,        100.0,          -3.0,  85.0,            7.5},
    {1,        430.0,          -16.0, 320.0,           4.5},
    {2,        100.0,          -4.5,  80.0,            7.5},
    {4,        430.0,          -14.0, 280.0,           5.0},
    // clang-format on
};

const double kLfoRateFactors[ChorusChain::kNumVoices] = {1.0, 1.17, 0.85, 1.1};
constexpr double kShelfQ = static_cast<double>(0.8f);
constexpr float kFeedbackGain = 0.15f;

// |target - smoothed| <= 0.001 for the parameters i and i + 1 (NaN fails).
__m128d settledPair(const float* targets, const float* smoothed, int i)
{
    const __m128 t = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(targets + i));
    const __m128 s = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(smoothed + i));
    const __m128d gap = _mm_sub_pd(_mm_cvtps_pd(t), _mm_cvtps_pd(s));
    return _mm_cmple_pd(abs(StereoSample(gap)).v, _mm_set1_pd(0.001));
}
} // namespace

ChorusChain::Glide ChorusChain::smoothParameters(const float* targets)
{
    Glide glide;
    // Settled values are the rule: one test of every gap spares the loop, which would change
    // nothing then.
    static_assert(kNumChorusParameters == 5, "three overlapping pairs");
    const __m128d settled = _mm_and_pd(_mm_and_pd(settledPair(targets, smoothed, 0), settledPair(targets, smoothed, 2)),
                                       settledPair(targets, smoothed, 3));
    if (_mm_movemask_pd(settled) == 3)
        return glide;
    for (int i = 0; i < kNumChorusParameters; ++i)
    {
        const double gap = static_cast<double>(targets[i]) - smoothed[i];
        if (std::fabs(gap) > 0.001)
        {
            smoothed[i] = static_cast<float>(smoothed[i] + gap / 110.0);
            glide.anyMoved = true;
            if (i == kSpeed || i == kDepth)
                glide.speedOrDepthMoved = true;
        }
        // What an infinite target leaves behind (infinity, or NaN once the target is finite
        // again) would never glide back: it takes the finite target at once.
        if (!std::isfinite(smoothed[i]) && std::isfinite(targets[i]))
        {
            smoothed[i] = targets[i];
            glide.anyMoved = true;
            if (i == kSpeed || i == kDepth)
                glide.speedOrDepthMoved = true;
        }
    }
    return glide;
}

void ChorusChain::copyTargets(const float* targets)
{
    for (int i = 0; i < kNumChorusParameters; ++i)
        smoothed[i] = targets[i];
}

void ChorusChain::updateLfo(float sampleRate, float speedTarget)
{
    const double s = clamp(static_cast<double>(speedTarget), 0.1, 0.9);
    const double rate = 0.5 + 14.5 * s * s;
    const double blockRate = sampleRate * 0.015625; // one LFO step per 64 frames
    const double depth = smoothed[kDepth];
    const float smootherF = frequencyFactor(1.5, blockRate);
    for (int k = 0; k < kNumVoices; ++k)
    {
        ChorusLfo& lfo = lfos[k];
        const float increment = static_cast<float>(rate * kLfoRateFactors[k] / blockRate);
        lfo.increment = increment < kTiny ? kTiny : increment;
        lfo.scale = static_cast<float>(depth);
        lfo.offset = static_cast<float>(1.0 - depth);
        lfo.smoother.f = smootherF;
    }
}

void ChorusChain::updateMode(float sampleRate, int mode)
{
    const double mix = smoothed[kMix];
    wetLevel = static_cast<float>(mix * 0.35);
    const ModeSettings& settings = kModes[mode - 1];
    voiceCount = settings.voices;
    const double outputGainDb = static_cast<float>(settings.outputShelfDbPerMix * mix);
    inputShelf.design(Biquad::kLowShelf, settings.inputShelfHz, settings.inputShelfDb, kShelfQ, sampleRate);
    outputShelf.design(Biquad::kLowShelf, settings.outputShelfHz, outputGainDb, kShelfQ, sampleRate);
    for (ChorusVoice& voice : voices)
        voice.state.feedbackGain = kFeedbackGain;
}
