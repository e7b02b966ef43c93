/*
 * Renders the chorus in blocks of at most 64 samples: each channel is filtered, the sum of both
 * feeds one, two or four modulated delay voices, and their clipped output is mixed with the dry
 * signal. Parameter calls store targets; processBlock glides the smoothed values towards them and
 * rebuilds the LFO and shelf settings derived from them. Programs go through setParameter, so both
 * share one path. The delay lines get their size in resume(), which has to come before any audio;
 * the constructor ends with it.
 */
#include "ReferenceChorus.h"

#include <algorithm>

namespace reference
{
namespace
{
// Speed  Depth  Mix  Mode  On/Off
const double kFactory[10][ReferenceChorus::kNumParams] = {
    {0.407, 0.283, 0.489, 0.0, 1.0},  {0.159, 0.258, 0.628, 0.66, 1.0}, {0.436, 0.202, 0.559, 0.0, 1.0},
    {0.699, 0.281, 0.451, 0.66, 1.0}, {0.333, 0.206, 0.728, 1.0, 1.0},  {0.197, 0.224, 0.774, 0.33, 1.0},
    {0.247, 0.378, 0.61, 1.0, 1.0},   {0.819, 0.807, 0.831, 0.0, 1.0},  {0.85, 0.226, 0.912, 0.66, 1.0},
    {0.653, 0.637, 0.868, 1.0, 1.0},
};

// One row per mode: the voice count, then corner in Hz and gain in dB for the input shelf and the
// output shelf. The output gain is the value at full mix and scales down with it.
struct ModeRow
{
    int voices;
    double inputFrequency, inputGain, outputFrequency, outputGainPerMix;
};
const ModeRow kModes[4] = {
    {1, 100.0, -3.0, 85.0, 7.5},
    {1, 430.0, -16.0, 320.0, 4.5},
    {2, 100.0, -4.5, 80.0, 7.5},
    {4, 430.0, -14.0, 280.0, 5.0},
};

// Longest delay of each voice in seconds; 0.021 at 44100 Hz is about 926 samples. The unequal
// delays and rate factors keep the voices from moving together.
const float kBaseDelayFactor[4] = {0.021f, 0.025f, 0.015f, 0.029f};
const double kRateFactor[4] = {1.0, 1.17, 0.85, 1.1};

// Low shelf whose corner is held between 1 Hz and 0.49 of the rate, the range in which design()
// stays finite. Only coefficients change, so it can be called between blocks of running audio.
void setUpShelf(Biquad& b, double sampleRate, double frequency, double gainDb)
{
    b.kind = 3;
    b.sampleRate = sampleRate;
    b.frequency = clamp(frequency, 1.0, 0.49 * sampleRate);
    b.gainDb = gainDb;
    b.bandwidth = static_cast<double>(0.8f);
    b.design();
}
} // namespace

ReferenceChorus::ReferenceChorus()
{
    // setProgram fills the targets, and resume() then copies them to the smoothed values, so the
    // first block starts on program 0 without a glide.
    suspend();
    setProgram(0);
    for (Voice& v : voices)
        v.reset();
    for (Lfo& l : lfos)
        l.reset();
    resume();
}

// Real parameters are stored as given, without a range check. updateMode() runs on every call,
// also for an index that is no real parameter.
void ReferenceChorus::setParameter(int index, float value)
{
    if (index >= 0 && index < kNumParams)
        targets[index] = value;
    if (index == kSpeed || index == kDepth)
        updateLfo();
    // The mode switches at once and its target snaps to the step: 0.7 selects mode 3 and is stored
    // as 0.66. The program table's 0.33 rounds to exactly 0.33f and so selects mode 2.
    if (index == kMode)
    {
        if (value < 0.33f)
            targets[kMode] = 0.0f, mode = 1;
        else if (value < 0.66f)
            targets[kMode] = 0.33f, mode = 2;
        else if (value < 1.0f)
            targets[kMode] = 0.66f, mode = 3;
        else
            targets[kMode] = 1.0f, mode = 4;
    }
    if (index == kDumpRequest && value == 1.0f)
        setProgram(program); // the dump ends by reselecting the current program
    updateMode();
}

// A number outside 0..9 leaves the current program and its parameters as they are.
void ReferenceChorus::setProgram(int p)
{
    if (p < 0 || p > 9)
        return;
    program = p;
    for (int i = 0; i < kNumParams; ++i)
        setParameter(i, static_cast<float>(kFactory[p][i]));
    setParameter(kRefreshRequest, 1.0f);
}

// Speed is read from its target and acts at once, while depth is read smoothed and arrives through
// the glide in processBlock.
void ReferenceChorus::updateLfo()
{
    // This window is narrower than the one in resume() and writes to the member. At 192000 Hz the
    // lines are sized for that rate, then LFOs and shelves run on 44100.
    if (!rateInside(sampleRate, 20000.0f, 100000.0f))
        sampleRate = 44100.0f;
    const double s = clamp(targets[kSpeed], 0.1, 0.9);
    // Ramps per second, not full cycles: speed 0.5 gives 0.5 + 14.5 * 0.25 = 4.125. Divided by
    // 689.06 blocks per second at 44100 Hz, that is about 0.006 of phase per block.
    const double rate = 0.5 + 14.5 * s * s;
    const double blockRate = sampleRate * 0.015625;
    const double depth = smoothed[kDepth];
    for (int k = 0; k < 4; ++k)
    {
        const float increment = static_cast<float>(rate * kRateFactor[k] / blockRate);
        lfos[k].increment = increment < kTiny ? kTiny : increment;
        lfos[k].scale = static_cast<float>(depth);
        // With this offset the LFO spans 1 - depth to 1, so a depth of 0.25 moves the delay
        // between 75% and 100% of its base.
        lfos[k].offset = static_cast<float>(1.0 - depth);
        lfos[k].smoother.f = static_cast<float>(2.0 * std::sin(static_cast<double>(4.712389f) / blockRate));
    }
}

void ReferenceChorus::updateMode()
{
    wetLevel = static_cast<float>(static_cast<double>(smoothed[kMix]) * 0.35);
    const ModeRow& row = kModes[mode - 1];
    voiceCount = row.voices;
    const double outputGain = static_cast<float>(row.outputGainPerMix * smoothed[kMix]);
    const double r = clamp(sampleRate, 11025.0, 96000.0);
    for (int c = 0; c < 2; ++c)
    {
        setUpShelf(inputShelf[c], r, row.inputFrequency, row.inputGain);
        setUpShelf(outputShelf[c], r, row.outputFrequency, outputGain);
    }
    // Voice::reset() clears this gain, so feedback returns only once this method has run again.
    for (Voice& v : voices)
        v.feedbackGain = 0.15f;
}

void ReferenceChorus::suspend()
{
    for (Voice& v : voices)
        v.reset();
    for (Lfo& l : lfos)
        l.reset();
}

void ReferenceChorus::resume()
{
    if (!rateInside(sampleRate, 20000.0f, 192000.0f))
        sampleRate = 44100.0f;
    // Kept as a copy because updateLfo() below may replace the member.
    const float fs = sampleRate;
    suspend();
    // Has to precede updateLfo() and updateMode(), which read the smoothed values; it also ends
    // any glide in progress.
    std::copy(targets, targets + kNumParams, smoothed);
    for (int k = 0; k < 4; ++k)
    {
        baseDelay[k] = static_cast<float>(static_cast<double>(fs) * kBaseDelayFactor[k]);
        voices[k].resize(baseDelay[k], fs);
    }
    for (int c = 0; c < 2; ++c)
    {
        inputHighPass[c].tune(157.07964f, fs);
        inputHighPass[c].output = StateVariableFilter::kHigh;
        inputShelf[c].saturation = static_cast<double>(0.01f);
        Biquad& lowPass = voices[c].feedbackFilter;
        lowPass.kind = 6;
        lowPass.sampleRate = clamp(fs, 11025.0, 96000.0);
        lowPass.frequency = clamp(9000.0, 1.0, 0.49 * lowPass.sampleRate);
        lowPass.bandwidth = static_cast<double>(0.4f);
        lowPass.design();
    }
    updateLfo();
    updateMode();
}

// Cutting restarts with each call: 100 frames become 64 and 36. Glides and LFOs advance once per
// block whatever its length, so a different cut gives different output.
void ReferenceChorus::process(float* const in[2], float* const out[2], int frames, bool replacing)
{
    for (int start = 0; start < frames; start += 64)
    {
        const int m = std::min(frames - start, 64);
        const float* inputs[2] = {in[0] + start, in[1] + start};
        float* outputs[2] = {out[0] + start, out[1] + start};
        processBlock(inputs, outputs, m, replacing);
    }
}

void ReferenceChorus::processBlock(const float* const in[2], float* const out[2], int m, bool replacing)
{
    bool moved[kNumParams] = {};
    for (int i = 0; i < kNumParams; ++i)
    {
        // Each block covers 1/110 of the remaining distance and stops within 0.001 of the target.
        // A move from 0 to 1 takes about 757 blocks, or 1.1 s of full blocks at 44100 Hz.
        if (std::fabs(static_cast<double>(smoothed[i]) - targets[i]) > 0.001)
        {
            smoothed[i] = static_cast<float>(smoothed[i] + (static_cast<double>(targets[i]) - smoothed[i]) / 110.0);
            moved[i] = true;
        }
    }
    if (std::find(moved, moved + kNumParams, true) != moved + kNumParams)
        updateMode();
    if (moved[kSpeed] || moved[kDepth])
        updateLfo();

    // Room for one block, so m must not exceed 64. The input is copied here before any output is
    // written, which lets both share a buffer.
    float a[2][64], v[2][64], o[2][64];
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < m; ++j)
            a[c][j] = static_cast<float>((static_cast<double>(in[c][j]) + d) * 0.5);

