// Two EnvelopeFollowers, one per channel, stepped side by side; the attack-or-release choice
// is a lane mask, not a branch. Kept in this form by an owner, or loaded from and stored back
// to plain followers.
#pragma once

#include "EnvelopeFollower.h"
#include "StereoSample.h"

struct StereoEnvelopeFollower
{
    StereoSample state, attack, release;

    StereoEnvelopeFollower() : StereoEnvelopeFollower(EnvelopeFollower(), EnvelopeFollower()) {}
    StereoEnvelopeFollower(const EnvelopeFollower& left, const EnvelopeFollower& right)
        : state(left.state, right.state), attack(left.attack, right.attack), release(left.release, right.release)
    {
    }

    // Both channels' times alike, single-precision values.
    void setTimes(float attackFactor, float releaseFactor)
    {
        attack = StereoSample(static_cast<double>(attackFactor));
        release = StereoSample(static_cast<double>(releaseFactor));
    }

    void store(StereoEnvelopeFollower& to) const { to.state = state; }
    void store(EnvelopeFollower& left, EnvelopeFollower& right) const
    {
        left.state = static_cast<float>(state.left());
        right.state = static_cast<float>(state.right());
    }

    void tick(StereoSample x, float ceiling)
    {
        const StereoSample target = abs(x);
        const StereoSample coefficient = select(lessThan(state, x), attack, release);
        state = roundToFloat(target + (state - target) * coefficient);
        state = roundToFloat(
            clamp(state, StereoSample(static_cast<double>(kTiny)), StereoSample(static_cast<double>(ceiling))));
    }
};
