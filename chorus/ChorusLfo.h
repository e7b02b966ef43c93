// One voice's modulation: a triangle stepped once per block, smoothed by a slow low-pass and
// turned into the delay time the voice glides toward.
#pragma once

#include "Denormal.h"
#include "StateVariableFilter.h"

struct ChorusLfo
{
    float phase = 0.0f; // 0..1, may pass either end by less than one increment
    bool rising = true;
    float increment = 0.0f;       // phase step per block
    float scale = 0.0f;           // smoothed Depth
    float offset = 1.0f;          // 1 - smoothed Depth
    StateVariableFilter smoother; // low output; tuned to 1.5 Hz at the block rate

    // Restarts the triangle; the smoother keeps its state so the delay does not jump.
    void reset()
    {
        phase = 0.0f;
        rising = true;
    }

    // Advances one block and returns the delay target in samples for a voice with this base
    // delay and highest line index. Each turn of the triangle spends one block without moving.
    float step(float baseDelay, int highestIndex)
    {
        if (rising)
        {
            if (phase < 1.0f)
                phase = phase + increment;
            else
                rising = false;
        }
        else
        {
            if (phase > 0.0f)
                phase = phase - increment;
            else
                rising = true;
        }
        const double shaped = static_cast<double>(scale) * phase + offset + kTiny;
        smoother.tickSimple(shaped);
        double target = static_cast<double>(smoother.low) * baseDelay;
        if (target > highestIndex - 1)
            target = highestIndex - 1;
        if (target < 1.0)
            target = 1.0;
        return static_cast<float>(target);
    }
};
