/*
 * Turns a section's kind, frequency, gain and bandwidth into the five coefficients its step
 * multiplies by. shape() does the trigonometry, which needs no gain; design(shape) then adds the
 * gain, forms the raw terms for the kind and normalises them. Fields must be set before shape()
 * reads them.
 */
#include "Biquad.h"

#include "Tuning.h"

#include <cmath>

static_assert(2.0 * static_cast<double>(kPiSingle) == 6.2831854820251465, "2 pi as the designs have it");

Biquad::Shape Biquad::shape() const
{
    const double w0 = frequency * (2.0 * static_cast<double>(kPiSingle)) / sampleRate;
    const double sn = std::sin(w0);
    const double cs = std::cos(w0);
    // Bandwidth counts in octaves here. The division needs sn nonzero, which holds while frequency
    // stays strictly between 0 and half the rate.
    const double alpha = sn * std::sinh(std::log(2.0) / 2.0 * bandwidth * w0 / sn);
    return {w0, sn, cs, alpha};
}

void Biquad::design(const Shape& shape)
{
    const double w0 = shape.w0;
    const double sn = shape.sn;
    const double cs = shape.cs;
    const double alpha = shape.alpha;
    // Square root of the linear gain: 20 dB gives a = 3.162, and a peaking section reaches a * a =
    // 10 at its centre.
    const double a = std::pow(10.0, gainDb * 0.025);

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;
    switch (kind)
    {
    case kLowPass:
        b0 = (1.0 - cs) / 2.0;
        b1 = 1.0 - cs;
        b2 = (1.0 - cs) / 2.0;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cs;
        a2 = 1.0 - alpha;
        break;
    case kBandPass:
        // The peak is sn / (2 alpha), not 1, so narrower bands come out louder: about 1.41 for one
        // octave at low frequencies.
        b0 = sn / 2.0;
        b1 = 0.0;
        b2 = -sn / 2.0;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cs;
        a2 = 1.0 - alpha;
        break;
    case kHighPass:
        b0 = (1.0 + cs) / 2.0;
        b1 = -(1.0 + cs);
        b2 = (1.0 + cs) / 2.0;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cs;
        a2 = 1.0 - alpha;
        break;
    case kLowShelf:
    {
        // The shelves divide by bandwidth as a Q, so it must not be 0; alpha goes unread.
        const double beta = std::sqrt(a) / bandwidth * sn;
        b0 = a * ((a + 1.0) - (a - 1.0) * cs + beta);
        b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * cs);
        b2 = a * ((a + 1.0) - (a - 1.0) * cs - beta);
        a0 = (a + 1.0) + (a - 1.0) * cs + beta;
        a1 = -2.0 * ((a - 1.0) + (a + 1.0) * cs);
        a2 = (a + 1.0) + (a - 1.0) * cs - beta;
        break;
    }
    case kPeaking:
        b0 = 1.0 + alpha * a;
        b1 = -2.0 * cs;
        b2 = 1.0 - alpha * a;
        a0 = 1.0 + alpha / a;
        a1 = -2.0 * cs;
        a2 = 1.0 - alpha / a;
        break;
    case kHighShelf:
    {
        const double beta = std::sqrt(a) / bandwidth * sn;
        b0 = a * ((a + 1.0) + (a - 1.0) * cs + beta);
        b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * cs);
        b2 = a * ((a + 1.0) + (a - 1.0) * cs - beta);
        a0 = (a + 1.0) - (a - 1.0) * cs + beta;
        a1 = 2.0 * ((a - 1.0) - (a + 1.0) * cs);
        a2 = (a + 1.0) - (a - 1.0) * cs - beta;
        break;
    }
    case kResonantLowPass:
    {
        const double t = std::tan(w0 / 2.0);
        const double q = bandwidth;
        b0 = t * t;
        b1 = 2.0 * t * t;
        b2 = t * t;
        a0 = 1.0 + t / q + t * t;
        a1 = 2.0 * (t * t - 1.0);
        a2 = 1.0 - t / q + t * t;
        break;
    }
    case kNotch:
        b0 = 1.0;
        b1 = -2.0 * cs;
        b2 = 1.0;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cs;
        a2 = 1.0 - alpha;
        break;
    default:
        // An unknown kind keeps the previous coefficients.
        return;
    }
    // Dividing by a0 here spares the step a division per sample.
    c0 = b0 / a0;
    c1 = b1 / a0;
    c2 = b2 / a0;
    c3 = a1 / a0;
    c4 = a2 / a0;
}
