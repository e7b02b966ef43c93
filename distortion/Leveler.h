// Stereo-linked levelling compressor: one gain, derived from the level of the mono sum, scales
// both channels, so the stereo image never shifts. Runs on the audio thread only; its settings
// are written by the mapping and by resume on the thread that owns the chain.
#pragma once

#include "Clamp.h"
#include "EnvelopeFollower.h"
#include "StateVariableFilter.h"

struct Leveler
{
    EnvelopeFollower envelope;
    StateVariableFilter levelerHighPass; // 150 Hz, keeps the bass out of the side chain
    StateVariableFilter levelerLowPass;  // 300 Hz, smooths the envelope once more
    float threshold = 1.0f;
    float ratio = 10.0f;
    float gain = 1.0f; // carries over for the effect's whole life
    float rate = 44.1f; // samples per millisecond; the step sizes do not follow the real rate
    float attackStep = static_cast<float>(1.0 / (static_cast<double>(44.1f) * static_cast<double>(6.7307696f)));
    float releaseStep = static_cast<float>(1.0 / (static_cast<double>(44.1f) * 90.0));

    // The gain falls faster the larger the overshoot and the higher the present gain, and
    // recovers as a first-order glide toward 1. The final clamp keeps the levelled level at or
    // above the target; its bounds may cross when the side chain overshoots, which the
    // branch-free formula handles as intended.
    void tick(float& left, float& right, float offset)
    {
        const double m = (static_cast<double>(left) + right) * 0.5 + offset;
        const float s = levelerHighPass.tick(m);
        const double env = envelope.tick(s, 0.999f);
        const double ev = levelerLowPass.tick(env);
        const double t = threshold;
        const double v = ev <= t ? ev : t + (ev - t) / ratio;
        const double err = ev * gain - v;
        const double g = gain;
        if (err > 0.0)
            gain = static_cast<float>(g - attackStep * (g * g) * (0.25 + 0.75 * err));
        else
            gain = static_cast<float>(g + releaseStep * (1.0 - g));
        gain = static_cast<float>(clamp(static_cast<double>(gain), v, 1.0));
        left = static_cast<float>(static_cast<double>(left) * gain);
        right = static_cast<float>(static_cast<double>(right) * gain);
    }
};
