// What the chorus's parameters mean to the chain: the glide of the smoothed values, the LFO
// set-up and the mode set-up.
#include "ChorusChain.h"

#include "ChorusDescription.h"
#include "Clamp.h"
#include "ParameterGlide.h"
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
} // namespace

void ChorusChain::requestUpdate(int index)
{
    if (index == kSpeed || index == kDepth)
    {
        // The LFO set-up's fall-back is the effect's rate from this change on, as if the set-up
        // ran now.
        rate.adoptMappingRate();
        lfoPending.store(true, std::memory_order_release);
    }
    else if (index == kMode)
    {
        // The target takes the value of the mode it selects; the program record keeps the value
        // as it was set.
        const int selected = chorusModeIndex(targets[kMode].load(std::memory_order_relaxed));
        targets[kMode].store(kChorusModes[selected].value, std::memory_order_relaxed);
        mode.store(selected + 1, std::memory_order_relaxed);
    }
    modePending.store(true, std::memory_order_release);
}

void ChorusChain::startBlock()
{
    // Taken before the targets are read, so the targets of the change are seen. A plain load
    // first: the locked exchange is paid only when a request is there.
    const bool lfoWanted =
        lfoPending.load(std::memory_order_relaxed) && lfoPending.exchange(false, std::memory_order_acquire);
    const bool modeWanted =
        modePending.load(std::memory_order_relaxed) && modePending.exchange(false, std::memory_order_acquire);
    float snapshot[kNumChorusParameters];
    for (int i = 0; i < kNumChorusParameters; ++i)
        snapshot[i] = targets[i].load(std::memory_order_relaxed);

    const Glide glide = smoothParameters(snapshot);
    // A Speed or Depth change: its LFO set-up came before its mode set-up.
    if (lfoWanted)
        updateLfo(rate.adoptMappingRate(), snapshot[kSpeed]);
    if (modeWanted || glide.anyMoved)
        updateMode(shelfRate());
    // The glide's own order: mode set-up first, then the LFO (the same result if done above).
    if (glide.speedOrDepthMoved && !lfoWanted)
        updateLfo(rate.adoptMappingRate(), snapshot[kSpeed]);
}

ChorusChain::Glide ChorusChain::smoothParameters(const float* snapshot)
{
    Glide glide;
    for (int i = 0; i < kNumChorusParameters; ++i)
        if (glideToward(smoothed[i], snapshot[i], 110.0))
        {
            glide.anyMoved = true;
            if (i == kSpeed || i == kDepth)
                glide.speedOrDepthMoved = true;
        }
    return glide;
}

void ChorusChain::updateLfo(float fs, float speedTarget)
{
    const double s = clamp(static_cast<double>(speedTarget), 0.1, 0.9);
    const double rate = 0.5 + 14.5 * s * s;
    const double blockRate = fs / static_cast<double>(kBlockSize); // one LFO step per block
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

void ChorusChain::updateMode(float fs)
{
    const double mix = smoothed[kMix];
    wetLevel = static_cast<float>(mix * 0.35);
    const ModeSettings& settings = kModes[mode.load(std::memory_order_relaxed) - 1];
    voiceCount = settings.voices;
    const double outputGainDb = static_cast<float>(settings.outputShelfDbPerMix * mix);
    input.shelf.design(Biquad::kLowShelf, settings.inputShelfHz, settings.inputShelfDb, kShelfQ, fs);
    output.shelf.design(Biquad::kLowShelf, settings.outputShelfHz, outputGainDb, kShelfQ, fs);
    for (ChorusVoice& voice : voices)
        voice.state.feedbackGain = kFeedbackGain;
}
