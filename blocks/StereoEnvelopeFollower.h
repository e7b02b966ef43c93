// Two EnvelopeFollowers, one per channel, stepped side by side; the attack-or-release choice
// is a lane mask, not a branch. Loaded from and stored back to the plain followers.
#pragma once

#include "EnvelopeFollower.h"
#include "StereoSample.h"

struct StereoEnvelopeFollower
{
    StereoSample state, attack, release, saturation, outputGain;

    StereoEnvelopeFollower(const EnvelopeFollower& left, const EnvelopeFollower& right)
        : state(left.state, right.state), attack(left.attack, right.attack), release(left.release, right.release),
          saturation(left.saturation, right.saturation), outputGain(left.outputGain, right.outputGain)
    {
    }

    void store(EnvelopeFollower& left, EnvelopeFollower& right) const
    {
        left.state = static_cast<float>(state.left());
        right.state = static_cast<float>(state.right());
    }

    StereoSample tick(StereoSample x, float ceiling)
    {
        const StereoSample target = abs(x);
        const StereoSample coefficient = select(lessThan(state, x), attack, release);
        state = roundToFloat(target + (state - target) * coefficient);
        state = roundToFloat(clamp(state, StereoSample(static_cast<double>(kTiny)), StereoSample(static_cast<double>(ceiling))));
        return outputGain * state / (saturation * state + StereoSample(1.0));
    }
};
