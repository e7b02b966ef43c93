#include "ChorusVoice.h"

#include "Tuning.h"

#include <cmath>

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#else
// Toolchains without the sanitizer headers (mingw-w64) have no AddressSanitizer to tell.
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

ChorusVoice::ChorusVoice(int capacity) : storage(new float[static_cast<std::size_t>(capacity)]()), capacity(capacity)
{
    state.line = storage.get();
    state.highestIndex = capacity - 1;
}

void ChorusVoice::setSize(float baseDelay, float sampleRate)
{
    const int size = sizeFor(baseDelay);
    // The owner never asks for more than the storage taken at construction.
    state.highestIndex = size < capacity ? size : capacity - 1;
    // Under AddressSanitizer the unused tail of the storage counts as outside the line.
    ASAN_UNPOISON_MEMORY_REGION(storage.get(), sizeof(float) * static_cast<std::size_t>(capacity));
    ASAN_POISON_MEMORY_REGION(storage.get() + state.highestIndex + 1,
                              sizeof(float) * static_cast<std::size_t>(capacity - state.highestIndex - 1));
    reset();
    state.delaySmoother.f = frequencyFactor(20.0, sampleRate);
}

void ChorusVoice::designFeedbackFilter(float sampleRate)
{
    state.feedbackFilter.design(Biquad::kResonantLowPass, 9000.0, 0.0, static_cast<double>(0.4f), sampleRate);
}

void ChorusVoice::reset()
{
    state.writeIndex = 0;
    state.tap = 0.0f;
    state.feedbackGain = 0.0f;
    state.readPosition = 0.0f;
    state.delayTarget = 0.0f;
    state.smoothedDelay = 0.0f;
    for (int i = 0; i <= state.highestIndex; ++i)
        state.line[i] = 0.0f;
}

float VoiceState::foldReadPosition(float position, double positions)
{
    position = static_cast<float>(position - positions * std::floor(position / positions));
    if (!(position >= 0.0f && position < positions))
        position = 0.0f;
    return position;
}

StereoSample VoicePair::foldOutside(VoicePairAccess* accesses, int frames, StereoSample positions, __m128i highestIndex)
{
    double size[2] = {positions.left(), positions.right()};
    for (int j = 0; j < frames; ++j)
    {
        double lanes[2] = {accesses[j].position.left(), accesses[j].position.right()};
        bool folded = false;
        for (int k = 0; k < 2; ++k)
        {
            const float position = static_cast<float>(lanes[k]);
            if (!(position >= 0.0f && position < size[k]))
            {
                lanes[k] = VoiceState::foldReadPosition(position, size[k]);
                folded = true;
            }
        }
        if (folded)
            accessAt(StereoSample(lanes[0], lanes[1]), highestIndex, accesses[j]);
    }
    return accesses[frames - 1].position;
}
