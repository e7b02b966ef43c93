/*
 * Runs stereo audio through a distortion chain in blocks of at most 64 frames, with settings that
 * glide instead of jumping. Setters write only targets; processBlock moves smoothed toward them
 * and redesigns the filters from smoothed, while resume copies the targets across at once. Both
 * channels pass through each stage in wetBuffer, and dryBuffer keeps the input for bypass. The
 * drive stage's envelope followers later steer the bass peak, so the stage order matters.
 */
#include "ReferenceDistortion.h"

#include <algorithm>

namespace reference
{
namespace
{
// Freq Low  Freq High  Drive  On/Off
const double kFactory[10][ReferenceDistortion::kNumParams] = {
    {0.637, 0.934, 0.0, 1.0}, {0.5, 0.785, 0.246, 1.0},   {0.654, 0.452, 0.692, 1.0}, {0.719, 0.263, 0.896, 1.0},
    {0.321, 0.598, 1.0, 1.0}, {0.824, 0.812, 0.247, 1.0}, {0.711, 0.432, 0.503, 1.0}, {0.842, 0.144, 0.782, 1.0},
    {0.725, 1.0, 0.73, 1.0},  {0.088, 1.0, 0.896, 1.0},
};

// design comes last because it works from the fields set here. The frequency is held below half
// the sample rate: at 44100 the ceiling is 21609.
void setUp(Biquad& b, int kind, double sampleRate, double frequency, double gainDb, double bandwidth)
{
    b.kind = kind;
    b.sampleRate = sampleRate;
    b.frequency = clamp(frequency, 1.0, 0.49 * sampleRate);
    b.gainDb = gainDb;
    b.bandwidth = bandwidth;
    b.design();
}
} // namespace

// setProgram fills only the targets, so its coefficients still come from zeroed smoothed values.
// The resume after it copies the targets and designs again; without it the first blocks would
// glide up from zero.
ReferenceDistortion::ReferenceDistortion()
{
    std::fill(&dryBuffer[0][0], &dryBuffer[0][0] + 128, kTiny);
    std::fill(&wetBuffer[0][0], &wetBuffer[0][0] + 128, kTiny);
    suspend();
    setProgram(0);
    resume();
}

// A new target is not audible yet, since the coefficients are computed from smoothed. An index
// that matches neither branch, such as kRefreshRequest, just recomputes them. setProgram never
// sends kDumpRequest, so the mutual calls end.
void ReferenceDistortion::setParameter(int index, float value)
{
    if (index >= 0 && index < kNumParams)
        targets[index] = value;
    else if (index == kDumpRequest && value == 1.0f)
        setProgram(program); // the dump ends by reselecting the current program
    updateCoefficients();
}

void ReferenceDistortion::setProgram(int p)
{
    if (p < 0 || p > 9)
        return;
    program = p;
    for (int i = 0; i < kNumParams; ++i)
        setParameter(i, static_cast<float>(kFactory[p][i]));
    setParameter(kRefreshRequest, 1.0f);
}

void ReferenceDistortion::updateCoefficients()
{
    if (!rateInside(sampleRate, 20000.0f, 100000.0f))
        sampleRate = 44100.0f;
    const float fs = sampleRate;
    const double r = clamp(fs, 11025.0, 96000.0);
    const double fl = smoothed[0], fh = smoothed[1], d = smoothed[2];

    // The float casts fix where rounding happens, so widening them would change the low bits of
    // the output. With program 0 settled (fl 0.637, fh 0.934, d 0), g1 is about -10.17, g2 -1.46,
    // g3 -1.19 and g4 -4.19 dB.
    const float g1 = static_cast<float>(17.0 * fl - 21.0);
    const float g2 = static_cast<float>((3.0 - 7.0 * fl) + 4.0 * d * fl);
    const float g3 = static_cast<float>(-18.0 * (1.0 - fh) - 12.0 * d);
    const float g4 = static_cast<float>(18.0 * fh - 21.0 - 6.0 * d);
    const float u = static_cast<float>((60.0 * d * d * d + 40.0) * static_cast<double>(3.1415927f));

    for (int c = 0; c < 2; ++c)
    {
        inputHighPass[c].tune(u, fs);
        inputHighPass[c].output = StateVariableFilter::kHigh;
        setUp(preLowShelf[c], 3, r, 150.0 + 100.0 * (1.0 - fh), g1, static_cast<double>(0.8f));
        setUp(toneLowShelf[c], 3, r, 180.0, g2, 1.0);
        setUp(toneMidPeak[c], 4, r, 1500.0 + 1000.0 * (1.0 - fh), 1.2 * (1.0 - fh) + 7.5 * d * d,
              static_cast<double>(2.1f));
        setUp(preHighShelf[c], 5, r, 2100.0 + 2000.0 * fh, g3,
              static_cast<double>(0.7f) + static_cast<double>(1.5f) * (1.0 - fh));
        setUp(toneHighShelf[c], 5, r, 6500.0, g4, static_cast<double>(1.9f));
    }

    leveler.envelope.attack = decayCoefficient(fs, 0.015000001f);
    leveler.envelope.release = decayCoefficient(fs, 0.15f);
    // These steps use the leveler's own rate of 44.1 and not fs, giving about 0.00337 and 0.000252
    // per sample.
    leveler.attackStep = static_cast<float>(1.0 / (static_cast<double>(leveler.rate) * 6.7307696f));
    leveler.releaseStep = static_cast<float>(1.0 / (static_cast<double>(leveler.rate) * 90.0f));
    leveler.ratio = 10.0f;
    // More drive lowers the threshold from 1 at d 0 to about 0.112 at d 1, while driveGain below
    // climbs from 1 to 1000.
    leveler.threshold = static_cast<float>(std::pow(10.0, -0.95 * d));
    driveGain = static_cast<float>(std::pow(10.0, 3.0 * d));
}

// Restarts with no glide pending. The leveler's gain and the sign of o carry over from earlier
// processing.
void ReferenceDistortion::resume()
{
    if (!rateInside(sampleRate, 20000.0f, 192000.0f))
        sampleRate = 44100.0f;
    const float fs = sampleRate;
    std::fill(&dryBuffer[0][0], &dryBuffer[0][0] + 128, kTiny);
    std::fill(&wetBuffer[0][0], &wetBuffer[0][0] + 128, kTiny);
    std::copy(targets, targets + kNumParams, smoothed);

    for (int c = 0; c < 2; ++c)
    {
        postHighPass[c].tune(125.66371f, fs);
        postHighPass[c].output = StateVariableFilter::kHigh;
        driveFollower[c].attack = decayCoefficient(fs, 0.030000001f);
        driveFollower[c].release = decayCoefficient(fs, 0.5f);
    }
    leveler.highPass.tune(471.23892f, fs);
    leveler.highPass.output = StateVariableFilter::kHigh;
    leveler.lowPass.tune(942.47784f, fs);
    leveler.lowPass.output = StateVariableFilter::kLow;

    // The meter follower ticks once per block, so its times are based on fs / 64, about 689 at
    // 44100. Its state is not cleared: it takes one step toward kTiny and is then held between
    // kTiny and 0.999.
    const float blockRate = static_cast<float>(fs * 0.015625);
    meterFollower.attack = decayCoefficient(blockRate, 0.05f);
    meterFollower.release = decayCoefficient(blockRate, 0.75000006f);
    const double coefficient = meterFollower.state < kTiny ? meterFollower.attack : meterFollower.release;
    meterFollower.state = static_cast<float>(kTiny + (meterFollower.state - static_cast<double>(kTiny)) * coefficient);
    meterFollower.state = static_cast<float>(clamp(meterFollower.state, kTiny, 0.999f));

    updateCoefficients();
}

// A call of 150 frames becomes blocks of 64, 64 and 22. Zero or negative counts never enter the
// loop, so no state changes.
void ReferenceDistortion::process(float* const in[2], float* const out[2], int frames, bool replacing)
{
    for (int start = 0; start < frames; start += 64)
    {
        const int n = std::min(frames - start, 64);
        const float* inputs[2] = {in[0] + start, in[1] + start};
        float* outputs[2] = {out[0] + start, out[1] + start};
        processBlock(inputs, outputs, n, replacing);
    }
}

void ReferenceDistortion::processBlock(const float* const in[2], float* const out[2], int n, bool replacing)
{
    bool moved = false;
    for (int i = 0; i < kNumParams; ++i)
    {
        // Each block covers a hundredth of the remaining distance whatever its length, so short
        // host calls glide faster per frame. Moving from 0 to 1 takes roughly 690 blocks, then
        // stops within 0.001 of the target; only resume makes the two equal.
        if (std::fabs(static_cast<double>(smoothed[i]) - targets[i]) > 0.001)
        {
            smoothed[i] = static_cast<float>(smoothed[i] + (static_cast<double>(targets[i]) - smoothed[i]) / 100.0);
            moved = true;
        }
    }
    if (moved)
        updateCoefficients();

    const double fl = smoothed[0], d = smoothed[2];

    // Both inputs are copied before any output is written, so the host may pass the same buffers
    // for in and out.
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < n; ++j)
            dryBuffer[c][j] = static_cast<float>(static_cast<double>(in[c][j]) + o);

