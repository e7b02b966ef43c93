// Peak envelope with separate attack and release factors, held inside [kTiny, ceiling].
#pragma once

#include "Clamp.h"
#include "Denormal.h"

#include <cmath>

struct EnvelopeFollower
{
    float state = 0.0f;
    // 10 ms and 200 ms at 44.1 kHz until the owner sets its own times.
    float attack = static_cast<float>(std::pow(static_cast<double>(0.01f), 0.002267573588441159));
    float release = static_cast<float>(std::pow(static_cast<double>(0.01f), 0.00011337867942205793));

    // Attack is chosen against the signed input, so on negative half-waves the follower only
    // releases, even when |x| is above the state. The input is an unrounded intermediate; the
    // envelope is the state.
    void tick(double x, float ceiling)
    {
        const double target = std::fabs(x);
        const double coefficient = state < x ? attack : release;
        state = static_cast<float>(target + (state - target) * coefficient);
        state = clamp(state, kTiny, ceiling);
    }
};
