// One chorus voice: a delay line read at a smoothly gliding, interpolated position, with a
// little of its own output recirculated through a low-pass.
#pragma once

#include "Biquad.h"
#include "StateVariableFilter.h"

#include <memory>

// Everything a voice's per-sample step keeps from one sample to the next, as a plain record; a
// block runs on VoicePair's lanes loaded from it and stores them back.
struct VoiceState
{
    float* line = nullptr; // highestIndex + 1 positions in use
    int highestIndex = 0;
    int writeIndex = 0;
    float feedbackGain = 0.0f;
    float delayTarget = 0.0f; // samples, set once per block by the LFO
    float tap = 0.0f;
    StateVariableFilter delaySmoother; // its low output is the smoothed delay; 20 Hz
    Biquad feedbackFilter;             // all-zero coefficients until designed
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
    static int highestIndexFor(float baseDelay) { return static_cast<int>(baseDelay) + 1; }

    // Sets how much of the storage is used (highest index + 1 positions, cleared) and tunes the
    // delay smoother for the rate; the smoother keeps its state.
    void setSize(float baseDelay, float sampleRate);
    void designFeedbackFilter(float sampleRate);
    // Clears the used line and the read state; filters keep their states.
    void reset();

    int highestIndex() const { return state.highestIndex; }

private:
    std::unique_ptr<float[]> storage;
    int capacity;

public:
    // The chain runs each block on a copy of this and puts it back.
    VoiceState state;
};
