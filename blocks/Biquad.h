// One second-order section: coefficient design for eight kinds and a direct-form-I step.
// Coefficients and histories in double precision.
#pragma once

#include "Clamp.h"
#include "ScalarLane.h"

#include <cmath>

// The section's step, for one channel (Biquad) or two side by side (StereoBiquad).
template <typename Lane> struct BasicBiquad
{
    Lane c0{}, c1{}, c2{}; // b0/a0, b1/a0, b2/a0
    Lane c3{}, c4{};       // a1/a0, a2/a0
    Lane y1{}, y2{};
    Lane x1{}, x2{};
    Lane saturation = Lane(1.0); // cubic amount of tickSaturating

    // The limited output, not the raw sum, feeds back: a section that runs away stays at +-10.
    // Worked at half scale: the sum from halved coefficients is exactly half the sum (halving
    // is exact and rounding scales with it), so |y/2 + 5| - |y/2 - 5| is exactly
    // clampSymmetric(y, 10).
    Lane tick(Lane x)
    {
        using std::abs;
        const Lane half(0.5);
        const Lane halfSum = half * c0 * x + half * c1 * x1 + half * c2 * x2 - half * c3 * y1 - half * c4 * y2;
        const Lane limited = abs(halfSum + Lane(5.0)) - abs(halfSum - Lane(5.0));
        shift(x, limited);
        return limited;
    }

    Lane tickSaturating(Lane x)
    {
        const Lane y = c0 * x + c1 * x1 + c2 * x2 - c3 * y1 - c4 * y2;
        const Lane shaped = y - Lane(0.16666999459266663) * saturation * y * y * y;
        shift(x, shaped);
        return shaped;
    }

private:
    void shift(Lane x, Lane y)
    {
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }
};

struct Biquad : BasicBiquad<double>
{
    enum Kind
    {
        kLowPass = 0,
        kBandPass = 1,
        kHighPass = 2,
        kLowShelf = 3,
        kPeaking = 4,
        kHighShelf = 5,
        kResonantLowPass = 6,
        kNotch = 7
    };

    double gainDb = 1.0;
    int kind = kLowPass;
    double frequency = 0.0;
    double bandwidth = 0.0; // octaves or Q, depending on the kind
    double sampleRate = 0.0;

    // Filters are designed for 11025..96000 Hz: a rate outside (0 while a host scans, 192 kHz,
    // or no rate at all) is designed for the nearer end. The branch-free clamp is exact only
    // for rates of audio size (a huge one cancels to 0), so it gets 0..192000 Hz.
    static double designRate(double sampleRate)
    {
        return clamp(std::fmin(std::fmax(sampleRate, 0.0), 192000.0), 11025.0, 96000.0);
    }

    // Fills in a design and designs it, the rate through designRate and the frequency held
    // inside 1 Hz .. 0.49 times that rate, below the Nyquist frequency. The history stays.
    void design(int designKind, double designFrequency, double designGainDb, double designBandwidth,
                double designSampleRate)
    {
        kind = designKind;
        sampleRate = designRate(designSampleRate);
        frequency = clamp(designFrequency, 1.0, 0.49 * sampleRate);
        gainDb = designGainDb;
        bandwidth = designBandwidth;
        design();
    }

    // What a design takes from frequency, bandwidth and sample rate alone; an owner that
    // redesigns often at one rate keeps it and pays only for the gain.
    struct Shape
    {
        double w0, sn, cs, alpha;
    };
    Shape shape() const;

    // Recomputes c0..c4 only; the history stays, so a running signal continues.
    void design() { design(shape()); }
    // The same from a shape of this section's frequency, bandwidth and sample rate.
    void design(const Shape& shape);
};
