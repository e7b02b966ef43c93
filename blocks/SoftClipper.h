// Soft clipper: unity slope up to the knee, then a curve that approaches +-ceiling.
#pragma once

#include "ScalarLane.h"

#include <cmath>

// The clipper, for one channel (SoftClipper) or two side by side (StereoSoftClipper). Both
// sides of the curve are computed and the sign picks one, so the stereo lanes need no branch.
template <typename Lane> struct BasicSoftClipper
{
    using Stored = SinglePrecision<Lane>;

    Stored ceiling = Stored(1.0f);

    // For x at or above 0 the knee is kp and the curve kp + u / (u / (C - kp) + C); below 0 the
    // knee is kn and the curve -(kn + u / (1 + u r)), r = 1 / (1 - kn) held in single
    // precision; in both u = |x| - knee. Within the knee the input passes. Input and output
    // are unrounded intermediates; callers round where they store.
    Lane clip(Lane x, float kneePositive, float kneeNegative) const
    {
        using std::abs;
        const Lane kp(kneePositive);
        const Lane kn(kneeNegative);
        const Lane r(static_cast<float>(1.0 / (1.0 - static_cast<double>(kneeNegative))));
        const Lane c(ceiling);
        const auto positive = greaterEqual(x, Lane(0.0));
        const Lane knee = select(positive, kp, kn);
        const Lane u = abs(x) - knee;
        const Lane denominator = select(positive, u / (c - kp) + c, Lane(1.0) + u * r);
        const Lane bent = knee + u / denominator;
        const Lane curve = select(positive, bent, -bent);
        return select(lessEqual(abs(x), knee), x, curve);
    }
};

struct SoftClipper : BasicSoftClipper<double>
{
};
