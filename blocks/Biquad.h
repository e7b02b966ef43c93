// One second-order section: coefficient design for eight kinds and a direct-form-I step.
// Coefficients and histories in double precision.
#pragma once

#include "Clamp.h"

struct Biquad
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

    double c0 = 0.0, c1 = 0.0, c2 = 0.0; // b0/a0, b1/a0, b2/a0
    double c3 = 0.0, c4 = 0.0;           // a1/a0, a2/a0
    double y1 = 0.0, y2 = 0.0;
    double x1 = 0.0, x2 = 0.0;
    double saturation = 1.0; // cubic amount of tickSaturating
    double gainDb = 1.0;
    int kind = kLowPass;
    double frequency = 0.0;
    double bandwidth = 0.0; // octaves or Q, depending on the kind
    double sampleRate = 0.0;

    // Filters are designed for 11025..96000 Hz: a rate outside (0 while a host scans, 192 kHz)
    // is designed for the nearer end.
    static double designRate(double sampleRate) { return clamp(sampleRate, 11025.0, 96000.0); }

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

    // The limited output, not the raw sum, feeds back: a section that runs away stays at +-10.
    double tick(double x)
    {
        const double y = c0 * x + c1 * x1 + c2 * x2 - c3 * y1 - c4 * y2;
        const double limited = clampSymmetric(y, 10.0);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = limited;
        return limited;
    }

    double tickSaturating(double x)
    {
        const double y = c0 * x + c1 * x1 + c2 * x2 - c3 * y1 - c4 * y2;
        const double shaped = y - 0.16666999459266663 * saturation * y * y * y;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = shaped;
        return shaped;
    }
};
