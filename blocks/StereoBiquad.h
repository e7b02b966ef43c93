// Two Biquad sections, one per channel, stepped side by side. Loaded from and stored back to
// the plain sections around a block, so the coefficients and histories live in registers
// while it runs; the design stays with Biquad. Each lane computes exactly Biquad's step.
#pragma once

#include "Biquad.h"
#include "StereoSample.h"

struct StereoBiquad
{
    StereoSample c0, c1, c2, c3, c4;
    StereoSample x1, x2, y1, y2;
    StereoSample saturation;

    StereoBiquad(const Biquad& left, const Biquad& right)
        : c0(left.c0, right.c0), c1(left.c1, right.c1), c2(left.c2, right.c2), c3(left.c3, right.c3),
          c4(left.c4, right.c4), x1(left.x1, right.x1), x2(left.x2, right.x2), y1(left.y1, right.y1),
          y2(left.y2, right.y2), saturation(left.saturation, right.saturation)
    {
    }

    // The histories back into the plain sections.
    void store(Biquad& left, Biquad& right) const
    {
        left.x1 = x1.left();
        right.x1 = x1.right();
        left.x2 = x2.left();
        right.x2 = x2.right();
        left.y1 = y1.left();
        right.y1 = y1.right();
        left.y2 = y2.left();
        right.y2 = y2.right();
    }

    // The coefficients of one design, in both lanes.
    void setCoefficients(const Biquad& both)
    {
        c0 = StereoSample(both.c0);
        c1 = StereoSample(both.c1);
        c2 = StereoSample(both.c2);
        c3 = StereoSample(both.c3);
        c4 = StereoSample(both.c4);
    }

    // The histories of a copy that ran a block.
    void keepStates(const StereoBiquad& ran)
    {
        x1 = ran.x1;
        x2 = ran.x2;
        y1 = ran.y1;
        y2 = ran.y2;
    }

    // stateSum and clearIfNotFinite of StateReset.h, lane by lane.
    StereoSample stateSum() const { return x1 + x2 + y1 + y2; }
    void clearIfNotFinite()
    {
        const StereoSample sum = stateSum();
        const __m128d finite = _mm_cmpeq_pd((sum - sum).v, _mm_setzero_pd());
        const StereoSample zero;
        x1 = select(finite, x1, zero);
        x2 = select(finite, x2, zero);
        y1 = select(finite, y1, zero);
        y2 = select(finite, y2, zero);
    }

    // Biquad::tick with the limit taken at half scale: the sum from halved coefficients is
    // exactly half of Biquad's (halving is exact and rounding scales with it), and so
    // |y/2 + 5| - |y/2 - 5| is exactly clampSymmetric(y, 10), one multiplication shorter on the
    // recursion. The halved coefficients are loop invariants of a block.
    StereoSample tick(StereoSample x)
    {
        const StereoSample half(0.5);
        const StereoSample halfSum =
            half * c0 * x + half * c1 * x1 + half * c2 * x2 - half * c3 * y1 - half * c4 * y2;
        const StereoSample limited = abs(halfSum + StereoSample(5.0)) - abs(halfSum - StereoSample(5.0));
        shift(x, limited);
        return limited;
    }

    StereoSample tickSaturating(StereoSample x)
    {
        const StereoSample y = sum(x);
        const StereoSample shaped = y - StereoSample(0.16666999459266663) * saturation * y * y * y;
        shift(x, shaped);
        return shaped;
    }

private:
    StereoSample sum(StereoSample x) const { return c0 * x + c1 * x1 + c2 * x2 - c3 * y1 - c4 * y2; }
    void shift(StereoSample x, StereoSample y)
    {
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }
};
