// The signal blocks against the figures they must reach.
#include "Biquad.h"
#include "Clamp.h"
#include "Denormal.h"
#include "EnvelopeFollower.h"
#include "ParameterGlide.h"
#include "SoftClipper.h"
#include "StateVariableFilter.h"
#include "StereoSample.h"
#include "Tuning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>

namespace
{
Biquad section(int kind, double frequency, double gainDb, double bandwidth, double rate = 44100.0)
{
    Biquad b;
    b.design(kind, frequency, gainDb, bandwidth, rate);
    return b;
}

double magnitudeAt(const Biquad& b, double frequency, double rate = 44100.0)
{
    const std::complex<double> z = std::polar(1.0, -2.0 * std::acos(-1.0) * frequency / rate);
    return std::abs((b.c0 + b.c1 * z + b.c2 * z * z) / (1.0 + b.c3 * z + b.c4 * z * z));
}
} // namespace

TEST(Clamp, LimitsToTheRange)
{
    struct Case
    {
        double x, lo, hi, expected;
    };
    for (const Case& c : {Case{5, 0, 1, 1}, Case{-3, 0, 1, 0}, Case{0.3, 0, 1, 0.3}})
        EXPECT_NEAR(clamp(c.x, c.lo, c.hi), c.expected, 1e-15 * c.expected) << c.x;
    EXPECT_EQ(clamp(0.3f, 0.0f, 1.0f), 0.3f);
    // The sum with the upper bound costs the lower bound a few of its last bits.
    EXPECT_NEAR(clamp(0.0f, kTiny, 0.999f), kTiny, 1e-16);
    const StereoSample limited = clampSymmetric(StereoSample(12.5, -12.5), StereoSample(10.0));
    EXPECT_EQ(limited.left(), 10.0);
    EXPECT_EQ(limited.right(), -10.0);
}

// The leveler relies on what the formula gives when the bounds cross (lo above hi).
TEST(Clamp, CrossedBoundsFollowTheFormula)
{
    const double v = 1.5;
    EXPECT_DOUBLE_EQ(clamp(0.8, v, 1.0), v);             // x at or below hi: lo
    EXPECT_DOUBLE_EQ(clamp(1.2, v, 1.0), 1.0 + v - 1.2); // between the bounds
    EXPECT_DOUBLE_EQ(clamp(2.0, v, 1.0), 1.0);           // x at or above lo: hi
}

// A jump from 0 to 1 closes 1/steps of the gap per step: within 0.001 after
// ceil(ln 1000 / -ln(1 - 1/steps)) steps, 688 for 100 and 757 for 110, and then it rests.
TEST(ParameterGlide, ClosesTheGapStepByStepAndRestsWithin0001)
{
    for (const auto& [steps, expected] : {std::pair{100.0, 688}, std::pair{110.0, 757}})
    {
        float smoothed = 0.0f;
        int moves = 0;
        while (glideToward(smoothed, 1.0f, steps))
            ASSERT_LT(++moves, 10000);
        EXPECT_EQ(moves, expected) << steps;
        EXPECT_EQ(moves, static_cast<int>(std::ceil(std::log(1000.0) / -std::log(1.0 - 1.0 / steps))));
        EXPECT_GT(smoothed, 0.999f);
        EXPECT_LT(smoothed, 1.0f);
        const float rested = smoothed;
        EXPECT_FALSE(glideToward(smoothed, 1.0f, steps));
        EXPECT_EQ(smoothed, rested);
    }
    // The first step from 0.2 toward 0.7 moves a hundredth of the gap.
    float smoothed = 0.2f;
    EXPECT_TRUE(glideToward(smoothed, 0.7f, 100.0));
    EXPECT_FLOAT_EQ(smoothed, 0.205f);
}

// An infinite target drags the value to infinity; the next finite target is taken at once
// rather than glided toward from a value that could never come back.
TEST(ParameterGlide, RecoversAtOnceFromANonFiniteValue)
{
    const float infinity = std::numeric_limits<float>::infinity();
    float smoothed = 0.5f;
    EXPECT_TRUE(glideToward(smoothed, infinity, 100.0));
    EXPECT_EQ(smoothed, infinity);
    EXPECT_TRUE(glideToward(smoothed, 0.25f, 100.0));
    EXPECT_EQ(smoothed, 0.25f);
    smoothed = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(glideToward(smoothed, 0.75f, 110.0));
    EXPECT_EQ(smoothed, 0.75f);
    // With no finite target to take, a NaN is left as it is.
    smoothed = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(glideToward(smoothed, infinity, 110.0));
    EXPECT_TRUE(std::isnan(smoothed));
}

