// How a frequency in Hz becomes the coefficient of a recursion.
#pragma once

#include <cmath>

// pi as a single-precision constant: the tunings and the biquad designs are defined with it.
inline constexpr float kPiSingle = 3.1415927f;

// The frequency coefficient f of a state-variable filter tuned to `hz` at `sampleRate`:
// 2 sin(pi hz / fs), with pi hz rounded to single precision before the division.
inline float frequencyFactor(double hz, double sampleRate)
{
    const float piTimesHz = static_cast<float>(hz * static_cast<double>(kPiSingle));
    return static_cast<float>(2.0 * std::sin(static_cast<double>(piTimesHz) / sampleRate));
}
