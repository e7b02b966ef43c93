// Two StateVariableFilters, one per channel, stepped side by side. An owner may keep its
// filters in this form, or load from and store back to plain filters around a block.
#pragma once

#include "StateVariableFilter.h"
#include "StereoSample.h"

struct StereoStateVariableFilter : BasicStateVariableFilter<StereoSample>
{
    StereoStateVariableFilter() = default;
    StereoStateVariableFilter(const StateVariableFilter& left, const StateVariableFilter& right)
    {
        f = StereoSample(left.f, right.f);
        q = StereoSample(left.q, right.q);
        k = StereoSample(left.k, right.k);
        low = StereoSample(left.low, right.low);
        band = StereoSample(left.band, right.band);
        high = StereoSample(left.high, right.high);
    }

    // Both channels tuned alike.
    void tune(float frequencyFactor) { f = StereoSample(static_cast<double>(frequencyFactor)); }

    // The states back into the owner's filters.
    void store(StereoStateVariableFilter& to) const
    {
        to.low = low;
        to.band = band;
        to.high = high;
    }
    void store(StateVariableFilter& left, StateVariableFilter& right) const
    {
        left.low = static_cast<float>(low.left());
        right.low = static_cast<float>(low.right());
        left.band = static_cast<float>(band.left());
        right.band = static_cast<float>(band.right());
        left.high = static_cast<float>(high.left());
        right.high = static_cast<float>(high.right());
    }
};
