#include "ChorusChain.h"

#include "StateReset.h"
#include "StereoSoftClipper.h"

#include <algorithm>
#include <cmath>

namespace
{
// 21, 25, 15 and 29 ms.
const float kBaseDelayFactors[ChorusChain::kNumVoices] = {0.021f, 0.025f, 0.015f, 0.029f};
// Pan of voice k: even voices left, odd voices right.
constexpr double kPans[ChorusChain::kNumVoices] = {-0.5, 0.5, -0.5, 0.5};
constexpr float kVoiceKneePositive = 0.7f;
constexpr float kVoiceKneeNegative = 0.71f;
constexpr float kOutputKneePositive = 0.85f;
constexpr float kOutputKneeNegative = 0.71f;
} // namespace

ChorusChain::ChorusChain(std::atomic<float>& sampleRate, const std::atomic<float>* targets)
    : sampleRate(sampleRate), targets(targets), voices{ChorusVoice(lineCapacity(0)), ChorusVoice(lineCapacity(1)),
                                                       ChorusVoice(lineCapacity(2)), ChorusVoice(lineCapacity(3))}
{
}

// Each window is written so that NaN fails it too; a rate outside it is replaced by the
// fall-back, which becomes the effect's rate.
float ChorusChain::resumeRate()
{
    const float rate = sampleRate.load(std::memory_order_relaxed);
    if (rate >= 20000.0f && rate <= kLargestRate)
        return rate;
    sampleRate.store(kFallbackRate, std::memory_order_relaxed);
    return kFallbackRate;
}

float ChorusChain::lfoRate()
{
    const float rate = sampleRate.load(std::memory_order_relaxed);
    if (rate >= 20000.0f && rate <= 100000.0f)
        return rate;
    sampleRate.store(kFallbackRate, std::memory_order_relaxed);
    return kFallbackRate;
}

float ChorusChain::shelfRate()
{
    const float rate = sampleRate.load(std::memory_order_relaxed);
    if (std::isfinite(rate))
        return rate;
    sampleRate.store(kFallbackRate, std::memory_order_relaxed);
    return kFallbackRate;
}

float ChorusChain::baseDelayFor(float fs, int voice)
{
    return static_cast<float>(static_cast<double>(fs) * kBaseDelayFactors[voice]);
}

// Computed exactly as resume sizes the line, so the largest accepted rate always fits.
int ChorusChain::lineCapacity(int voice) { return ChorusVoice::sizeFor(baseDelayFor(kLargestRate, voice)) + 1; }

// A parameter set before the suspend has had its set-ups applied by then (feedback gains
// included), so the reset below clears what they restored.
void ChorusChain::suspend()
{
    if (lfoPending.exchange(false, std::memory_order_acquire))
        updateLfo(lfoRate(), targets[kSpeed].load(std::memory_order_relaxed));
    if (modePending.exchange(false, std::memory_order_acquire))
        updateMode(shelfRate());
    resetVoices();
    publishReading();
}

void ChorusChain::resume()
{
    // Everything is applied below; a change arriving meanwhile raises its flag again.
    lfoPending.store(false, std::memory_order_relaxed);
    modePending.store(false, std::memory_order_relaxed);
    const float rate = resumeRate();

    resetVoices();
    float snapshot[kNumChorusParameters];
    for (int i = 0; i < kNumChorusParameters; ++i)
        smoothed[i] = snapshot[i] = targets[i].load(std::memory_order_relaxed);
    setSampleRate(rate);
    updateLfo(lfoRate(), snapshot[kSpeed]);
    updateMode(shelfRate());
    publishReading();
}

void ChorusChain::setSampleRate(float fs)
{
    for (int k = 0; k < kNumVoices; ++k)
    {
        baseDelay[k] = baseDelayFor(fs, k);
        voices[k].setSize(baseDelay[k], fs);
    }
    const float highPassF = static_cast<float>(2.0 * std::sin(static_cast<double>(157.07964f) / fs));
    inputHighPass.tune(highPassF);
    inputShelf.saturation = StereoSample(static_cast<double>(0.01f));
    for (int c = 0; c < 2; ++c)
    {
        // Voices 2 and 3 keep their undesigned (silent) feedback filters: only voices 0 and 1
        // recirculate.
        voices[c].designFeedbackFilter(fs);
    }
}

void ChorusChain::resetVoices()
{
    for (ChorusVoice& voice : voices)
        voice.reset();
    for (ChorusLfo& lfo : lfos)
        lfo.reset();
}

void ChorusChain::processChorus(float** inputs, float** outputs, int sampleFrames, bool replacing)
{
    for (int start = 0; start < sampleFrames; start += kBlockSize)
    {
        const int frames = std::min(kBlockSize, sampleFrames - start);
        const float* const in[2] = {inputs[0] + start, inputs[1] + start};
        float* const out[2] = {outputs[0] + start, outputs[1] + start};
        startBlock();
        processBlock(in, out, frames, replacing, targets[kChorusOnOff].load(std::memory_order_relaxed) != 0.0f);
    }
    publishReading();
}

