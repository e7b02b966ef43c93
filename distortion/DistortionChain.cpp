// The distortion's audio engine: resume's fixed set-ups and the block loop.
#include "DistortionChain.h"

#include "Clamp.h"
#include "Tuning.h"

#include <algorithm>
#include <cmath>

DistortionChain::DistortionChain(std::atomic<float>& sampleRate, const std::atomic<float>* targets)
    : rate(sampleRate), targets(targets)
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

    // Resume's fixed filters and followers follow any rate a host runs at.
    const float fs = kResumeRates.rateFor(rate.stored());
    std::fill(dryBuffer, dryBuffer + kBlockSize, StereoSample(static_cast<double>(kTiny)));
    std::fill(wetBuffer, wetBuffer + kBlockSize, StereoSample(static_cast<double>(kTiny)));
    for (int i = 0; i < kNumDistortionParameters; ++i)
        smoothed[i] = targets[i].load(std::memory_order_relaxed);

    postHighPass.tune(frequencyFactor(40.0, fs));
    driveFollower.setTimes(decayCoefficient(fs, 0.03f), decayCoefficient(fs, 0.5f));
    leveler.levelerHighPass.tune(frequencyFactor(150.0, fs));
    leveler.levelerLowPass.tune(frequencyFactor(300.0, fs));

    // The meter follower runs once per block: 50 ms to rise, and to fall the float just above
    // 0.75 s. One step toward silence here.
    const float blockRate = static_cast<float>(static_cast<double>(fs) / kBlockSize);
    meterFollower.attack = decayCoefficient(blockRate, 0.05f);
    meterFollower.release = decayCoefficient(blockRate, std::nextafter(0.75f, 1.0f));
    meterFollower.tick(kTiny, 0.999f);
    publishReading();

    updateCoefficients(rate.adoptMappingRate());
}

// The block's stages in the order the sound passes them, each over the whole block with both
// channels side by side in the lanes of the stereo blocks; wetBuffer carries the signal from
// one to the next. Flattened: the passes are compiled into this one body.
[[gnu::flatten]] void DistortionChain::runPasses(const float* const* inputs, int n, StereoSample offset)
{
    conditionInput(inputs, n, offset);
    driveIntoClipper(n, offset);
    levelBothChannels(n, offset);
    designBassPeaks();
    shapeTone(n, offset);
    clipOutput(n);
}

// The input high-pass keeps rumble below its Drive-dependent corner out of the drive, and the
// pre-drive shelves tilt what is driven: less bass for a tighter crunch, a top set by Freq High.
void DistortionChain::conditionInput(const float* const* inputs, int n, StereoSample offset)
{
    StereoStateVariableFilter highPass = inputHighPass;
    StereoBiquad lowShelf = preLowShelf;
    StereoBiquad highShelf = preHighShelf;
    loadFrames(inputs[0], inputs[1], dryBuffer, n);
    for (int j = 0; j < n; ++j)
    {
        const StereoSample dry = singlePrecision(dryBuffer[j] + offset);
        dryBuffer[j] = dry;
        // The input carries the offset twice.
        highPass.tick(dry + offset);
        wetBuffer[j] = singlePrecision(highShelf.tick(singlePrecision(lowShelf.tick(highPass.high))));
    }
    highPass.store(inputHighPass);
    lowShelf.store(preLowShelf);
    highShelf.store(preHighShelf);
}

// The drive gain into the soft clipper, with the follower's level added first so the two
// half-waves clip differently; the clipped signal is scaled back and high-passed at 40 Hz.
void DistortionChain::driveIntoClipper(int n, StereoSample offset)
{
    const double drive = smoothed[kDrive];
    const StereoSample postClipScale(1.0 / (2.5 * (drive * drive) + 6.5 * drive + 0.9));
    const StereoSample gain(static_cast<double>(driveGain));
    const StereoSample tiny(static_cast<double>(kTiny));
    StereoEnvelopeFollower follower = driveFollower;
    const StereoSoftClipper clipper = driveClipper;
    StereoStateVariableFilter highPass = postHighPass;
    for (int j = 0; j < n; ++j)
    {
        const StereoSample w = wetBuffer[j];
        follower.tick(w + tiny, 0.999f);
        const StereoSample y = clipper.clip(gain * (w + StereoSample(0.05) * follower.state), 0.15f, 0.15f);
        highPass.tick(y * postClipScale + offset);
        wetBuffer[j] = highPass.high;
    }
    follower.store(driveFollower);
    highPass.store(postHighPass);
}

// Loud passages pulled down by one gain for both channels, so the stereo image stays put.
void DistortionChain::levelBothChannels(int n, StereoSample offset)
{
    Leveler levelling = leveler;
    for (int j = 0; j < n; ++j)
        wetBuffer[j] = levelling.tick(wetBuffer[j], offset);
    levelling.store(leveler);
}

// The bass peak that grows with the level, then the tone stack (low shelf, mid peak, high
// shelf), chained in double: wetBuffer holds the unrounded doubles between the two loops.
void DistortionChain::shapeTone(int n, StereoSample offset)
{
    StereoBiquad bass = bassPeak;
    StereoBiquad low = toneLowShelf;
    StereoBiquad mid = toneMidPeak;
    StereoBiquad high = toneHighShelf;
    for (int j = 0; j < n; ++j)
        wetBuffer[j] = low.tick(singlePrecision(bass.tick(wetBuffer[j] + offset)));
    for (int j = 0; j < n; ++j)
        wetBuffer[j] = singlePrecision(high.tick(mid.tick(wetBuffer[j])));
    bass.store(bassPeak);
    low.store(toneLowShelf);
    mid.store(toneMidPeak);
    high.store(toneHighShelf);
}

// The final soft clipper keeps the output within +-1, the negative half-waves from a lower knee.
void DistortionChain::clipOutput(int n)
{
    const StereoSoftClipper clipper = outputClipper;
    for (int j = 0; j < n; ++j)
        wetBuffer[j] = singlePrecision(clipper.clip(wetBuffer[j], 0.85f, 0.71f));
}

void DistortionChain::processBlock(const float* const* inputs, float* const* outputs, int n, bool replacing)
{
    // A request from another thread is designed here from this block's smoothed values; the
    // glide, when it moves, designs from the current rate, as the later of the two would.
    const bool moved = smoothParameters();
    // A plain load first: the locked exchange is paid only when a request is there.
    const bool requested =
        updatePending.load(std::memory_order_relaxed) && updatePending.exchange(false, std::memory_order_acquire);
    if (moved)
        updateCoefficients(rate.adoptMappingRate());
    else if (requested)
        updateCoefficients(pendingRate.load(std::memory_order_relaxed));

    const double drive = smoothed[kDrive];
    runPasses(inputs, n, StereoSample(static_cast<double>(denormalOffset.value)));

    // The meter follows the first frame of every block only.
    const double bias = 2.0 * drive / (2.0 * drive + 1.0);
    meterFollower.tick(clamp(wetBuffer[0].left() + wetBuffer[0].right() + bias, -1.0, 1.0), 0.999f);
    if (!statesAreFinite())
        recoverStates();
    publishReading();

    // Bypass still runs the chain, so switching on continues from current states.
    const bool bypass = targets[kDistortionOnOff].load(std::memory_order_relaxed) == 0.0f;
    storeFrames(bypass ? dryBuffer : wetBuffer, outputs[0], outputs[1], n, !replacing);

    denormalOffset.flip();
}