    for (int c = 0; c < 2; ++c)
    {
        for (int j = 0; j < m; ++j)
        {
            const double h = inputHighPass[c].tick(static_cast<double>(a[c][j]) + d);
            const double y = inputShelf[c].tickSaturating(h * 0.85);
            v[c][j] = static_cast<float>(y * 1.15);
        }
    }

    // Voices beyond the mode's count stand still, keeping their LFO phase and line contents until
    // a mode uses them again.
    for (int k = 0; k < voiceCount; ++k)
        lfos[k].step(voices[k], baseDelay[k]);

    const double wet = wetLevel;
    const double dry = static_cast<float>(1.0 - wet);
    for (int j = 0; j < m; ++j)
    {
        // Every voice gets the sum of both channels; stereo width comes from the panning and the
        // dry part.
        const double x = static_cast<double>(v[0][j]) + v[1][j] + d;
        if (voiceCount == 1)
        {
            const double t = voices[0].step(x);
            const double mixed = voiceClipper[0].clip(t * wet, 0.7f, 0.71f);
            o[0][j] = static_cast<float>(dry * a[0][j] + mixed);
            o[1][j] = static_cast<float>(dry * a[1][j] + mixed);
        }
        else
        {
            // Even voices feed the left output, odd voices the right.
            double accL = 0.0, accR = 0.0;
            for (int k = 0; k < voiceCount; ++k)
            {
                const double t = voices[k].step(x);
                const double mixed = voiceClipper[k].clip(t * 1.25 * wet, 0.7f, 0.71f);
                // A pan of -0.5 gives weights 1 and 0, and 0.5 gives 0 and 1.
                const double pan = (k % 2 == 0) ? -0.5 : 0.5;
                accL += mixed * (0.5 - pan);
                accR += mixed * (0.5 + pan);
            }
            o[0][j] = static_cast<float>(dry * a[0][j] + accL);
            o[1][j] = static_cast<float>(dry * a[1][j] + accR);
        }
    }

