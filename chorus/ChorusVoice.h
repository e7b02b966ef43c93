// One chorus voice: a delay line read at a smoothly gliding, interpolated position, with a
// little of its own output recirculated through a low-pass.
#pragma once

#include "Biquad.h"
#include "StateVariableFilter.h"

#include <memory>

class ChorusVoice
{
public:
    // Takes the line storage once: `capacity` positions, enough for the largest size the voice
    // will ever be given. Nothing allocates afterwards.
    explicit ChorusVoice(int capacity);
    ChorusVoice(const ChorusVoice&) = delete;
    ChorusVoice& operator=(const ChorusVoice&) = delete;

    // Positions of the line for a base delay: the highest index is trunc(baseDelay) + 1.
    static int sizeFor(float baseDelay) { return static_cast<int>(baseDelay) + 1; }

    // Sets how much of the storage is used (size + 1 positions, cleared) and tunes the delay
    // smoother for the rate; the smoother keeps its state.
    void setSize(float baseDelay, float sampleRate);
    void designFeedbackFilter(float sampleRate);
    // Clears the used line and the read state; filters keep their states.
    void reset();

    // One sample in, the delayed sample out. The read happens before the write.
    float step(double x);

    int size() const { return highestIndex; }

    float feedbackGain = 0.0f;
    float delayTarget = 0.0f; // samples, set once per block by the LFO

private:
    // Wraps a position behind the write index into the line; positions the smoother's
    // overshoot (or a rate change) carries outside are folded back, never read outside.
    float wrapReadPosition(float position) const;

    std::unique_ptr<float[]> line;
    int capacity;
    int highestIndex; // the line has highestIndex + 1 positions in use
    int writeIndex = 0;
    float tap = 0.0f;
    float readPosition = 0.0f;
    float smoothedDelay = 0.0f;
    StateVariableFilter delaySmoother; // low output, 20 Hz
    Biquad feedbackFilter;             // all-zero coefficients until designed
};
