// Two StateVariableFilters, one per channel, stepped side by side. The states are single
// precision values held in double lanes (rounded on every store, as the plain filter stores
// them); loaded from and stored back to the plain filters around a block.
#pragma once

#include "StateVariableFilter.h"
#include "StereoSample.h"

struct StereoStateVariableFilter
{
    StereoSample f, q, k;
    StereoSample low, band, high;
    int output; // both channels' selection: the owners tune both alike

    StereoStateVariableFilter(const StateVariableFilter& left, const StateVariableFilter& right)
        : f(left.f, right.f), q(left.q, right.q), k(left.k, right.k), low(left.low, right.low),
          band(left.band, right.band), high(left.high, right.high), output(left.output)
    {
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

    // The states of a copy that ran a block.
    void keepStates(const StereoStateVariableFilter& ran)
    {
        low = ran.low;
        band = ran.band;
        high = ran.high;
    }

    // stateSum and clearIfNotFinite of StateReset.h, lane by lane.
    StereoSample stateSum() const { return low + band + high; }
    void clearIfNotFinite()
    {
        const StereoSample sum = stateSum();
        const __m128d finite = _mm_cmpeq_pd((sum - sum).v, _mm_setzero_pd());
        const StereoSample tiny(static_cast<double>(kTiny));
        low = select(finite, low, tiny);
        band = select(finite, band, tiny);
        high = select(finite, high, tiny);
    }

    StereoSample selected() const
    {
        return output == StateVariableFilter::kLow ? low : output == StateVariableFilter::kBand ? band : high;
    }

    StereoSample tick(StereoSample x)
    {
        const StereoSample b = band;
        low = roundToFloat(low + f * b);
        high = roundToFloat(x - low - q * b);
        band = roundToFloat(b + f * high - k * b * b * b);
        return selected();
    }

    StereoSample tickSimple(StereoSample x)
    {
        low = roundToFloat(low + f * band);
        high = roundToFloat(x - low - band);
        band = roundToFloat(band + f * high + StereoSample(static_cast<double>(kTiny)));
        return selected();
    }
};
