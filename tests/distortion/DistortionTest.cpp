// The distortion as a host sees it: levels, the meter and the sample-rate fall-backs.
#include "PluginFixture.h"
#include "Signals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace testing_support;

namespace
{
constexpr int kClean = 0;
constexpr int kBritishHiGain = 3;
constexpr int kRazorSharpLead = 4;
const int kMeter = kDistortion.reading;
const double kPi = std::acos(-1.0);

// Both channels carry the same sine. dbfs sets its peak, not its RMS: -20 gives an amplitude of
// 0.1.
host::StereoBuffer sine(std::size_t frames, double dbfs, double hz = 1000.0, double rate = 44100.0)
{
    host::StereoBuffer b(frames);
    const double amplitude = std::pow(10.0, dbfs / 20.0);
    for (std::size_t j = 0; j < frames; ++j)
        b.channel[0][j] = b.channel[1][j] = static_cast<float>(amplitude * std::sin(2.0 * kPi * hz * j / rate));
    return b;
}

// Level of x from sample from to the end, as ten times the log of the mean square. A sine of
// amplitude 0.1 has a mean square of 0.005 and reads about -23 dB. from must be below x.size(), or
// the division is by zero; an all-zero stretch gives minus infinity.
double rmsDb(const std::vector<float>& x, std::size_t from)
{
    double sum = 0.0;
    for (std::size_t j = from; j < x.size(); ++j)
        sum += static_cast<double>(x[j]) * x[j];
    return 10.0 * std::log10(sum / static_cast<double>(x.size() - from));
}

// A preset with its smoothed values already on the targets.
void selectSettled(Instance& fx, int program)
{
    fx->setProgram(program);
    // Comes after setProgram so that the smoothed values land on the new preset's targets, not on
    // the previous ones.
    fx->resume();
}
} // namespace

// One preset, the peak level of the sine fed to it, and the open interval its gain in dB must fall
// in.
struct LevelCase
{
    int program;
    double inputDb;
    double minGainDb, maxGainDb;
};

class DistortionLevel : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P(DistortionLevel, SineComesOutAtTheExpectedLevelAndNeverAboveOne)
{
    const LevelCase c = GetParam();
    Instance fx(kDistortion);
    selectSettled(fx, c.program);
    const host::StereoBuffer in = sine(44100, c.inputDb);
    const host::StereoBuffer out = rendered(*fx.plugin, in, 512);
    for (int ch = 0; ch < 2; ++ch)
    {
        // Only the second half second is measured, which keeps the start-up out of the figure. Its
        // 22050 samples hold exactly 500 cycles of 1000 Hz, so no partial cycle skews the RMS.
        const double gain = rmsDb(out.channel[ch], 22050) - rmsDb(in.channel[ch], 22050);
        EXPECT_GT(gain, c.minGainDb) << "channel " << ch;
        EXPECT_LT(gain, c.maxGainDb) << "channel " << ch;
        // The ceiling is checked from the first sample, including the half the gain leaves out.
        // ASSERT ends the test at the first sample above it instead of reporting thousands.
        for (float s : out.channel[ch])
            ASSERT_LE(std::fabs(s), 1.0f);
    }
}

// An upper bound of 1000 dB leaves the lead preset with a lower bound only: a quiet sine must gain
// more than 20 dB.
INSTANTIATE_TEST_SUITE_P(Presets, DistortionLevel,
                         ::testing::Values(LevelCase{kClean, -20.0, -2.0, 2.0},
                                           LevelCase{kRazorSharpLead, -40.0, 20.0, 1000.0}));

class DistortionMeter : public ::testing::TestWithParam<int>
{
};

