// SoftClipper on both channels at once, without branches: both sides of the curve are
// computed and the lanes pick theirs by mask, so a signal crossing the knees costs the same
// as one that stays on one side. Each lane computes exactly SoftClipper::clip.
#pragma once

#include "SoftClipper.h"
#include "StereoSample.h"

struct StereoSoftClipper
{
    StereoSample ceiling;

    StereoSoftClipper() : StereoSoftClipper(SoftClipper(), SoftClipper()) {}
    StereoSoftClipper(const SoftClipper& left, const SoftClipper& right) : ceiling(left.ceiling, right.ceiling) {}

    // For x at or above 0 the knee is kp and the curve kp + u / (u / (C - kp) + C); below 0 the
    // knee is kn and the curve -(kn + u / (1 + u r)); in both u = |x| - knee (for x below 0,
    // -x is |x| exactly). Within the knee the input passes.
    StereoSample clip(StereoSample x, float kneePositive, float kneeNegative) const
    {
        const StereoSample kp(static_cast<double>(kneePositive));
        const StereoSample kn(static_cast<double>(kneeNegative));
        const StereoSample r(static_cast<float>(1.0 / (1.0 - static_cast<double>(kneeNegative))));
        const __m128d positive = greaterEqual(x, StereoSample(0.0));
        const StereoSample knee = select(positive, kp, kn);
        const StereoSample u = abs(x) - knee;
        const StereoSample denominator = select(positive, u / (ceiling - kp) + ceiling, StereoSample(1.0) + u * r);
        const StereoSample bent = knee + u / denominator;
        const StereoSample curve = select(positive, bent, -bent);
        return select(lessEqual(abs(x), knee), x, curve);
    }

    // The same for signals that seldom leave the knees: when both lanes are within them (NaN
    // is not), they pass without the curve's two divisions. Only a lane beyond a knee takes
    // the branch, so its cost stays with the rare loud frames.
    StereoSample clipMostlyWithin(StereoSample x, float kneePositive, float kneeNegative) const
    {
        const __m128d within = _mm_and_pd(lessEqual(x, StereoSample(static_cast<double>(kneePositive))),
                                          greaterEqual(x, StereoSample(-static_cast<double>(kneeNegative))));
        if (_mm_movemask_pd(within) == 3)
            return x;
        return clip(x, kneePositive, kneeNegative);
    }
};