    for (int c = 0; c < 2; ++c)
    {
        for (int j = 0; j < m; ++j)
        {
            const double y = outputShelf[c].tick(static_cast<double>(o[c][j]) + d);
            o[c][j] = static_cast<float>(outputClipper[c].clip(y * 1.95, 0.85f, 0.71f));
        }
    }

    // Only an exact 0 bypasses; 0.001 still counts as on. The target is read, so the switch takes
    // effect at the next block without a glide.
    const bool bypass = targets[kOnOff] == 0.0f;
    for (int c = 0; c < 2; ++c)
    {
        for (int j = 0; j < m; ++j)
        {
            // Doubling undoes the halving at the input. The effect chain has run either way, so
            // its state is current when the effect is switched back on.
            const float result = bypass ? 2.0f * a[c][j] : o[c][j];
            out[c][j] = replacing ? result : out[c][j] + result;
        }
    }
    // Flipped once per block, so the small offset added along the chain does not build up in one
    // direction.
    d = -d;
}

void ReferenceChorus::Lfo::step(Voice& voice, float baseDelay)
{
    if (rising)
    {
        // At either end one block only turns the direction and leaves the phase where it is.
        if (phase < 1.0f)
            phase = static_cast<float>(static_cast<double>(phase) + increment);
        else
            rising = false;
    }
    else
    {
        if (phase > 0.0f)
            phase = static_cast<float>(static_cast<double>(phase) - increment);
        else
            rising = true;
    }
    const double low = smoother.tickSimple(static_cast<double>(scale) * phase + offset + kTiny);
    double t = low * baseDelay;
    // Smoothing can overshoot, so the delay is held to at least one sample and inside the line.
    if (t > voice.size - 1)
        t = voice.size - 1;
    if (t < 1)
        t = 1;
    voice.delayTarget = static_cast<float>(t);
}