TEST_P(DistortionMeter, SettlesOnSilenceAtTheDriveBias)
{
    Instance fx(kDistortion);
    selectSettled(fx, GetParam());
    // Loud input first: the meter must stay below its ceiling and then fall back.
    const host::StereoBuffer loud = noise(44100, 1.0f);
    rendered(*fx.plugin, loud, 1024);
    EXPECT_LE(fx->getParameter(kMeter), 0.999f);
    // Eight seconds at 44100 give the meter time to fall from the loud passage.
    rendered(*fx.plugin, host::StereoBuffer(44100 * 8), 1024);
    const double d = fx->getParameter(kDrive);
    // A Drive of 0.5 gives 1 / 2 = 0.5 and a Drive of 1 gives 2 / 3. At 0 the formula would give
    // 0, but the meter rests at 1e-10.
    const double expected = d == 0.0 ? 1e-10 : 2.0 * d / (2.0 * d + 1.0);
    // Silence still carries the offsets, a few times 1e-10 at the meter's input.
    EXPECT_NEAR(fx->getParameter(kMeter), expected, std::max(expected * 1e-3, 1e-8));
    // With Drive at 0 the tolerance above is a hundred times the expected value and would let a
    // reading of 0 pass, so the floor is checked by itself. It is cast because the reading is a
    // float, and the nearest float to 1e-10 need not equal the double.
    EXPECT_GE(fx->getParameter(kMeter), static_cast<float>(1e-10));
}

INSTANTIATE_TEST_SUITE_P(Presets, DistortionMeter, ::testing::Values(kClean, kBritishHiGain, kRazorSharpLead));

struct RateCase
{
    float rate;
    // Whether the instance sounds as at 44100 after one resume, and after a second one that
    // sees the rate the first left stored.
    bool as44100AfterOne, as44100AfterTwo;
};

class DistortionSampleRate : public ::testing::TestWithParam<RateCase>
{
};

TEST_P(DistortionSampleRate, OutOfWindowRatesFallBackTo44100AndStayStored)
{
    const RateCase c = GetParam();
    const host::StereoBuffer in = noise(44100 / 2, 0.5f, 11);
    Instance reference(kDistortion);
    selectSettled(reference, kBritishHiGain);
    const host::StereoBuffer expected = rendered(*reference.plugin, in, 512);

    for (int resumes : {1, 2})
    {
        // Each count of resumes gets a fresh instance, because a resume can change the stored rate
        // that the next one sees.
        Instance fx(kDistortion);
        fx->setProgram(kBritishHiGain);
        fx->setSampleRate(c.rate);
        for (int i = 0; i < resumes; ++i)
            fx->resume();
        const host::StereoBuffer out = rendered(*fx.plugin, in, 512);
        // Exact comparison, with no tolerance: both channels must equal the reference for true,
        // and one differing sample in either makes it false. At 150000 the first resume must give
        // false and the second true.
        const bool same = out.channel[0] == expected.channel[0] && out.channel[1] == expected.channel[1];
        EXPECT_EQ(same, resumes == 1 ? c.as44100AfterOne : c.as44100AfterTwo) << c.rate << " resumes " << resumes;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, DistortionSampleRate,
                         ::testing::Values(RateCase{std::numeric_limits<float>::quiet_NaN(), true, true},
                                           RateCase{std::numeric_limits<float>::infinity(), true, true},
                                           RateCase{0.0f, true, true}, RateCase{19999.0f, true, true},
                                           RateCase{200000.0f, true, true},
                                           // Resume takes these; the mapping works at 44100 and stores it.
                                           RateCase{150000.0f, false, true}, RateCase{192000.0f, false, true},
                                           RateCase{96000.0f, false, false}));

TEST(DistortionSampleRate, UnusableRateSetWithoutResumeStillGivesFiniteOutput)
{
    const host::StereoBuffer in = noise(4096, 0.5f, 13);
    for (float rate : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f})
    {
        Instance fx(kDistortion);
        selectSettled(fx, kBritishHiGain);
        // Set after the resume inside selectSettled and followed by no other, so processing meets
        // the rate without resume having checked it. 1e30 is finite, so a test for NaN and
        // infinity alone would not catch it.
        fx->setSampleRate(rate);
        const host::StereoBuffer out = rendered(*fx.plugin, in, 256);
        for (int ch = 0; ch < 2; ++ch)
            for (float s : out.channel[ch])
                ASSERT_TRUE(std::isfinite(s)) << rate;
    }
}
