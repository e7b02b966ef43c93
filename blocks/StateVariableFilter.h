// A state-variable filter in single precision: low, band and high outputs of one recursion.
#pragma once

#include "Denormal.h"

struct StateVariableFilter
{
    float f = 0.14235538f; // 2 sin(pi fc / fs): 1 kHz at 44.1 kHz until the owner tunes it
    float q = 1.0f;        // damping of the band state
    float k = 0.05f;       // cubic limit on the band state
    float low = kTiny;
    float band = kTiny;
    float high = kTiny;
    // The cubic term keeps the band state bounded under extreme input. The input is taken in
    // double so a sum formed by the caller reaches the filter unrounded.
    void tick(double x)
    {
        const double b = band;
        low = static_cast<float>(low + static_cast<double>(f) * b);
        high = static_cast<float>(x - static_cast<double>(low) - static_cast<double>(q) * b);
        band = static_cast<float>(b + static_cast<double>(f) * high - static_cast<double>(k) * b * b * b);
    }

    // Undamped form used as a smoother: no q, no cubic term, a constant push off zero. The
    // input is taken in double like tick's.
    void tickSimple(double x)
    {
        low = static_cast<float>(low + static_cast<double>(f) * band);
        high = static_cast<float>(x - static_cast<double>(low) - static_cast<double>(band));
        band = static_cast<float>(band + static_cast<double>(f) * high + static_cast<double>(kTiny));
    }
};