TEST(DecayCoefficient, ClosesNinetyNinePercentInTheGivenTime)
{
    EXPECT_FLOAT_EQ(decayCoefficient(44100.0f, 0.01f), 0.98961174f);
    EXPECT_FLOAT_EQ(decayCoefficient(44100.0f, 0.2f), 0.99947798f);
    EXPECT_NEAR(std::pow(static_cast<double>(decayCoefficient(48000.0f, 0.5f)), 24000.0), 0.01, 1e-5);
}

TEST(Biquad, NeverDesignedIsSilent)
{
    Biquad b;
    for (double x : {1.0, -3.0, 0.5, 100.0})
        EXPECT_EQ(b.tick(x), 0.0);
}

TEST(Biquad, TickLimitsTheStoredOutputButKeepsTheInput)
{
    Biquad b;
    b.c0 = 12.5;
    EXPECT_EQ(b.tick(1.0), 10.0);
    EXPECT_EQ(b.y1, 10.0);
    EXPECT_EQ(b.x1, 1.0);
    EXPECT_EQ(b.tick(-1.0), -10.0);
    EXPECT_EQ(b.y2, 10.0);
    EXPECT_EQ(b.x2, 1.0);
}

TEST(Biquad, ZeroGainPeakAndShelvesPassTheSignal)
{
    std::mt19937 random(1);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (int kind : {Biquad::kLowShelf, Biquad::kPeaking, Biquad::kHighShelf})
    {
        Biquad b = section(kind, 1000.0, 0.0, 0.8);
        for (int j = 0; j < 1000; ++j)
        {
            const double x = uniform(random);
            ASSERT_NEAR(b.tick(x), x, 1e-12) << "kind " << kind;
        }
    }
}

TEST(Biquad, DesignsMatchTheirAnalyticResponse)
{
    struct Case
    {
        int kind;
        double gainDb, bandwidth, probeHz, expected;
    };
    const double f0 = 1000.0;
    for (const Case& c : {Case{Biquad::kLowPass, 0, 1, 0, 1}, Case{Biquad::kHighPass, 0, 1, 22050, 1},
                          Case{Biquad::kPeaking, 6, 1, f0, std::pow(10.0, 6.0 / 20.0)},
                          Case{Biquad::kLowShelf, -12, 1, 0, std::pow(10.0, -12.0 / 20.0)},
                          Case{Biquad::kHighShelf, 9, 1, 22050, std::pow(10.0, 9.0 / 20.0)},
                          Case{Biquad::kNotch, 0, 1, f0, 0}, Case{Biquad::kResonantLowPass, 0, 0.7071, 0, 1}})
        EXPECT_NEAR(magnitudeAt(section(c.kind, f0, c.gainDb, c.bandwidth), c.probeHz), c.expected, 1e-6)
            << "kind " << c.kind;

    // The band-pass peaks at its Q, sn / (2 alpha).
    const double w0 = f0 * 6.2831854820251465 / 44100.0;
    const double q = std::sin(w0) / (2.0 * std::sin(w0) * std::sinh(std::log(2.0) / 2.0 * w0 / std::sin(w0)));
    EXPECT_NEAR(magnitudeAt(section(Biquad::kBandPass, f0, 0, 1), f0), q, 1e-6);
}

