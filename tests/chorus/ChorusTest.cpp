// The chorus as a host sees it: the LFO per host call, voices, mixing, the chain running through
// bypass, rates. The LFO's own steps are tested on the chain (tests/chains).
#include "PluginFixture.h"
#include "Signals.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace testing_support;

namespace
{
const int kModulationReading = kChorus.reading;

// One call of `frames` frames of silence.
void processSilence(Instance& fx, int frames)
{
    host::StereoBuffer in(static_cast<std::size_t>(frames)), out(static_cast<std::size_t>(frames));
    host::render(*fx.plugin, in, out, frames);
}

// Voice 0's LFO phase step per 64-frame block at 44100 Hz with the first program's Speed,
// 0.407: 0.5 + 14.5 s^2 Hz, at 44100 / 64 blocks per second.
constexpr double kFirstProgramLfoStep = (0.5 + 14.5 * 0.407 * 0.407) / (44100.0 / 64.0);
} // namespace

// The LFO steps once per block of at most 64 frames, so its rate follows the host's call size.
TEST(ChorusLfo, StepsOncePerBlockOfAtMost64Frames)
{
    struct Case
    {
        int hostBlock;
        int blocks; // in 40 host calls
    };
    for (const Case& c : {Case{100, 80}, Case{64, 40}})
    {
        Instance fx(kChorus);
        rendered(*fx.plugin, noise(static_cast<std::size_t>(c.hostBlock) * 40, 0.5f), c.hostBlock);
        EXPECT_NEAR(fx->getParameter(kModulationReading), c.blocks * kFirstProgramLfoStep, 1e-5) << c.hostBlock;
    }
}

namespace
{
// Depth 0 holds every voice at its base delay and Mix 1 makes the voices loud: after a resume
// and two seconds the LFO and delay smoothers have settled there.
void settleAtBaseDelays(Instance& fx, float modeValue)
{
    fx->setParameter(kDepth, 0.0f);
    fx->setParameter(kMix, 1.0f);
    fx->setParameter(kMode, modeValue);
    fx->resume();
    rendered(*fx.plugin, host::StereoBuffer(44100 * 2), 64);
}

// 0.5 on both inputs at frame 0, then silence.
host::StereoBuffer impulse(std::size_t frames)
{
    host::StereoBuffer input(frames);
    input.channel[0][0] = input.channel[1][0] = 0.5f;
    return input;
}

// What follows an impulse given to a settled instance.
host::StereoBuffer impulseResponse(float modeValue, std::size_t frames)
{
    Instance fx(kChorus);
    settleAtBaseDelays(fx, modeValue);
    return rendered(*fx.plugin, impulse(frames), 64);
}

// How sharply the response jumps at frame n: the filters around the voices only add smooth
// tails, an echo of the impulse is a spike.
double spike(const std::vector<float>& x, std::size_t n) { return std::fabs(x[n] - 0.5 * (x[n - 1] + x[n + 1])); }
} // namespace

// At 44100 Hz the base delays are 926.1, 1102.5, 661.5 and 1278.9 samples, each held at its
// line's size - 1: echoes at 926 (voice 0), 1102 (1), 661 (2) and 1278 (3).
TEST(ChorusVoices, EchoesComeFromTheModesVoicesOnTheirSides)
{
    struct Case
    {
        float mode;
        std::vector<std::size_t> left, right;
    };
    const Case cases[] = {
        {0.0f, {926}, {926}}, {0.33f, {926}, {926}}, {0.66f, {926}, {1102}}, {1.0f, {926, 661}, {1102, 1278}}};
    const std::size_t candidates[] = {661, 926, 1102, 1278};
    for (const Case& c : cases)
    {
        const host::StereoBuffer response = impulseResponse(c.mode, 1500);
        for (int side = 0; side < 2; ++side)
        {
            const std::vector<std::size_t>& expected = side == 0 ? c.left : c.right;
            for (std::size_t delay : candidates)
            {
                const bool heard = std::find(expected.begin(), expected.end(), delay) != expected.end();
                const double height = spike(response.channel[side], delay);
                if (heard)
                    EXPECT_GT(height, 0.1) << "mode " << c.mode << " side " << side << " delay " << delay;
                else
                    EXPECT_LT(height, 1e-6) << "mode " << c.mode << " side " << side << " delay " << delay;
            }
        }
        // One voice feeds both sides alike; two or four voices make the sides differ.
        if (c.mode < 0.66f)
            EXPECT_EQ(response.channel[0], response.channel[1]) << c.mode;
        else
            EXPECT_NE(response.channel[0], response.channel[1]) << c.mode;
    }
}

