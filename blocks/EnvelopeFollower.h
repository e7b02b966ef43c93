// Peak envelope with separate attack and release factors, held inside [kTiny, ceiling].
#pragma once

#include "Clamp.h"
#include "Denormal.h"
#include "ScalarLane.h"

#include <cmath>

// The follower's step, for one channel (EnvelopeFollower, float values) or two side by side
// (StereoEnvelopeFollower, single-precision values in double lanes, the attack-or-release
// choice a lane mask).
template <typename Lane> struct BasicEnvelopeFollower
{
    using Stored = SinglePrecision<Lane>;

    Stored state = Stored(0.0f);
    // 10 ms and 200 ms at 44.1 kHz until the owner sets its own times.
    Stored attack = Stored(static_cast<float>(std::pow(static_cast<double>(0.01f), 0.002267573588441159)));
    Stored release = Stored(static_cast<float>(std::pow(static_cast<double>(0.01f), 0.00011337867942205793)));

    // Attack is chosen against the signed input, so on negative half-waves the follower only
    // releases, even when |x| is above the state. The input is an unrounded intermediate; the
    // envelope is the state.
    void tick(Lane x, float ceiling)
    {
        using std::abs;
        const Lane target = abs(x);
        const Lane coefficient = select(lessThan(Lane(state), x), Lane(attack), Lane(release));
        state = singlePrecision(target + (state - target) * coefficient);
        state = singlePrecision(clamp(Lane(state), Lane(kTiny), Lane(ceiling)));
    }
};

struct EnvelopeFollower : BasicEnvelopeFollower<double>
{
};