    for (int c = 0; c < 2; ++c)
    {
        for (int j = 0; j < n; ++j)
            wetBuffer[c][j] = inputHighPass[c].tick(static_cast<double>(dryBuffer[c][j]) + o);
        for (int j = 0; j < n; ++j)
            wetBuffer[c][j] = static_cast<float>(preLowShelf[c].tick(wetBuffer[c][j]));
        for (int j = 0; j < n; ++j)
            wetBuffer[c][j] = static_cast<float>(preHighShelf[c].tick(wetBuffer[c][j]));
    }

    // Drive: the follower's offset makes the clipper treat the half-waves differently.
    const double k = 1.0 / (2.5 * d * d + 6.5 * d + 0.9);
    // k makes up for the drive gain: about 1.11 at d 0 and 0.101 at d 1. The high-pass after the
    // clipper takes out the constant part that the envelope offset adds.
    for (int c = 0; c < 2; ++c)
    {
        for (int j = 0; j < n; ++j)
        {
            const double x = wetBuffer[c][j];
            const double env = driveFollower[c].tick(x + kTiny, 0.999f);
            double y = driveGain * (x + 0.05 * env);
            y = driveClipper[c].clip(y, 0.15f, 0.15f);
            wetBuffer[c][j] = postHighPass[c].tick(y * k + o);
        }
    }

