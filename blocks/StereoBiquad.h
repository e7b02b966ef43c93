// Two Biquad sections, one per channel, stepped side by side; the design stays with Biquad.
// An owner may keep its sections in this form and take a copy into registers for a block, or
// load from and store back to plain sections around a block. Each lane computes exactly
// Biquad's step.
#pragma once

#include "Biquad.h"
#include "StereoSample.h"

struct StereoBiquad
{
    StereoSample c0, c1, c2, c3, c4;
    StereoSample x1, x2, y1, y2;
    StereoSample saturation;

    StereoBiquad() : StereoBiquad(Biquad(), Biquad()) {}
    StereoBiquad(const Biquad& left, const Biquad& right)
        : c0(left.c0, right.c0), c1(left.c1, right.c1), c2(left.c2, right.c2), c3(left.c3, right.c3),
          c4(left.c4, right.c4), x1(left.x1, right.x1), x2(left.x2, right.x2), y1(left.y1, right.y1),
          y2(left.y2, right.y2), saturation(left.saturation, right.saturation)
    {
    }

    // Both channels designed alike (Biquad::design); the histories stay.
    void design(int kind, double frequency, double gainDb, double bandwidth, double sampleRate)
    {
        Biquad both;
        both.design(kind, frequency, gainDb, bandwidth, sampleRate);
        setCoefficients(both, both);
    }

    // New designs; the histories stay, so a running signal continues.
    void setCoefficients(const Biquad& left, const Biquad& right)
    {
        c0 = StereoSample(left.c0, right.c0);
        c1 = StereoSample(left.c1, right.c1);
        c2 = StereoSample(left.c2, right.c2);
        c3 = StereoSample(left.c3, right.c3);
        c4 = StereoSample(left.c4, right.c4);
    }

    // The histories back into the owner's sections.
    void store(StereoBiquad& to) const
    {
        to.x1 = x1;
        to.x2 = x2;
        to.y1 = y1;
        to.y2 = y2;
    }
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

    // Biquad::tick with the limit taken at half scale: the sum from halved coefficients is
    // exactly half of Biquad's (halving is exact and rounding scales with it), and so
    // |y/2 + 5| - |y/2 - 5| is exactly clampSymmetric(y, 10), one multiplication shorter on the
    // recursion. The halved coefficients are loop invariants of a block.
    StereoSample tick(StereoSample x)
    {
        const StereoSample half(0.5);
        const StereoSample halfSum = half * c0 * x + half * c1 * x1 + half * c2 * x2 - half * c3 * y1 - half * c4 * y2;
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
