// Plain signal blocks of the reference models, written once more on their own so the models
// share nothing with the plug-ins' code. Intermediate results are doubles; a value is rounded
// to float exactly where the field it lands in is single precision. Constants are doubles,
// except those that are single precision by definition (clipper knees, the float factors and
// times the effects name as such, values stored into float settings).
#pragma once

#include <cmath>

namespace reference
{
// Filters, an envelope follower and a clipper, each a plain struct that the caller sets up through
// its fields and then runs once per sample. A Biquad gives silence until design() turns its
// settings into coefficients; a redesign leaves its history alone, so it can be retuned while
// running. The other blocks work straight from their fields. Filters and follower keep their past
// in the struct, so each channel or voice needs its own instance.
inline const float kTiny = static_cast<float>(1e-10);

// Branch-free clamp; with lo > hi it yields what the formula gives, as the leveler relies on.
inline double clamp(double x, double lo, double hi) { return (std::fabs(x - lo) + lo + hi - std::fabs(x - hi)) / 2.0; }

// Limits without a branch: with limit 10, y = 12 gives (22 - 2) / 2 = 10 and y = 3 gives (13 - 7)
// / 2 = 3.
inline double clampSymmetric(double y, double limit) { return (std::fabs(y + limit) - std::fabs(y - limit)) / 2.0; }

// Per-sample factor that leaves 1% of a level after the given time: at 44100 Hz and 0.01 s it is
// 0.01 to the power 1/441.
inline float decayCoefficient(float rate, float seconds)
{
    return static_cast<float>(std::pow(static_cast<double>(0.01f), 1.0 / (static_cast<double>(rate) * seconds)));
}

// Rates outside [lo, hi], and NaN, make the caller fall back to 44100 Hz.
inline bool rateInside(float rate, float lo, float hi) { return rate >= lo && rate <= hi; }

struct Biquad
{
    // c0 to c2 weight the current and past inputs, c3 and c4 the past outputs, all already divided
    // by a0.
    double c0 = 0, c1 = 0, c2 = 0, c3 = 0, c4 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double saturation = 1.0;
    double gainDb = 1.0;
    int kind = 0;
    double frequency = 0;
    // Read differently by kind: a width in octaves through alpha, a divisor in the shelves' beta,
    // and the Q of kind 6.
    double bandwidth = 0;
    double sampleRate = 0;

    // Has to run after any setting changes. The frequency must lie above 0 and below half the
    // rate, because sn is a divisor and the tangent grows without bound towards half the rate. An
    // unknown kind leaves zero coefficients, hence silence.
    void design()
    {
        const double w0 = frequency * static_cast<double>(6.2831855f) / sampleRate;
        const double sn = std::sin(w0);
        const double cs = std::cos(w0);
        const double alpha = sn * std::sinh(std::log(2.0) / 2.0 * bandwidth * w0 / sn);
        // The square root of the linear gain, since shelves and peak reach a * a: -3 dB gives a =
        // 0.841 and a gain of 0.708.
        const double a = std::pow(10.0, gainDb * 0.025);
        const double beta = std::sqrt(a) / bandwidth * sn;
        const double t = std::tan(w0 / 2.0);
        double b0 = 0, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
        // 0 low pass, 1 band pass, 2 high pass, 3 low shelf, 4 peak, 5 high shelf, 6 low pass
        // built from the tangent, 7 notch.
        switch (kind)
        {
        case 0:
            b0 = (1 - cs) / 2, b1 = 1 - cs, b2 = (1 - cs) / 2, a0 = 1 + alpha, a1 = -2 * cs, a2 = 1 - alpha;
            break;
        case 1:
            b0 = sn / 2, b1 = 0, b2 = -sn / 2, a0 = 1 + alpha, a1 = -2 * cs, a2 = 1 - alpha;
            break;
        case 2:
            b0 = (1 + cs) / 2, b1 = -(1 + cs), b2 = (1 + cs) / 2, a0 = 1 + alpha, a1 = -2 * cs, a2 = 1 - alpha;
            break;
        case 3:
            b0 = a * ((a + 1) - (a - 1) * cs + beta);
            b1 = 2 * a * ((a - 1) - (a + 1) * cs);
            b2 = a * ((a + 1) - (a - 1) * cs - beta);
            a0 = (a + 1) + (a - 1) * cs + beta;
            a1 = -2 * ((a - 1) + (a + 1) * cs);
            a2 = (a + 1) + (a - 1) * cs - beta;
            break;
        case 4:
            b0 = 1 + alpha * a, b1 = -2 * cs, b2 = 1 - alpha * a, a0 = 1 + alpha / a, a1 = -2 * cs, a2 = 1 - alpha / a;
            break;
        case 5:
            b0 = a * ((a + 1) + (a - 1) * cs + beta);
            b1 = -2 * a * ((a - 1) + (a + 1) * cs);
            b2 = a * ((a + 1) + (a - 1) * cs - beta);
            a0 = (a + 1) - (a - 1) * cs + beta;
            a1 = 2 * ((a - 1) - (a + 1) * cs);
            a2 = (a + 1) - (a - 1) * cs - beta;
            break;
        case 6:
            b0 = t * t, b1 = 2 * t * t, b2 = t * t, a0 = 1 + t / bandwidth + t * t, a1 = 2 * (t * t - 1),
            a2 = 1 - t / bandwidth + t * t;
            break;
        case 7:
            b0 = 1, b1 = -2 * cs, b2 = 1, a0 = 1 + alpha, a1 = -2 * cs, a2 = 1 - alpha;
            break;
        }
        c0 = b0 / a0, c1 = b1 / a0, c2 = b2 / a0, c3 = a1 / a0, c4 = a2 / a0;
    }

