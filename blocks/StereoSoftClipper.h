// SoftClipper on both channels at once.
#pragma once

#include "SoftClipper.h"
#include "StereoSample.h"

struct StereoSoftClipper : BasicSoftClipper<StereoSample>
{
    StereoSoftClipper() = default;
    StereoSoftClipper(const SoftClipper& left, const SoftClipper& right)
    {
        ceiling = StereoSample(left.ceiling, right.ceiling);
    }

    // The same for signals that seldom leave the knees: when both lanes are within them (NaN
    // is not), they pass as they are.
    StereoSample clipMostlyWithin(StereoSample x, float kneePositive, float kneeNegative) const
    {
        const __m128d within = _mm_and_pd(lessEqual(x, StereoSample(static_cast<double>(kneePositive))),
                                          greaterEqual(x, StereoSample(-static_cast<double>(kneeNegative))));
        if (_mm_movemask_pd(within) == 3)
            return x;
        return clip(x, kneePositive, kneeNegative);
    }
};