void ChorusChain::processBlock(const float* const* inputs, float* const* outputs, int frames, bool replacing, bool on)
{
    // Frozen voices keep their LFO phase and line until the voice count includes them again.
    for (int k = 0; k < voiceCount; ++k)
        voices[k].state.delayTarget = lfos[k].step(baseDelay[k], voices[k].size());

    switch (voiceCount)
    {
    case 1:
        runFrames<1>(inputs, outputs, frames, replacing, on);
        break;
    case 2:
        runFrames<2>(inputs, outputs, frames, replacing, on);
        break;
    default:
        runFrames<4>(inputs, outputs, frames, replacing, on);
        break;
    }
    if (!statesAreFinite())
        recoverStates(frames);
    offset.flip();
}

// Per frame: half-scaled input (also the dry path); input conditioning (50 Hz high-pass, the
// mode's low shelf with soft saturation); the voices on the mono sum of both conditioned
// channels, mixed with the dry path; output conditioning (Mix-dependent bass shelf, output
// clipper). Both channels run side by side in the lanes of the stereo blocks, and so do voices
// 0 and 1, and 2 and 3 (mode 1 runs voice 0 in both lanes). The arithmetic is that of the
// stage-by-stage order, lane by lane.
//
// The block goes through passes, each on local copies of its states: the half-scaled input;
// the long recursions that need no voice output (input conditioning and the delay smoothers);
// the read positions the delays give; the line transfers with their feedback; the voice
// clippers and mixing; the output conditioning. Each pass holds few recursions and little work
// per frame, so the processor overlaps many of its frames. What bounds the overlap is the
// operations that wait in its schedulers, on a recursion or on a long chain of their frame's
// work: one pass for everything ran at the latency of a frame's path, and mixing in the output
// shelf's pass slowed that pass to about twice its recursion. One voice pair's read positions
// fit beside the latency of the recursions' pass and are found there; two pairs' held it back.
template <int kVoices>
[[gnu::flatten]] void ChorusChain::runFrames(const float* const* inputs, float* const* outputs, int frames,
                                             bool replacing, bool on)
{
    const StereoSample d(static_cast<double>(offset.value));
    const StereoSample zero;

    StereoSample* half = blockBuffers.half;
    StereoSample* feed = blockBuffers.feed;
    StereoSample* firstDelays = blockBuffers.firstDelays;
    StereoSample* secondDelays = blockBuffers.secondDelays;
    VoicePairAccess* firstAccess = blockBuffers.firstAccess;
    VoicePairAccess* secondAccess = blockBuffers.secondAccess;
    // Mode 1 runs voice 0 alone, in both lanes; lane 1 is not stored back.
    VoiceState unused;
    VoiceState& firstRight = kVoices == 1 ? unused : voices[1].state;
    VoicePair first(voices[0].state, kVoices == 1 ? voices[0].state : voices[1].state);
    VoicePair second(voices[2].state, voices[3].state);

    // The half-scaled input, the dry path; a pass of its own keeps its work out of the
    // recursions' pass.
    loadFrames(inputs[0], inputs[1], half, frames);
    for (int j = 0; j < frames; ++j)
        half[j] = roundToFloat((half[j] + d) * StereoSample(0.5));
    GlideRange firstRange, secondRange;
    StereoSample passSum;
    {
        StereoStateVariableFilter highPass = inputHighPass;
        StereoBiquad inShelf = inputShelf;
        for (int j = 0; j < frames; ++j)
        {
            // The high-pass's output is its high state, read as it is rather than selected on
            // every sample.
            highPass.tick(half[j] + d);
            const StereoSample conditioned =
                roundToFloat(inShelf.tickSaturating(highPass.high * StereoSample(0.85)) * StereoSample(1.15));
            // Left plus right in lane 0, right plus left in lane 1: mode 1 adds them in the
            // second order, the others in the first.
            const StereoSample mono = conditioned + swapLanes(conditioned) + d;
            feed[j] = kVoices == 1 ? rightInBoth(mono) : leftInBoth(mono);
            if (kVoices == 4)
            {
                firstDelays[j] = first.smooth();
                secondDelays[j] = second.smooth();
            }
            else
                firstAccess[j] = first.glide(firstRange);
        }
        highPass.store(inputHighPass);
        inShelf.store(inputShelf);
        passSum = stateSum(highPass) + stateSum(inShelf);
    }
    // Four voices fill the recursions' pass with their two delay smoothers alone; the accesses
    // that follow from the delays come in a pass without recursion.
    if (kVoices == 4)
        for (int j = 0; j < frames; ++j)
        {
            firstAccess[j] = first.accessFor(firstDelays[j], firstRange);
            secondAccess[j] = second.accessFor(secondDelays[j], secondRange);
        }
    // Tested before any folding, which may put a position anywhere in the line.
    const bool readsFirst =
        kVoices == 4 && first.readsPrecedeWrites(firstRange, frames) && second.readsPrecedeWrites(secondRange, frames);
    if (!first.allInside(firstRange))
        first.foldOutside(firstAccess, frames);
    if (kVoices == 4 && !second.allInside(secondRange))
        second.foldOutside(secondAccess, frames);

    // The line transfers. With four voices all reads usually come first, as a pass without
    // recursion, and then the two feedback recursions alone, so that the frames of both
    // overlap; one pair's recursion bounds its loop either way. With a delay shorter than the
    // block, each frame must read what the frames before it wrote.
    StereoSample* firstTaps = blockBuffers.firstTaps;
    StereoSample* secondTaps = blockBuffers.secondTaps;
    if (readsFirst)
    {
        for (int j = 0; j < frames; ++j)
        {
            firstTaps[j] = first.read(firstAccess[j]);
            secondTaps[j] = second.read(secondAccess[j]);
        }
        for (int j = 0; j < frames; ++j)
        {
            first.write(firstAccess[j], firstTaps[j], feed[j]);
            second.write(secondAccess[j], secondTaps[j], feed[j]);
        }
    }
    else
    {
        for (int j = 0; j < frames; ++j)
        {
            firstTaps[j] = first.read(firstAccess[j]);
            first.write(firstAccess[j], firstTaps[j], feed[j]);
            if (kVoices == 4)
            {
                secondTaps[j] = second.read(secondAccess[j]);
                second.write(secondAccess[j], secondTaps[j], feed[j]);
            }
        }
    }
    first.store(voices[0].state, firstRight);
    passSum = passSum + first.stateSum() + StereoSample(_mm_cvtps_pd(first.writtenSum));
    if (kVoices == 4)
    {
        second.store(voices[2].state, voices[3].state);
        passSum = passSum + second.stateSum();
    }

    // Voice clippers and mixing. The voices' taps, scaled by the wet level, seldom reach the
    // clippers' knees; no recursion, so the frames overlap freely.
    const StereoSample wet(static_cast<double>(wetLevel));
    const StereoSample dry(static_cast<double>(static_cast<float>(1.0 - wetLevel)));
    // Voice k's share of the left and the right output.
    const StereoSample evenShare(0.5 - kPans[0], 0.5 + kPans[0]);
    const StereoSample oddShare(0.5 - kPans[1], 0.5 + kPans[1]);
    const StereoSoftClipper firstClippers(voiceClipper[0], voiceClipper[kVoices == 1 ? 0 : 1]);
    const StereoSoftClipper secondClippers(voiceClipper[2], voiceClipper[3]);
    const StereoSoftClipper outClipper(outputClipper[0], outputClipper[1]);
    StereoBiquad outShelf = outputShelf;
    StereoSample* result = feed; // each frame's feed has been used
    for (int j = 0; j < frames; ++j)
    {
        StereoSample mix;
        if (kVoices == 1)
        {
            // One voice heard on both sides.
            const StereoSample a =
                firstClippers.clipMostlyWithin(firstTaps[j] * wet, kVoiceKneePositive, kVoiceKneeNegative);
            mix = roundToFloat(dry * half[j] + a);
        }
        else
        {
            // Even voices go left, odd voices right.
            const StereoSample a = firstClippers.clipMostlyWithin(firstTaps[j] * StereoSample(1.25) * wet,
                                                                  kVoiceKneePositive, kVoiceKneeNegative);
            StereoSample sides = zero + leftInBoth(a) * evenShare;
            sides = sides + rightInBoth(a) * oddShare;
            if (kVoices == 4)
            {
                const StereoSample b = secondClippers.clipMostlyWithin(secondTaps[j] * StereoSample(1.25) * wet,
                                                                       kVoiceKneePositive, kVoiceKneeNegative);
                sides = sides + leftInBoth(b) * evenShare;
                sides = sides + rightInBoth(b) * oddShare;
            }
            mix = roundToFloat(dry * half[j] + sides);
        }
        result[j] = mix + d;
    }
    // Output conditioning: the output shelf's recursion, with only the clipper behind it.
    for (int j = 0; j < frames; ++j)
        result[j] =
            outClipper.clip(outShelf.tick(result[j]) * StereoSample(1.95), kOutputKneePositive, kOutputKneeNegative);
    outShelf.store(outputShelf);
    passSum = passSum + stateSum(outShelf);
    passStateSum = passSum.left() + passSum.right();

    if (!on)
    {
        // Bypass passes the input plus the offset: twice the half-scaled input is exactly that.
        for (int j = 0; j < frames; ++j)
            result[j] = half[j] * StereoSample(2.0);
    }
    storeFrames(result, outputs[0], outputs[1], frames, !replacing);
}