    double sum(double x) const { return c0 * x + c1 * x1 + c2 * x2 - c3 * y1 - c4 * y2; }

    double push(double x, double out)
    {
        x2 = x1, x1 = x, y2 = y1, y1 = out;
        return out;
    }

    // The limited value is also what enters the history, which bounds the feedback and not just
    // the output.
    double tick(double x) { return push(x, clampSymmetric(sum(x), 10.0)); }

    // Subtracting a share of the cube bends peaks softly: at saturation 0.01 an output of 1
    // becomes about 0.9983, and the feedback continues from the bent value.
    double tickSaturating(double x)
    {
        const double y = sum(x);
        return push(x, y - static_cast<double>(0.16667f) * saturation * y * y * y);
    }
};

struct StateVariableFilter
{
    enum Output
    {
        kLow,
        kBand,
        kHigh
    };

    // A 1000 Hz corner at 44100 Hz, until tune() or a direct store replaces it.
    float f = static_cast<float>(2.0 * std::sin(static_cast<double>(3.1415927f) * 1000.0 / 44100.0));
    float q = 1.0f;
    float k = 0.05f;
    float low = kTiny, band = kTiny, high = kTiny;
    Output output = kLow;

    float selected() const { return output == kLow ? low : output == kBand ? band : high; }

    // low moves by the old band, high uses the new low, and band uses the new high; another order
    // would be another filter. The cube of the old band adds damping that grows with level.
    float tick(double x)
    {
        const double oldBand = band;
        low = static_cast<float>(low + static_cast<double>(f) * band);
        high = static_cast<float>(x - low - static_cast<double>(q) * band);
        band = static_cast<float>(oldBand + static_cast<double>(f) * high -
                                  static_cast<double>(k) * oldBand * oldBand * oldBand);
        return selected();
    }

    // The same update with q fixed at 1 and no cubic term. Fed a constant with low selected, it
    // settles on that constant, so it can serve as a smoother for control values.
    float tickSimple(double x)
    {
        low = static_cast<float>(low + static_cast<double>(f) * band);
        high = static_cast<float>(x - low - band);
        band = static_cast<float>(band + static_cast<double>(f) * high + kTiny);
        return selected();
    }

    // f for a corner whose pi * frequency product is given as a float constant.
    void tune(float piTimesFrequency, float sampleRate)
    {
        f = static_cast<float>(2.0 * std::sin(static_cast<double>(piTimesFrequency) / sampleRate));
    }
};

struct EnvelopeFollower
{
    float state = 0.0f;
    // The exponents are about 1/441 and 1/8820: 10 ms attack and 200 ms release at 44100 Hz.
    float attack = static_cast<float>(std::pow(static_cast<double>(0.01f), 0.002267573588441159));
    float release = static_cast<float>(std::pow(static_cast<double>(0.01f), 0.00011337867942205793));
    float saturation = 0.0f;
    float outputGain = 1.0f;

    double tick(double x, float ceiling)
    {
        const double target = std::fabs(x);
        const double coefficient = state < x ? attack : release;
        state = static_cast<float>(target + (state - target) * coefficient);
        // The cap applies to the stored state, so a burst does not have to decay from above the
        // ceiling afterwards.
        state = static_cast<float>(clamp(state, kTiny, ceiling));
        return static_cast<double>(outputGain) * state / (static_cast<double>(saturation) * state + 1.0);
    }
};

struct SoftClipper
{
    float ceiling = 1.0f;

    // Passes x unchanged up to the knee, then bends towards ceiling above and -1 below. Each knee
    // must lie under its limit, or the divisor reaches zero.
    double clip(double x, float kneePositive, float kneeNegative) const
    {
        const double kp = kneePositive, kn = kneeNegative;
        if (x >= 0)
        {
            if (x <= kp)
                return x;
            // With ceiling 1 and knee 0.7, x = 1 gives u = 0.3 and 0.7 + 0.3 / 2 = 0.85.
            const double u = x - kp;
            return kp + u / (u / (ceiling - kp) + ceiling);
        }
        if (-x <= kn)
            return x;
        const double u = -x - kn;
        const double r = static_cast<float>(1.0 / (1.0 - kn));
        return -(kn + u / (1.0 + u * r));
    }
};
} // namespace reference