    // One gain serves both channels, so both must have finished the drive stage first.
    for (int j = 0; j < n; ++j)
        leveler.tick(wetBuffer[0][j], wetBuffer[1][j], o);

    const double r = clamp(sampleRate, 11025.0, 96000.0);
    for (int c = 0; c < 2; ++c)
    {
        // The follower's value at the end of the block sets the boost for the whole block, hence a
        // redesign even when no parameter moved. With fl 0.5, d 0 and e 0.2 the gain is 14.4 / 2.4
        // = 6 dB.
        const double e = driveFollower[c].state;
        setUp(bassPeak[c], 4, r, 110.0, 8.0 * 18.0 * fl * e / (1.0 + 7.0 * e) + 6.0 * d * d, static_cast<double>(1.4f));
        for (int j = 0; j < n; ++j)
            wetBuffer[c][j] = static_cast<float>(bassPeak[c].tick(static_cast<double>(wetBuffer[c][j]) + o));
    }

    for (int c = 0; c < 2; ++c)
    {
        for (int j = 0; j < n; ++j)
            wetBuffer[c][j] =
                static_cast<float>(toneHighShelf[c].tick(toneMidPeak[c].tick(toneLowShelf[c].tick(wetBuffer[c][j]))));
        for (int j = 0; j < n; ++j)
            wetBuffer[c][j] = static_cast<float>(outputClipper[c].clip(wetBuffer[c][j], 0.85f, 0.71f));
    }

    // The meter samples just the first frame of each block, plus a drive term that reaches 2/3 at
    // d 1.
    const double level =
        clamp(static_cast<double>(wetBuffer[0][0]) + wetBuffer[1][0] + 2.0 * d / (2.0 * d + 1.0), -1.0, 1.0);
    meterFollower.tick(level, 0.999f);

    // Bypass reads the target, so it switches at a block boundary without gliding, and only for
    // exactly 0. The wet chain has still run, which keeps its filters and followers current.
    const bool bypass = targets[kOnOff] == 0.0f;
    for (int c = 0; c < 2; ++c)
    {
        const float* source = bypass ? dryBuffer[c] : wetBuffer[c];
        for (int j = 0; j < n; ++j)
            out[c][j] = replacing ? source[j] : out[c][j] + source[j];
    }
    // Flipping the sign each block keeps the offset from building up as a constant level.
    o = -o;
}

// Feeds the filtered envelope of the channel mean into a gain computer. With threshold 0.5, ratio
// 10 and ev 0.6, v is 0.51; at gain 1 err is 0.09, so the gain falls by attackStep times 0.3175.
// Otherwise it creeps back toward 1. The clamp stops it from dropping below v.
void ReferenceDistortion::Leveler::tick(float& left, float& right, float o)
{
    const double m = (static_cast<double>(left) + right) * 0.5 + o;
    const double s = highPass.tick(m);
    const double env = envelope.tick(s, 0.999f);
    const double ev = lowPass.tick(env);
    const double t = threshold;
    const double v = ev <= t ? ev : t + (ev - t) / ratio;
    const double err = ev * gain - v;
    if (err > 0)
        gain = static_cast<float>(gain - static_cast<double>(attackStep) * gain * gain * (0.25 + 0.75 * err));
    else
        gain = static_cast<float>(gain + static_cast<double>(releaseStep) * (1.0 - gain));
    gain = static_cast<float>(clamp(gain, v, 1.0));
    left = static_cast<float>(static_cast<double>(left) * gain);
    right = static_cast<float>(static_cast<double>(right) * gain);
}
} // namespace reference
