// A state-variable filter in single precision: low, band and high outputs of one recursion.
// The owners read the output they need from the states.
#pragma once

#include "Denormal.h"
#include "ScalarLane.h"

// The filter's step, for one channel (StateVariableFilter, float states) or two side by side
// (StereoStateVariableFilter, single-precision values in double lanes). The input is taken in
// double lanes so a sum formed by the caller reaches the filter unrounded; every state is
// rounded to single precision as it is stored.
template <typename Lane> struct BasicStateVariableFilter
{
    using Stored = SinglePrecision<Lane>;

    Stored f = Stored(0.14235538f); // 2 sin(pi fc / fs): 1 kHz at 44.1 kHz until the owner tunes it
    Stored q = Stored(1.0f);        // damping of the band state
    Stored k = Stored(0.05f);       // cubic limit on the band state
    Stored low = Stored(kTiny);
    Stored band = Stored(kTiny);
    Stored high = Stored(kTiny);

    // The cubic term keeps the band state bounded under extreme input.
    void tick(Lane x)
    {
        const Lane b = band;
        low = singlePrecision(low + Lane(f) * b);
        high = singlePrecision(x - low - Lane(q) * b);
        band = singlePrecision(b + Lane(f) * high - Lane(k) * b * b * b);
    }

    // Undamped form used as a smoother: no q, no cubic term, a constant push off zero.
    void tickSimple(Lane x)
    {
        low = singlePrecision(low + Lane(f) * band);
        high = singlePrecision(x - low - band);
        band = singlePrecision(band + Lane(f) * high + Lane(kTiny));
    }
};

struct StateVariableFilter : BasicStateVariableFilter<double>
{
};