// Designs hold the rate inside 11025..96000 Hz and the frequency inside 1 Hz .. 0.49 of it.
TEST(Biquad, DesignKeepsRateAndFrequencyInsideTheirWindows)
{
    struct Case
    {
        double frequency, rate, designedFrequency, designedRate;
    };
    const Case cases[] = {
        {1000.0, 44100.0, 1000.0, 44100.0},
        {1000.0, 0.0, 1000.0, 11025.0},
        {1000.0, 192000.0, 1000.0, 96000.0},
        {30000.0, 44100.0, 21609.0, 44100.0},
        {9000.0, 11025.0, 5402.25, 11025.0},
        {0.2, 48000.0, 1.0, 48000.0},
        // No rate of audio size: a huge one is designed for 96 kHz (the clamp alone would cancel it
        // to 0), a negative one or none for 11025 Hz.
        {1000.0, 1e30, 1000.0, 96000.0},
        {1000.0, 5e16, 1000.0, 96000.0},
        {1000.0, HUGE_VAL, 1000.0, 96000.0},
        {1000.0, -1e30, 1000.0, 11025.0},
        {1000.0, std::nan(""), 1000.0, 11025.0},
    };
    for (const Case& c : cases)
    {
        const Biquad b = section(Biquad::kPeaking, c.frequency, 6.0, 1.0, c.rate);
        EXPECT_DOUBLE_EQ(b.sampleRate, c.designedRate) << c.frequency << " Hz at " << c.rate;
        EXPECT_DOUBLE_EQ(b.frequency, c.designedFrequency) << c.frequency << " Hz at " << c.rate;
        EXPECT_NEAR(magnitudeAt(b, c.designedFrequency, c.designedRate), std::pow(10.0, 6.0 / 20.0), 1e-6);
    }
}

// The chains filled in a section and designed it; the helper must give the same coefficients.
TEST(Biquad, DesignHelperEqualsFillingInAndDesigning)
{
    for (double fs : {0.0, 20000.0, 44100.0, 96000.0, 176400.0, 192000.0})
        for (int kind : {Biquad::kLowShelf, Biquad::kPeaking, Biquad::kHighShelf, Biquad::kResonantLowPass})
        {
            const double rate = clamp(fs, 11025.0, 96000.0);
            Biquad filledIn;
            filledIn.kind = kind;
            filledIn.sampleRate = rate;
            filledIn.frequency = clamp(9000.0, 1.0, 0.49 * rate);
            filledIn.gainDb = -4.5;
            filledIn.bandwidth = static_cast<double>(0.8f);
            filledIn.design();
            const Biquad helped = section(kind, 9000.0, -4.5, static_cast<double>(0.8f), fs);
            const double expected[] = {filledIn.c0, filledIn.c1, filledIn.c2, filledIn.c3, filledIn.c4};
            const double actual[] = {helped.c0, helped.c1, helped.c2, helped.c3, helped.c4};
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(actual[i], expected[i]) << "kind " << kind << " at " << fs << ", c" << i;
        }
}

TEST(Biquad, RedesignKeepsTheHistory)
{
    Biquad b = section(Biquad::kPeaking, 500.0, 6.0, 1.0);
    for (int j = 0; j < 10; ++j)
        b.tick(std::sin(j * 0.3));
    const Biquad before = b;
    b.design(Biquad::kPeaking, 2000.0, 6.0, 1.0, 44100.0);
    EXPECT_NE(b.c0, before.c0);
    EXPECT_EQ(b.x1, before.x1);
    EXPECT_EQ(b.x2, before.x2);
    EXPECT_EQ(b.y1, before.y1);
    EXPECT_EQ(b.y2, before.y2);
}

// The chains' tunings were written as pi fc pre-multiplied in single precision; the helper
// must give the very same coefficients, at every rate the chains tune for.
TEST(FrequencyFactor, EqualsTheSinglePrecisionProductsItReplaces)
{
    struct Case
    {
        double hz;
        float piTimesHz;
    };
    const Case cases[] = {{40.0, 125.66371f}, {150.0, 471.23892f}, {300.0, 942.47784f},
                          {50.0, 157.07964f}, {1.5, 4.712389f},    {20.0, 62.831856f}};
    for (const Case& c : cases)
        for (double fs : {20000.0, 44100.0, 48000.0, 96000.0, 100000.0, 176400.0, 192000.0, 44100.0 / 64.0, 750.0})
            EXPECT_EQ(frequencyFactor(c.hz, fs),
                      static_cast<float>(2.0 * std::sin(static_cast<double>(c.piTimesHz) / fs)))
                << c.hz << " Hz at " << fs;
    // The input high-pass's corner follows Drive: the product was rounded from double.
    for (double d : {0.0, 0.246, 0.5, 0.692, 0.896, 1.0, 1.7})
    {
        const float u = static_cast<float>((60.0 * (d * d * d) + 40.0) * static_cast<double>(3.1415927f));
        EXPECT_EQ(frequencyFactor(40.0 + 60.0 * (d * d * d), 48000.0),
                  static_cast<float>(2.0 * std::sin(static_cast<double>(u) / 48000.0)))
            << d;
    }
    // The filter's own default, 1 kHz at 44.1 kHz.
    EXPECT_EQ(frequencyFactor(1000.0, 44100.0), StateVariableFilter().f);
    EXPECT_EQ(frequencyFactor(1000.0, 44100.0), 0.14235538f);
}

