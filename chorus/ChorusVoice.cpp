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
    const int highest = highestIndexFor(baseDelay);
    // The owner never asks for more than the storage taken at construction.
    state.highestIndex = highest < capacity ? highest : capacity - 1;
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
    state.delayTarget = 0.0f;
    for (int i = 0; i <= state.highestIndex; ++i)
        state.line[i] = 0.0f;
}
