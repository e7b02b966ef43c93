// The distortion's audio engine: resume's fixed set-ups and the block loop.
#include "DistortionChain.h"

#include "Clamp.h"

#include <algorithm>
#include <cmath>

DistortionChain::DistortionChain(std::atomic<float>& sampleRate, const std::atomic<float>* targets)
    : sampleRate(sampleRate), targets(targets)
{
    std::fill(&dryBuffer[0][0], &dryBuffer[0][0] + 2 * kBlockSize, kTiny);
    std::fill(&wetBuffer[0][0], &wetBuffer[0][0] + 2 * kBlockSize, kTiny);
    for (int c = 0; c < 2; ++c)
    {
        inputHighPass[c].setMode(StateVariableFilter::kHigh);
        postHighPass[c].setMode(StateVariableFilter::kHigh);
    }
    leveler.levelerHighPass.setMode(StateVariableFilter::kHigh);
    leveler.levelerLowPass.setMode(StateVariableFilter::kLow);
}

// Redoes every rate-dependent set-up. Filter histories, the followers' states, the leveler's
// gain and the denormal offset carry over.
void DistortionChain::resume()
{
    // Resume applies everything itself; an earlier request is superseded.
    updatePending.store(false, std::memory_order_relaxed);

    float fs = sampleRate.load(std::memory_order_relaxed);
    if (!(fs >= 20000.0f && fs <= 192000.0f))
    {
        fs = 44100.0f;
        sampleRate.store(fs, std::memory_order_relaxed);
    }
    std::fill(&dryBuffer[0][0], &dryBuffer[0][0] + 2 * kBlockSize, kTiny);
    std::fill(&wetBuffer[0][0], &wetBuffer[0][0] + 2 * kBlockSize, kTiny);
    for (int i = 0; i < kNumDistortionParameters; ++i)
        smoothed[i] = targets[i].load(std::memory_order_relaxed);

    for (int c = 0; c < 2; ++c)
    {
        postHighPass[c].f = static_cast<float>(2.0 * std::sin(static_cast<double>(125.66371f) / fs));
        postHighPass[c].setMode(StateVariableFilter::kHigh);
        driveFollower[c].attack = decayCoefficient(fs, 0.03f);
        driveFollower[c].release = decayCoefficient(fs, 0.5f);
    }
    leveler.levelerHighPass.f = static_cast<float>(2.0 * std::sin(static_cast<double>(471.23892f) / fs));
    leveler.levelerHighPass.setMode(StateVariableFilter::kHigh);
    leveler.levelerLowPass.f = static_cast<float>(2.0 * std::sin(static_cast<double>(942.47784f) / fs));
    leveler.levelerLowPass.setMode(StateVariableFilter::kLow);

    // The meter follower runs once per 64-frame block; one step toward silence here.
    const float blockRate = static_cast<float>(static_cast<double>(fs) * 0.015625);
    meterFollower.attack = decayCoefficient(blockRate, 0.05f);
    meterFollower.release = decayCoefficient(blockRate, 0.75000006f);
    const double tiny = kTiny;
    const double coefficient = meterFollower.state < kTiny ? meterFollower.attack : meterFollower.release;
    meterFollower.state = static_cast<float>(tiny + (meterFollower.state - tiny) * coefficient);
    meterFollower.state = clamp(meterFollower.state, kTiny, 0.999f);
    meterReading.store(meterFollower.state, std::memory_order_relaxed);

    updateCoefficients(mappingRate());
}

void DistortionChain::processDistortion(float** inputs, float** outputs, int sampleFrames, bool replacing)
{
    for (int start = 0; start < sampleFrames; start += kBlockSize)
    {
        const int n = std::min(kBlockSize, sampleFrames - start);
        float* const in[2] = {inputs[0] + start, inputs[1] + start};
        float* const out[2] = {outputs[0] + start, outputs[1] + start};
        processBlock(in, out, n, replacing);
    }
}

void DistortionChain::processBlock(float* const* inputs, float* const* outputs, int n, bool replacing)
{
    // A request from another thread is designed here from this block's smoothed values; the
    // glide, when it moves, designs from the current rate, as the later of the two would.
    const bool moved = smoothParameters();
    const bool requested = updatePending.exchange(false, std::memory_order_acquire);
    if (moved)
        updateCoefficients(mappingRate());
    else if (requested)
        updateCoefficients(pendingRate.load(std::memory_order_relaxed));

    const double o = offset.value;
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < n; ++j)
            dryBuffer[c][j] = static_cast<float>(inputs[c][j] + o);

    for (int c = 0; c < 2; ++c)
    {
        float* wet = wetBuffer[c];
        for (int j = 0; j < n; ++j)
            wet[j] = inputHighPass[c].tick(dryBuffer[c][j] + o);
        for (int j = 0; j < n; ++j)
            wet[j] = static_cast<float>(preLowShelf[c].tick(wet[j]));
        for (int j = 0; j < n; ++j)
            wet[j] = static_cast<float>(preHighShelf[c].tick(wet[j]));
    }

    // The follower's level is added before the clipper, so the two half-waves clip differently.
    const double d = smoothed[kDrive];
    const double k = 1.0 / (2.5 * (d * d) + 6.5 * d + 0.9);
    for (int c = 0; c < 2; ++c)
    {
        float* wet = wetBuffer[c];
        for (int j = 0; j < n; ++j)
        {
            const double x = wet[j];
            const double env = driveFollower[c].tick(x + kTiny, 0.999f);
            double y = driveGain * (x + 0.05 * env);
            y = driveClipper[c].clip(y, 0.15f, 0.15f);
            wet[j] = postHighPass[c].tick(y * k + o);
        }
    }

    for (int j = 0; j < n; ++j)
        leveler.tick(wetBuffer[0][j], wetBuffer[1][j], offset.value);

    designBassPeaks();
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < n; ++j)
            wetBuffer[c][j] = static_cast<float>(bassPeak[c].tick(wetBuffer[c][j] + o));

    for (int c = 0; c < 2; ++c)
    {
        float* wet = wetBuffer[c];
        for (int j = 0; j < n; ++j)
            wet[j] = static_cast<float>(toneHighShelf[c].tick(toneMidPeak[c].tick(toneLowShelf[c].tick(wet[j]))));
        for (int j = 0; j < n; ++j)
            wet[j] = static_cast<float>(outputClipper[c].clip(wet[j], 0.85f, 0.71f));
    }

    // The meter follows the first frame of every block only.
    const double bias = 2.0 * d / (2.0 * d + 1.0);
    meterFollower.tick(clamp(wetBuffer[0][0] + static_cast<double>(wetBuffer[1][0]) + bias, -1.0, 1.0), 0.999f);
    meterReading.store(meterFollower.state, std::memory_order_relaxed);

    // Bypass still runs the chain, so switching on continues from current states.
    const bool bypass = targets[kDistortionOnOff].load(std::memory_order_relaxed) == 0.0f;
    for (int c = 0; c < 2; ++c)
    {
        const float* source = bypass ? dryBuffer[c] : wetBuffer[c];
        float* out = outputs[c];
        if (replacing)
            for (int j = 0; j < n; ++j)
                out[j] = source[j];
        else
            for (int j = 0; j < n; ++j)
                out[j] += source[j];
    }

    offset.flip();
}