TEST(StateVariableFilter, ConstantInputSettlesInTheLowOutput)
{
    StateVariableFilter f;
    for (int j = 0; j < 20000; ++j)
        f.tick(0.5);
    EXPECT_NEAR(f.low, 0.5f, 1e-6);
    EXPECT_NEAR(f.high, 0.0f, 1e-6);
}

// |x| is above the state, yet the signed input is not: the step toward 0.5 takes the default
// release, 0.01^(1/8820) = 0.99947798, which gives 0.5 - 0.4 x 0.99947798 = 0.1002088 (the
// attack, 0.01^(1/441) = 0.98961174, would give 0.1041553). The same input with a positive
// sign attacks: 0.5 - 0.3997912 x 0.98961174 = 0.1043619.
TEST(EnvelopeFollower, NegativeInputAlwaysReleases)
{
    EnvelopeFollower e;
    e.state = 0.1f;
    e.tick(-0.5, 0.999f);
    EXPECT_NEAR(e.state, 0.1002088, 1e-7);
    e.tick(0.5, 0.999f);
    EXPECT_NEAR(e.state, 0.1043619, 1e-7);
}

TEST(EnvelopeFollower, StateStaysBetweenTinyAndTheCeiling)
{
    EnvelopeFollower e;
    for (int j = 0; j < 100000; ++j)
    {
        e.tick(0.0, 0.999f);
        ASSERT_GE(e.state, kTiny);
    }
    EXPECT_NEAR(e.state, kTiny, 1e-16);
    for (int j = 0; j < 10000; ++j)
    {
        e.tick(50.0, 0.3f);
        ASSERT_LE(e.state, 0.3f);
    }
    EXPECT_EQ(e.state, 0.3f);
}

// Within its knee a sample passes; beyond, u = |x| - knee bends to knee + u / (1 + u / (1 - knee)):
// for 10 at the knee 0.15, 0.15 + 9.85 / 12.588 = 0.932477; for -10 at the knee 0.71,
// -(0.71 + 9.29 / 33.0345) = -0.991221. Both stay inside +-1.
TEST(SoftClipper, KneesAndLimits)
{
    const SoftClipper clipper;
    struct Case
    {
        double x;
        float kneePositive, kneeNegative;
        double expected;
    };
    const Case cases[] = {{static_cast<double>(0.15f), 0.15f, 0.15f, static_cast<double>(0.15f)},
                          {-0.7, 0.85f, 0.71f, -0.7},
                          {10.0, 0.15f, 0.15f, 0.932477},
                          {-10.0, 0.85f, 0.71f, -0.991221}};
    for (const Case& c : cases)
    {
        const double clipped = clipper.clip(c.x, c.kneePositive, c.kneeNegative);
        EXPECT_NEAR(clipped, c.expected, 1e-6) << c.x;
        EXPECT_LT(std::fabs(clipped), 1.0) << c.x;
    }
    // Slope 1 at the knee on both sides.
    EXPECT_NEAR((clipper.clip(0.85 + 1e-7, 0.85f, 0.71f) - clipper.clip(0.85, 0.85f, 0.71f)) / 1e-7, 1.0, 1e-3);
    EXPECT_NEAR((clipper.clip(-0.71, 0.85f, 0.71f) - clipper.clip(-0.71 - 1e-7, 0.85f, 0.71f)) / 1e-7, 1.0, 1e-3);
}

// kTiny is the float nearest 1e-10, 0x1.b7cdfep-34; the offset starts there and alternates.
TEST(DenormalOffset, StartsAtTheFloatNearest1e10AndAlternates)
{
    EXPECT_EQ(kTiny, 0x1.b7cdfep-34f);
    DenormalOffset o;
    for (float expected : {0x1.b7cdfep-34f, -0x1.b7cdfep-34f, 0x1.b7cdfep-34f})
    {
        EXPECT_EQ(o.value, expected);
        o.flip();
    }
}
