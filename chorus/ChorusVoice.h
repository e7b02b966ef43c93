// One chorus voice: a delay line read at a smoothly gliding, interpolated position, with a
// little of its own output recirculated through a low-pass.
#pragma once

#include "Biquad.h"
#include "Clamp.h"
#include "StateVariableFilter.h"

#include <cmath>
#include <memory>

// Everything the per-sample step reads and writes, as a plain record: a block runs on a local
// copy that the compiler can keep in registers (the line's stores cannot alias it).
struct VoiceState
{
    float* line = nullptr; // highestIndex + 1 positions in use
    int highestIndex = 0;
    int writeIndex = 0;
    float feedbackGain = 0.0f;
    float delayTarget = 0.0f; // samples, set once per block by the LFO
    float tap = 0.0f;
    float readPosition = 0.0f;
    float smoothedDelay = 0.0f;
    StateVariableFilter delaySmoother; // low output, 20 Hz
    Biquad feedbackFilter;             // all-zero coefficients until designed

    // One sample in, the delayed sample out. The read happens before the write. Inlined into
    // the frame loop so the state stays in registers.
    [[gnu::always_inline]] float step(double x)
    {
        delaySmoother.tickSimple(delayTarget);
        smoothedDelay = delaySmoother.low;
        readPosition = wrapReadPosition(static_cast<float>(writeIndex - static_cast<double>(smoothedDelay)));
        // The position is within [0, positions), so truncation is its floor.
        const int i0 = static_cast<int>(readPosition);
        const double frac = readPosition - static_cast<double>(i0);
        const int i1 = i0 + 1 > highestIndex ? 0 : i0 + 1;
        tap = static_cast<float>((1.0 - frac) * line[i0] + frac * line[i1]);

        const double feedback = clampSymmetric(static_cast<double>(tap) * feedbackGain, 0.99);
        line[writeIndex] = static_cast<float>(feedbackFilter.tick(feedback) + x);
        if (++writeIndex > highestIndex)
            writeIndex = 0;
        return tap;
    }

    // Wraps a position behind the write index into the line. Positions that the smoother's
    // overshoot or a rate change carry further out are folded back; none is read outside.
    float wrapReadPosition(float position) const
    {
        const double positions = static_cast<double>(highestIndex) + 1.0;
        if (position < 0.0f)
            position = static_cast<float>(position + positions);
        // Written so that NaN fails the test as well.
        if (!(position >= 0.0f && position < positions))
            position = foldReadPosition(position, positions);
        return position;
    }

    // The rare case, kept out of the per-sample path.
    static float foldReadPosition(float position, double positions);
};

class ChorusVoice
{
public:
    // Takes the line storage once: `capacity` positions, enough for the largest size the voice
    // will ever be given. Nothing allocates afterwards.
    explicit ChorusVoice(int capacity);
    ChorusVoice(const ChorusVoice&) = delete;
    ChorusVoice& operator=(const ChorusVoice&) = delete;

    // Highest line index for a base delay: trunc(baseDelay) + 1.
    static int sizeFor(float baseDelay) { return static_cast<int>(baseDelay) + 1; }

    // Sets how much of the storage is used (size + 1 positions, cleared) and tunes the delay
    // smoother for the rate; the smoother keeps its state.
    void setSize(float baseDelay, float sampleRate);
    void designFeedbackFilter(float sampleRate);
    // Clears the used line and the read state; filters keep their states.
    void reset();

    int size() const { return state.highestIndex; }

private:
    std::unique_ptr<float[]> storage;
    int capacity;

public:
    // The chain runs each block on a copy of this and puts it back.
    VoiceState state;
};