// Voices 0 and 1 recirculate through their low-pass (a second echo one delay plus one sample
// later); voices 2 and 3 have no designed feedback filter, so theirs stays silent.
TEST(ChorusVoices, OnlyTheFirstTwoVoicesRecirculate)
{
    const host::StereoBuffer response = impulseResponse(1.0f, 2700);
    EXPECT_GT(spike(response.channel[0], 2 * 926 + 1), 1e-3);
    EXPECT_GT(spike(response.channel[1], 2 * 1102 + 1), 1e-3);
    for (std::size_t n = 2 * 661 - 2; n <= 2 * 661 + 3; ++n)
        EXPECT_LT(spike(response.channel[0], n), 1e-6) << n;
    for (std::size_t n = 2 * 1278 - 2; n <= 2 * 1278 + 3; ++n)
        EXPECT_LT(spike(response.channel[1], n), 1e-6) << n;
}

// Leaving mode 4 freezes voices 1 to 3 with their line and LFO; coming back resumes them where
// they were, so voice 3's echo arrives late by exactly the frozen time.
TEST(ChorusVoices, FrozenVoicesResumeWhereTheyStopped)
{
    Instance fx(kChorus);
    settleAtBaseDelays(fx, 1.0f);

    const std::size_t beforeFreeze = 64 * 18; // voice 1's echo (1102) is out, voice 3's (1278) not yet
    const std::size_t frozen = 64 * 50;
    const host::StereoBuffer first = rendered(*fx.plugin, impulse(beforeFreeze), 64);
    fx->setParameter(kMode, 0.0f);
    const host::StereoBuffer during = rendered(*fx.plugin, host::StereoBuffer(frozen), 64);
    fx->setParameter(kMode, 1.0f);
    const host::StereoBuffer after = rendered(*fx.plugin, host::StereoBuffer(1000), 64);

    EXPECT_GT(spike(first.channel[1], 1102), 0.1);
    EXPECT_LT(spike(during.channel[1], 1278 - beforeFreeze), 1e-6);
    EXPECT_GT(spike(after.channel[1], 1278 - beforeFreeze), 0.1);
}

// A suspend clears the feedback gains after applying any parameter change made before it;
// without a resume only a gliding parameter (whose mode set-up restores them) brings the
// recirculation back.
TEST(ChorusVoices, SuspendWithoutResumeSilencesFeedbackUntilAGlide)
{
    struct Case
    {
        float mixBeforeSuspend;
        bool recirculates;
    };
    for (const Case c : {Case{1.0f, false}, Case{0.9f, true}})
    {
        Instance fx(kChorus);
        settleAtBaseDelays(fx, 0.0f);
        fx->setParameter(kMix, c.mixBeforeSuspend);
        fx->suspend();
        const host::StereoBuffer response = rendered(*fx.plugin, impulse(2000), 64);
        EXPECT_GT(spike(response.channel[0], 926), 0.1) << c.mixBeforeSuspend;
        if (c.recirculates)
            EXPECT_GT(spike(response.channel[0], 2 * 926 + 1), 1e-3);
        else
            EXPECT_LT(spike(response.channel[0], 2 * 926 + 1), 1e-6);
    }
}

