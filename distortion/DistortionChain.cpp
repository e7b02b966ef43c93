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

// Input copy, input high-pass, pre-drive shelves, the drive stage and the leveler. Each stage
// works sample by sample on its own state (the leveler on frame j of both channels), so running
// all of them per frame, both channels side by side, gives what running each over the whole
// block would; the states stay in registers.
void DistortionChain::runDriveAndLeveler(float* const* inputs, int n, float offsetValue)
{
    const double o = offsetValue;
    // The follower's level is added before the clipper, so the two half-waves clip differently.
    const double d = smoothed[kDrive];
    const double k = 1.0 / (2.5 * (d * d) + 6.5 * d + 0.9);
    const double gain = driveGain;
    StateVariableFilter hp0 = inputHighPass[0], hp1 = inputHighPass[1];
    Biquad low0 = preLowShelf[0], low1 = preLowShelf[1];
    Biquad high0 = preHighShelf[0], high1 = preHighShelf[1];
    EnvelopeFollower env0 = driveFollower[0], env1 = driveFollower[1];
    const SoftClipper clip0 = driveClipper[0], clip1 = driveClipper[1];
    StateVariableFilter post0 = postHighPass[0], post1 = postHighPass[1];
    Leveler lev = leveler;
    const float* in0 = inputs[0];
    const float* in1 = inputs[1];
    for (int j = 0; j < n; ++j)
    {
        const float dry0 = static_cast<float>(in0[j] + o);
        const float dry1 = static_cast<float>(in1[j] + o);
        dryBuffer[0][j] = dry0;
        dryBuffer[1][j] = dry1;
        // The input carries the offset twice.
        wetBuffer[0][j] = static_cast<float>(high0.tick(static_cast<float>(low0.tick(hp0.tick(dry0 + o)))));
        wetBuffer[1][j] = static_cast<float>(high1.tick(static_cast<float>(low1.tick(hp1.tick(dry1 + o)))));
    }
    // Split here: one loop over all stages would need more registers than there are.
    for (int j = 0; j < n; ++j)
    {
        const float w0 = wetBuffer[0][j];
        const float w1 = wetBuffer[1][j];
        // With saturation 0 and output gain 1 the follower's output is its state.
        env0.tick(w0 + static_cast<double>(kTiny), 0.999f);
        env1.tick(w1 + static_cast<double>(kTiny), 0.999f);
        const double y0 = clip0.clip(gain * (w0 + 0.05 * env0.state), 0.15f, 0.15f);
        const double y1 = clip1.clip(gain * (w1 + 0.05 * env1.state), 0.15f, 0.15f);
        float left = post0.tick(y0 * k + o);
        float right = post1.tick(y1 * k + o);
        lev.tick(left, right, offsetValue);
        wetBuffer[0][j] = left;
        wetBuffer[1][j] = right;
    }
    leveler = lev;
    inputHighPass[0] = hp0;
    inputHighPass[1] = hp1;
    preLowShelf[0] = low0;
    preLowShelf[1] = low1;
    preHighShelf[0] = high0;
    preHighShelf[1] = high1;
    driveFollower[0] = env0;
    driveFollower[1] = env1;
    postHighPass[0] = post0;
    postHighPass[1] = post1;
}

// Bass peak, the tone stack chained in double and the output clipper, both channels side by
// side.
void DistortionChain::runTone(int n, double o)
{
    Biquad bass0 = bassPeak[0], bass1 = bassPeak[1];
    Biquad low0 = toneLowShelf[0], low1 = toneLowShelf[1];
    Biquad mid0 = toneMidPeak[0], mid1 = toneMidPeak[1];
    Biquad high0 = toneHighShelf[0], high1 = toneHighShelf[1];
    const SoftClipper clip0 = outputClipper[0], clip1 = outputClipper[1];
    float* wet0 = wetBuffer[0];
    float* wet1 = wetBuffer[1];
    for (int j = 0; j < n; ++j)
    {
        const float b0 = static_cast<float>(bass0.tick(wet0[j] + o));
        const float b1 = static_cast<float>(bass1.tick(wet1[j] + o));
        const float t0 = static_cast<float>(high0.tick(mid0.tick(low0.tick(b0))));
        const float t1 = static_cast<float>(high1.tick(mid1.tick(low1.tick(b1))));
        wet0[j] = static_cast<float>(clip0.clip(t0, 0.85f, 0.71f));
        wet1[j] = static_cast<float>(clip1.clip(t1, 0.85f, 0.71f));
    }
    bassPeak[0] = bass0;
    bassPeak[1] = bass1;
    toneLowShelf[0] = low0;
    toneLowShelf[1] = low1;
    toneMidPeak[0] = mid0;
    toneMidPeak[1] = mid1;
    toneHighShelf[0] = high0;
    toneHighShelf[1] = high1;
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

    const float o = offset.value;
    const double d = smoothed[kDrive];
    runDriveAndLeveler(inputs, n, o);
    designBassPeaks();
    runTone(n, o);

    // The meter follows the first frame of every block only.
    const double bias = 2.0 * d / (2.0 * d + 1.0);
    meterFollower.tick(clamp(wetBuffer[0][0] + static_cast<double>(wetBuffer[1][0]) + bias, -1.0, 1.0), 0.999f);
    if (!statesAreFinite())
        recoverStates();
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
