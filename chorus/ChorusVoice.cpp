#include "ChorusVoice.h"

#include "Clamp.h"

#include <cmath>

#include <sanitizer/asan_interface.h>

ChorusVoice::ChorusVoice(int capacity)
    : line(new float[static_cast<std::size_t>(capacity)]()), capacity(capacity), highestIndex(capacity - 1)
{
}

void ChorusVoice::setSize(float baseDelay, float sampleRate)
{
    const int size = sizeFor(baseDelay);
    // The owner never asks for more than the storage taken at construction.
    highestIndex = size < capacity ? size : capacity - 1;
    // Under AddressSanitizer the unused tail of the storage counts as outside the line.
    ASAN_UNPOISON_MEMORY_REGION(line.get(), sizeof(float) * static_cast<std::size_t>(capacity));
    ASAN_POISON_MEMORY_REGION(line.get() + highestIndex + 1,
                              sizeof(float) * static_cast<std::size_t>(capacity - highestIndex - 1));
    reset();
    delaySmoother.f = static_cast<float>(2.0 * std::sin(static_cast<double>(62.831856f) / sampleRate));
    delaySmoother.setMode(StateVariableFilter::kLow);
}

void ChorusVoice::designFeedbackFilter(float sampleRate)
{
    const double rate = clamp(static_cast<double>(sampleRate), 11025.0, 96000.0);
    feedbackFilter.kind = Biquad::kResonantLowPass;
    feedbackFilter.sampleRate = rate;
    feedbackFilter.frequency = clamp(9000.0, 1.0, 0.49 * rate);
    feedbackFilter.bandwidth = static_cast<double>(0.4f);
    feedbackFilter.design();
}

void ChorusVoice::reset()
{
    writeIndex = 0;
    tap = 0.0f;
    feedbackGain = 0.0f;
    readPosition = 0.0f;
    delayTarget = 0.0f;
    smoothedDelay = 0.0f;
    for (int i = 0; i <= highestIndex; ++i)
        line[i] = 0.0f;
}

float ChorusVoice::wrapReadPosition(float position) const
{
    const double positions = static_cast<double>(highestIndex) + 1.0;
    if (position < 0.0f)
        position = static_cast<float>(position + positions);
    // Written so that NaN fails the test as well.
    if (!(position >= 0.0f && position < positions))
    {
        position = static_cast<float>(position - positions * std::floor(position / positions));
        if (!(position >= 0.0f && position < positions))
            position = 0.0f;
    }
    return position;
}

float ChorusVoice::step(double x)
{
    smoothedDelay = delaySmoother.tickSimple(delayTarget);
    readPosition = wrapReadPosition(static_cast<float>(writeIndex - static_cast<double>(smoothedDelay)));
    const int i0 = static_cast<int>(readPosition);
    const double frac = readPosition - std::floor(readPosition);
    const int i1 = i0 + 1 > highestIndex ? 0 : i0 + 1;
    tap = static_cast<float>((1.0 - frac) * line[i0] + frac * line[i1]);

    const double feedback = clampSymmetric(static_cast<double>(tap) * feedbackGain, 0.99);
    line[writeIndex] = static_cast<float>(feedbackFilter.tick(feedback) + x);
    if (++writeIndex > highestIndex)
        writeIndex = 0;
    return tap;
}
