#include "ChorusChain.h"

#include <cmath>

namespace
{
// 21, 25, 15 and 29 ms.
const float kBaseDelayFactors[ChorusChain::kNumVoices] = {0.021f, 0.025f, 0.015f, 0.029f};
// Pan of voice k: even voices left, odd voices right.
constexpr double kPans[ChorusChain::kNumVoices] = {-0.5, 0.5, -0.5, 0.5};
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
    // Frozen voices keep their LFO phase and line until the voice count includes them again.
    for (int k = 0; k < voiceCount; ++k)
        voices[k].state.delayTarget = lfos[k].step(baseDelay[k], voices[k].size());

    switch (voiceCount)
    {
    case 1:
        runFrames<1>(inputs, outputs, frames, replacing, on);
        break;
    case 2:
        runFrames<2>(inputs, outputs, frames, replacing, on);
        break;
    default:
        runFrames<4>(inputs, outputs, frames, replacing, on);
        break;
    }
    if (!statesAreFinite(frames))
        recoverStates(frames);
    offset.flip();
}

// Per frame: half-scaled input (also the dry path); input conditioning (50 Hz high-pass, the
// mode's low shelf with soft saturation); the voices on the mono sum of both conditioned
// channels, mixed with the dry path; output conditioning (Mix-dependent bass shelf, output
// clipper). Both channels and all voices run side by side on local copies of their states, so
// the independent recursions overlap; the arithmetic is that of the stage-by-stage order.
template <int kVoices>
void ChorusChain::runFrames(const float* const* inputs, float* const* outputs, int frames, bool replacing, bool on)
{
    const double d = offset.value;
    const double wet = wetLevel;
    const double dry = static_cast<float>(1.0 - wetLevel);
    const float* inLeft = inputs[0];
    const float* inRight = inputs[1];
    float* outLeft = outputs[0];
    float* outRight = outputs[1];

    StateVariableFilter highPass[2] = {inputHighPass[0], inputHighPass[1]};
    Biquad inShelf[2] = {inputShelf[0], inputShelf[1]};
    Biquad outShelf[2] = {outputShelf[0], outputShelf[1]};
    VoiceState voice[kVoices];
    for (int k = 0; k < kVoices; ++k)
        voice[k] = voices[k].state;

    for (int j = 0; j < frames; ++j)
    {
        const float halfLeft = static_cast<float>((inLeft[j] + d) * 0.5);
        const float halfRight = static_cast<float>((inRight[j] + d) * 0.5);
        const float feedLeft =
            static_cast<float>(inShelf[0].tickSaturating(highPass[0].tick(halfLeft + d) * 0.85) * 1.15);
        const float feedRight =
            static_cast<float>(inShelf[1].tickSaturating(highPass[1].tick(halfRight + d) * 0.85) * 1.15);

        float mixLeft, mixRight;
        if (kVoices == 1)
        {
            // One voice heard on both sides.
            const double x = static_cast<double>(feedRight) + feedLeft + d;
            const double a = voiceClipper[0].clip(voice[0].step(x) * wet, kVoiceKneePositive, kVoiceKneeNegative);
            mixLeft = static_cast<float>(dry * halfLeft + a);
            mixRight = static_cast<float>(dry * halfRight + a);
        }
        else
        {
            // Every voice hears the same mono feed; the pans put even voices left, odd right.
            const double x = static_cast<double>(feedLeft) + feedRight + d;
            double left = 0.0;
            double right = 0.0;
            for (int k = 0; k < kVoices; ++k)
            {
                const double a =
                    voiceClipper[k].clip(voice[k].step(x) * 1.25 * wet, kVoiceKneePositive, kVoiceKneeNegative);
                left += a * (0.5 - kPans[k]);
                right += a * (0.5 + kPans[k]);
            }
            mixLeft = static_cast<float>(dry * halfLeft + left);
            mixRight = static_cast<float>(dry * halfRight + right);
        }

        float resultLeft = static_cast<float>(
            outputClipper[0].clip(outShelf[0].tick(mixLeft + d) * 1.95, kOutputKneePositive, kOutputKneeNegative));
        float resultRight = static_cast<float>(
            outputClipper[1].clip(outShelf[1].tick(mixRight + d) * 1.95, kOutputKneePositive, kOutputKneeNegative));
        if (!on)
        {
            // Bypass passes the input plus the offset: twice the half-scaled input is exactly that.
            resultLeft = 2.0f * halfLeft;
            resultRight = 2.0f * halfRight;
        }
        outLeft[j] = replacing ? resultLeft : outLeft[j] + resultLeft;
        outRight[j] = replacing ? resultRight : outRight[j] + resultRight;
    }

    for (int c = 0; c < 2; ++c)
    {
        inputHighPass[c] = highPass[c];
        inputShelf[c] = inShelf[c];
        outputShelf[c] = outShelf[c];
    }
    for (int k = 0; k < kVoices; ++k)
        voices[k].state = voice[k];
}
