// Range limits written without branches, so they cost the same on every sample.
#pragma once

#include <cmath>

// Evaluated in double even for single-precision values: in single precision the sum loses the
// lower bound when it is as small as kTiny next to a bound near 1.
inline double clamp(double x, double lo, double hi) { return (std::fabs(x - lo) + lo + hi - std::fabs(x - hi)) * 0.5; }

inline float clamp(float x, float lo, float hi)
{
    return static_cast<float>(clamp(static_cast<double>(x), static_cast<double>(lo), static_cast<double>(hi)));
}

// Per-step factor of a one-pole smoother run `rate` times per second that closes 99 % of a step
// in `seconds`.
inline float decayCoefficient(float rate, float seconds)
{
    const double base = static_cast<double>(0.01f);
    return static_cast<float>(std::pow(base, 1.0 / (static_cast<double>(rate) * static_cast<double>(seconds))));
}