void ReferenceChorus::Lfo::reset()
{
    phase = 0.0f;
    rising = true;
    smoother.output = StateVariableFilter::kLow;
}

// Reads the delayed sample before writing the new one. The delay glides per sample, because its
// target jumps once per block.
float ReferenceChorus::Voice::step(double x)
{
    smoothedDelay = delaySmoother.tickSimple(delayTarget);
    const int n = size + 1;
    // With index 10, delay 700.5 and n = 928 the position is -690.5, wrapped to 237.5: the mean of
    // samples 237 and 238.
    readPosition = static_cast<float>(writeIndex - static_cast<double>(smoothedDelay));
    if (readPosition < 0)
        readPosition = static_cast<float>(static_cast<double>(readPosition) + n);
    // A tiny negative position plus n can round to n itself, which lies past the line. The negated
    // test also catches NaN, which ends at 0.
    if (!(readPosition >= 0 && readPosition < n))
    {
        readPosition = static_cast<float>(readPosition - n * std::floor(static_cast<double>(readPosition) / n));
        if (!(readPosition >= 0 && readPosition < n))
            readPosition = 0.0f;
    }
    const int i0 = static_cast<int>(readPosition);
    const double frac = readPosition - std::floor(static_cast<double>(readPosition));
    const int i1 = i0 + 1 > size ? 0 : i0 + 1;
    tap = static_cast<float>((1.0 - frac) * line[i0] + frac * line[i1]);
    // Feedback is limited before the filter, then added to the input that goes into the line.
    const double u = clampSymmetric(static_cast<double>(tap) * feedbackGain, 0.99);
    const double w = feedbackFilter.tick(u);
    line[writeIndex] = static_cast<float>(w + x);
    if (++writeIndex > size)
        writeIndex = 0;
    return tap;
}

void ReferenceChorus::Voice::resize(float baseDelay, float sampleRate)
{
    // size is the last index, so the line holds size + 1 samples. The reset below also brings the
    // write index back inside a line that may have become shorter.
    size = static_cast<int>(baseDelay) + 1;
    line.assign(static_cast<std::size_t>(size) + 1, 0.0f);
    reset();
    delaySmoother.tune(62.831856f, sampleRate);
    delaySmoother.output = StateVariableFilter::kLow;
}

// The delay smoother and the feedback filter keep their own history here.
void ReferenceChorus::Voice::reset()
{
    writeIndex = 0;
    tap = 0.0f;
    feedbackGain = 0.0f;
    readPosition = delayTarget = smoothedDelay = 0.0f;
    std::fill(line.begin(), line.end(), 0.0f);
}
} // namespace reference
