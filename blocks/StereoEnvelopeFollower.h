// Two EnvelopeFollowers, one per channel, stepped side by side. Kept in this form by an owner,
// or loaded from and stored back to plain followers.
#pragma once

#include "EnvelopeFollower.h"
#include "StereoSample.h"

struct StereoEnvelopeFollower : BasicEnvelopeFollower<StereoSample>
{
    StereoEnvelopeFollower() = default;
    StereoEnvelopeFollower(const EnvelopeFollower& left, const EnvelopeFollower& right)
    {
        state = StereoSample(left.state, right.state);
        attack = StereoSample(left.attack, right.attack);
        release = StereoSample(left.release, right.release);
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
};
