#include "ChorusChain.h"

#include <cmath>

namespace
{
// 21, 25, 15 and 29 ms.
const float kBaseDelayFactors[ChorusChain::kNumVoices] = {0.021f, 0.025f, 0.015f, 0.029f};
// Pan of voice k: even voices left, odd voices right.
const double kPans[ChorusChain::kNumVoices] = {-0.5, 0.5, -0.5, 0.5};
constexpr float kVoiceKneePositive = 0.7f;
constexpr float kVoiceKneeNegative = 0.71f;
constexpr float kOutputKneePositive = 0.85f;
constexpr float kOutputKneeNegative = 0.71f;
} // namespace

ChorusChain::ChorusChain()
    : voices{ChorusVoice(lineCapacity(0)), ChorusVoice(lineCapacity(1)), ChorusVoice(lineCapacity(2)),
             ChorusVoice(lineCapacity(3))}
{
}

float ChorusChain::baseDelayFor(float sampleRate, int voice)
{
    return static_cast<float>(static_cast<double>(sampleRate) * kBaseDelayFactors[voice]);
}

// Computed exactly as resume sizes the line, so the largest accepted rate always fits.
int ChorusChain::lineCapacity(int voice) { return ChorusVoice::sizeFor(baseDelayFor(kLargestRate, voice)) + 1; }

void ChorusChain::setSampleRate(float sampleRate)
{
    for (int k = 0; k < kNumVoices; ++k)
    {
        baseDelay[k] = baseDelayFor(sampleRate, k);
        voices[k].setSize(baseDelay[k], sampleRate);
    }
    const float highPassF = static_cast<float>(2.0 * std::sin(static_cast<double>(157.07964f) / sampleRate));
    for (int c = 0; c < 2; ++c)
    {
        inputHighPass[c].f = highPassF;
        inputHighPass[c].setMode(StateVariableFilter::kHigh);
        inputShelf[c].saturation = static_cast<double>(0.01f);
        // Voices 2 and 3 keep their undesigned (silent) feedback filters: the four-voice
        // mode has always sounded that way.
        voices[c].designFeedbackFilter(sampleRate);
    }
}

void ChorusChain::reset()
{
    for (ChorusVoice& voice : voices)
        voice.reset();
    for (ChorusLfo& lfo : lfos)
        lfo.reset();
}

void ChorusChain::processBlock(const float* const* inputs, float* const* outputs, int frames, bool replacing,
                               bool on)
{
    const double d = offset.value;

    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < frames; ++j)
            halfInput[c][j] = static_cast<float>((inputs[c][j] + d) * 0.5);

    // Input conditioning: a 50 Hz high-pass, then the mode's low shelf with soft saturation.
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < frames; ++j)
        {
            const float h = inputHighPass[c].tick(halfInput[c][j] + d);
            const double y = inputShelf[c].tickSaturating(h * 0.85);
            voiceFeed[c][j] = static_cast<float>(y * 1.15);
        }

    // Frozen voices keep their LFO phase and line until the voice count includes them again.
    for (int k = 0; k < voiceCount; ++k)
        voices[k].delayTarget = lfos[k].step(baseDelay[k], voices[k].size());

    const double wet = wetLevel;
    const double dry = static_cast<float>(1.0 - wetLevel);
    if (voiceCount == 1)
    {
        // One voice heard on both sides.
        for (int j = 0; j < frames; ++j)
        {
            const double x = static_cast<double>(voiceFeed[1][j]) + voiceFeed[0][j] + d;
            const float tap = voices[0].step(x);
            const double a = voiceClipper[0].clip(tap * wet, kVoiceKneePositive, kVoiceKneeNegative);
            output[0][j] = static_cast<float>(dry * halfInput[0][j] + a);
            output[1][j] = static_cast<float>(dry * halfInput[1][j] + a);
        }
    }
    else
    {
        // Every voice hears the same mono feed; the pans put even voices left, odd right.
        for (int j = 0; j < frames; ++j)
        {
            const double x = static_cast<double>(voiceFeed[0][j]) + voiceFeed[1][j] + d;
            double left = 0.0;
            double right = 0.0;
            for (int k = 0; k < voiceCount; ++k)
            {
                const float tap = voices[k].step(x);
                const double a = voiceClipper[k].clip(tap * 1.25 * wet, kVoiceKneePositive, kVoiceKneeNegative);
                left += a * (0.5 - kPans[k]);
                right += a * (0.5 + kPans[k]);
            }
            output[0][j] = static_cast<float>(dry * halfInput[0][j] + left);
            output[1][j] = static_cast<float>(dry * halfInput[1][j] + right);
        }
    }

    // Output conditioning: the Mix-dependent bass shelf, then the output clipper.
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < frames; ++j)
        {
            const double y = outputShelf[c].tick(output[c][j] + d);
            output[c][j] = static_cast<float>(outputClipper[c].clip(y * 1.95, kOutputKneePositive, kOutputKneeNegative));
        }

    for (int c = 0; c < 2; ++c)
    {
        // Bypass passes the input plus the offset: 2 A is exactly that.
        const float* result = on ? output[c] : halfInput[c];
        const float gain = on ? 1.0f : 2.0f;
        float* out = outputs[c];
        for (int j = 0; j < frames; ++j)
            out[j] = replacing ? gain * result[j] : out[j] + gain * result[j];
    }

    offset.flip();
}
