// The distortion's audio engine: resume's fixed set-ups and the block loop.
#include "DistortionChain.h"

#include "Clamp.h"
#include "Tuning.h"

#include <algorithm>
#include <cmath>

DistortionChain::DistortionChain(std::atomic<float>& sampleRate, const std::atomic<float>* targets,
                                 InstructionSet instructionSet)
    : sampleRate(sampleRate), targets(targets), instructionSet(instructionSet)
{
    std::fill(dryBuffer, dryBuffer + kBlockSize, StereoSample(static_cast<double>(kTiny)));
    std::fill(wetBuffer, wetBuffer + kBlockSize, StereoSample(static_cast<double>(kTiny)));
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
    std::fill(dryBuffer, dryBuffer + kBlockSize, StereoSample(static_cast<double>(kTiny)));
    std::fill(wetBuffer, wetBuffer + kBlockSize, StereoSample(static_cast<double>(kTiny)));
    for (int i = 0; i < kNumDistortionParameters; ++i)
        smoothed[i] = targets[i].load(std::memory_order_relaxed);

    postHighPass.tune(frequencyFactor(40.0, fs));
    driveFollower.setTimes(decayCoefficient(fs, 0.03f), decayCoefficient(fs, 0.5f));
    leveler.levelerHighPass.tune(frequencyFactor(150.0, fs));
    leveler.levelerLowPass.tune(frequencyFactor(300.0, fs));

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
// all of them frame by frame, both channels side by side in the lanes of the stereo blocks,
// gives what running each over the whole block per channel would; the states stay in registers.
KARVO_INLINE_BODY void DistortionChain::runDriveAndLeveler(float* const* inputs, int n, float offsetValue)
{
    const StereoSample o(static_cast<double>(offsetValue));
    // The follower's level is added before the clipper, so the two half-waves clip differently.
    const double d = smoothed[kDrive];
    const StereoSample k(1.0 / (2.5 * (d * d) + 6.5 * d + 0.9));
    const StereoSample gain(static_cast<double>(driveGain));
    const StereoSample tiny(static_cast<double>(kTiny));

    loadFrames(inputs[0], inputs[1], dryBuffer, n);
    {
        StereoStateVariableFilter highPass = inputHighPass;
        StereoBiquad lowShelf = preLowShelf;
        StereoBiquad highShelf = preHighShelf;
        for (int j = 0; j < n; ++j)
        {
            const StereoSample dry = roundToFloat(dryBuffer[j] + o);
            dryBuffer[j] = dry;
            // The input carries the offset twice. The high-passes' output is their high state,
            // read as it is rather than selected on every sample.
            highPass.tick(dry + o);
            wetBuffer[j] = roundToFloat(highShelf.tick(roundToFloat(lowShelf.tick(highPass.high))));
        }
        highPass.store(inputHighPass);
        lowShelf.store(preLowShelf);
        highShelf.store(preHighShelf);
    }
    // Split here: one loop over all stages would need more registers than there are.
    StereoEnvelopeFollower follower = driveFollower;
    const StereoSoftClipper clipper = driveClipper;
    StereoStateVariableFilter highPass = postHighPass;
    for (int j = 0; j < n; ++j)
    {
        const StereoSample w = wetBuffer[j];
        // With saturation 0 and output gain 1 the follower's output is its state.
        follower.tick(w + tiny, 0.999f);
        const StereoSample y = clipper.clip(gain * (w + StereoSample(0.05) * follower.state), 0.15f, 0.15f);
        highPass.tick(y * k + o);
        wetBuffer[j] = highPass.high;
    }
    follower.store(driveFollower);
    highPass.store(postHighPass);
    // The leveler's side chain is one long recurrence; in a loop of its own it does not hold
    // up the stages above.
    Leveler levelling = leveler;
    for (int j = 0; j < n; ++j)
        wetBuffer[j] = levelling.tick(wetBuffer[j], o);
    levelling.store(leveler);
}

// Bass peak, the tone stack chained in double and the output clipper, both channels side by
// side. One frame's way through all five is long; in three loops, each with a part of it, the
// processor keeps more frames in flight. The buffer holds the doubles between them unrounded.
KARVO_INLINE_BODY void DistortionChain::runTone(int n, double offsetValue)
{
    const StereoSample o(offsetValue);
    StereoBiquad bass = bassPeak;
    StereoBiquad low = toneLowShelf;
    StereoBiquad mid = toneMidPeak;
    StereoBiquad high = toneHighShelf;
    const StereoSoftClipper clipper = outputClipper;
    for (int j = 0; j < n; ++j)
        wetBuffer[j] = low.tick(roundToFloat(bass.tick(wetBuffer[j] + o)));
    for (int j = 0; j < n; ++j)
        wetBuffer[j] = roundToFloat(high.tick(mid.tick(wetBuffer[j])));
    for (int j = 0; j < n; ++j)
        wetBuffer[j] = roundToFloat(clipper.clip(wetBuffer[j], 0.85f, 0.71f));
    bass.store(bassPeak);
    low.store(toneLowShelf);
    mid.store(toneMidPeak);
    high.store(toneHighShelf);
}

KARVO_INLINE_BODY void DistortionChain::runStages(float* const* inputs, int n, float offsetValue)
{
    runDriveAndLeveler(inputs, n, offsetValue);
    designBassPeaks();
    runTone(n, offsetValue);
}

KARVO_AVX_VERSION void DistortionChain::runStagesAvx(float* const* inputs, int n, float offsetValue)
{
    runStages(inputs, n, offsetValue);
}

KARVO_BASELINE_VERSION void DistortionChain::runStagesBaseline(float* const* inputs, int n, float offsetValue)
{
    runStages(inputs, n, offsetValue);
}

void DistortionChain::processBlock(float* const* inputs, float* const* outputs, int n, bool replacing)
{
    // A request from another thread is designed here from this block's smoothed values; the
    // glide, when it moves, designs from the current rate, as the later of the two would.
    const bool moved = smoothParameters();
    // A plain load first: the locked exchange is paid only when a request is there.
    const bool requested =
        updatePending.load(std::memory_order_relaxed) && updatePending.exchange(false, std::memory_order_acquire);
    if (moved)
        updateCoefficients(mappingRate());
    else if (requested)
        updateCoefficients(pendingRate.load(std::memory_order_relaxed));

    const float o = offset.value;
    const double d = smoothed[kDrive];
    if (instructionSet == InstructionSet::kAvx)
        runStagesAvx(inputs, n, o);
    else
        runStagesBaseline(inputs, n, o);

    // The meter follows the first frame of every block only.
    const double bias = 2.0 * d / (2.0 * d + 1.0);
    meterFollower.tick(clamp(wetBuffer[0].left() + wetBuffer[0].right() + bias, -1.0, 1.0), 0.999f);
    if (!statesAreFinite())
        recoverStates();
    meterReading.store(meterFollower.state, std::memory_order_relaxed);

    // Bypass still runs the chain, so switching on continues from current states.
    const bool bypass = targets[kDistortionOnOff].load(std::memory_order_relaxed) == 0.0f;
    storeFrames(bypass ? dryBuffer : wetBuffer, outputs[0], outputs[1], n, !replacing);

    offset.flip();
}