// With the smoothed Mix at 0 the shelves are flat and the wet path silent: the output is the
// output clipper applied to 0.975 x the input.
TEST(ChorusMix, ZeroMixIsTheScaledAndClippedDryPath)
{
    struct Case
    {
        float in;
        float out;
    };
    const Case cases[] = {{1.0f, 0.918182f}, {-1.0f, -0.848468f}, {0.5f, 0.4875f}, {-0.5f, -0.4875f},
                          {0.87f, 0.84825f}, {-0.72f, -0.702f},   {0.0f, 0.0f},    {3.0f, 0.989888f}};
    Instance fx(kChorus);
    fx->setParameter(kMix, 0.0f);
    fx->resume();
    host::StereoBuffer input(64 * std::size(cases));
    for (std::size_t n = 0; n < input.frames(); ++n)
        input.channel[0][n] = input.channel[1][n] = cases[n / 64].in;
    const host::StereoBuffer output = rendered(*fx.plugin, input, 64);
    for (std::size_t n = 0; n < input.frames(); ++n)
        for (int c = 0; c < 2; ++c)
            ASSERT_NEAR(output.channel[c][n], cases[n / 64].out, 2e-6) << cases[n / 64].in;
}

// Bypass only chooses what is output: filters, voices and LFOs keep running, so switching on
// again continues exactly as if the effect had never been bypassed.
TEST(ChorusBypass, KeepsTheChainRunning)
{
    const host::StereoBuffer input = noise(44100, 0.5f);
    Instance always(kChorus);
    Instance bypassed(kChorus);
    bypassed->setParameter(kChorusOnOff, 0.0f);
    const std::size_t half = 64 * 300;
    host::StereoBuffer a(input.frames()), b(input.frames());
    for (std::size_t start = 0; start < input.frames(); start += 64)
    {
        if (start == half)
            bypassed->setParameter(kChorusOnOff, 1.0f);
        const VstInt32 n = static_cast<VstInt32>(std::min<std::size_t>(64, input.frames() - start));
        always->processReplacing(input.at(start), a.at(start), n);
        bypassed->processReplacing(input.at(start), b.at(start), n);
    }
    for (int c = 0; c < 2; ++c)
        EXPECT_TRUE(std::equal(a.channel[c].begin() + half, a.channel[c].end(), b.channel[c].begin() + half)) << c;
    EXPECT_EQ(always->getParameter(kModulationReading), bypassed->getParameter(kModulationReading));
}

// Every resume re-sizes the delay lines for its rate; a lower rate after a higher one leaves
// the delay smoothers far beyond the new line, which must still never be read outside.
TEST(ChorusRates, ResumesAtChangingRatesStayFiniteAndBounded)
{
    Instance fx(kChorus);
    fx->setProgram(9); // four voices, deep modulation
    for (float rate : {192000.0f, 22050.0f, 96000.0f, 44100.0f})
    {
        fx->setSampleRate(rate);
        fx->resume();
        EXPECT_TRUE(allFiniteWithin(rendered(*fx.plugin, noise(static_cast<std::size_t>(rate), 1.0f), 512), 1.0f))
            << rate;
    }
}

// Large host blocks let the delay smoothers overshoot the line (they start from 0 after every
// reset); the read position is folded back into it.
TEST(ChorusRates, FactoryProgramsInLargeHostBlocksStayFiniteAndBounded)
{
    for (VstInt32 program = 0; program < kNumPrograms; ++program)
    {
        Instance fx(kChorus);
        fx->setProgram(program);
        fx->resume();
        EXPECT_TRUE(allFiniteWithin(rendered(*fx.plugin, noise(44100 * 3, 1.0f, 7), 512), 1.0f)) << program;
    }
}

TEST(ChorusRates, RatesOutsideTheWindowFallBackTo44100)
{
    for (float rate : {0.0f, 19999.0f, 250000.0f, NAN, INFINITY, -INFINITY})
    {
        Instance fx(kChorus);
        fx->setSampleRate(rate);
        fx->resume();
        processSilence(fx, 64);
        EXPECT_NEAR(fx->getParameter(kModulationReading), kFirstProgramLfoStep, 1e-6) << rate;
        EXPECT_TRUE(allFiniteWithin(rendered(*fx.plugin, noise(44100, 1.0f), 256), 1.0f)) << rate;
    }
}
