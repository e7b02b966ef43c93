// Two Biquad sections, one per channel, stepped side by side; the design stays with Biquad.
// An owner may keep its sections in this form and take a copy into registers for a block, or
// load from and store back to plain sections around a block.
#pragma once

#include "Biquad.h"
#include "StereoSample.h"

struct StereoBiquad : BasicBiquad<StereoSample>
{
    StereoBiquad() = default;
    StereoBiquad(const Biquad& left, const Biquad& right)
    {
        setCoefficients(left, right);
        x1 = StereoSample(left.x1, right.x1);
        x2 = StereoSample(left.x2, right.x2);
        y1 = StereoSample(left.y1, right.y1);
        y2 = StereoSample(left.y2, right.y2);
        saturation = StereoSample(left.saturation, right.saturation);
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
};
