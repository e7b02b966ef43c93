// Two StateVariableFilters, one per channel, stepped side by side. The states are single
// precision values held in double lanes (rounded on every store, as the plain filter stores
// them). An owner may keep its filters in this form, or load from and store back to plain
// filters around a block.
#pragma once

#include "StateVariableFilter.h"
#include "StereoSample.h"

struct StereoStateVariableFilter
{
    StereoSample f, q, k;
    StereoSample low, band, high;

    StereoStateVariableFilter() : StereoStateVariableFilter(StateVariableFilter(), StateVariableFilter()) {}
    StereoStateVariableFilter(const StateVariableFilter& left, const StateVariableFilter& right)
        : f(left.f, right.f), q(left.q, right.q), k(left.k, right.k), low(left.low, right.low),
          band(left.band, right.band), high(left.high, right.high)
    {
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

    void tick(StereoSample x)
    {
        const StereoSample b = band;
        low = roundToFloat(low + f * b);
        high = roundToFloat(x - low - q * b);
        band = roundToFloat(b + f * high - k * b * b * b);
    }

    void tickSimple(StereoSample x)
    {
        low = roundToFloat(low + f * band);
        high = roundToFloat(x - low - band);
        band = roundToFloat(band + f * high + StereoSample(static_cast<double>(kTiny)));
    }
};
