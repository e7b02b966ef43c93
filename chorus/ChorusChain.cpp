#include "ChorusChain.h"

#include "Tuning.h"

namespace
{
// 21, 25, 15 and 29 ms.
const float kBaseDelayFactors[ChorusChain::kNumVoices] = {0.021f, 0.025f, 0.015f, 0.029f};
} // namespace

ChorusChain::ChorusChain(std::atomic<float>& sampleRate, std::atomic<float>* targets)
    : rate(sampleRate), targets(targets), voices{ChorusVoice(lineCapacity(0)), ChorusVoice(lineCapacity(1)),
                                                 ChorusVoice(lineCapacity(2)), ChorusVoice(lineCapacity(3))}
{
}

float ChorusChain::baseDelayFor(float fs, int voice)
{
    return static_cast<float>(static_cast<double>(fs) * kBaseDelayFactors[voice]);
}

// Computed exactly as resume sizes the line, so the largest accepted rate always fits.
int ChorusChain::lineCapacity(int voice) { return ChorusVoice::highestIndexFor(baseDelayFor(kLargestRate, voice)) + 1; }

// A parameter set before the suspend has had its set-ups applied by then (feedback gains
// included), so the reset below clears what they restored.
void ChorusChain::suspend()
{
    if (lfoPending.exchange(false, std::memory_order_acquire))
        updateLfo(rate.adoptMappingRate(), targets[kSpeed].load(std::memory_order_relaxed));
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
    const float fs = kResumeRates.rateFor(rate.stored());

    resetVoices();
    float snapshot[kNumChorusParameters];
    for (int i = 0; i < kNumChorusParameters; ++i)
        smoothed[i] = snapshot[i] = targets[i].load(std::memory_order_relaxed);
    setSampleRate(fs);
    updateLfo(rate.adoptMappingRate(), snapshot[kSpeed]);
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
    input.highPass.tune(frequencyFactor(50.0, fs));
    input.shelf.saturation = StereoSample(static_cast<double>(0.01f));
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

void ChorusChain::processBlock(const float* const* inputs, float* const* outputs, int frames, bool replacing)
{
    startBlock();
    const bool on = targets[kChorusOnOff].load(std::memory_order_relaxed) != 0.0f;
    // Frozen voices keep their LFO phase and line until the voice count includes them again.
    for (int k = 0; k < voiceCount; ++k)
        voices[k].state.delayTarget = lfos[k].step(baseDelay[k], voices[k].highestIndex());

    if (voiceCount == 1)
        runPasses<1>(inputs, outputs, frames, replacing, on);
    else if (voiceCount == 2)
        runPasses<2>(inputs, outputs, frames, replacing, on);
    else
        runPasses<4>(inputs, outputs, frames, replacing, on);
    if (!statesAreFinite())
        recoverStates(frames);
    denormalOffset.flip();
    publishReading();
}

void ChorusChain::halveInput(const float* const* inputs, int frames, StereoSample offset)
{
    StereoSample* half = buffers.half;
    loadFrames(inputs[0], inputs[1], half, frames);
    for (int j = 0; j < frames; ++j)
        half[j] = singlePrecision((half[j] + offset) * StereoSample(0.5));
}

// The running voices go in pairs, the first of a pair in lane 0 and the second in lane 1: one
// voice runs in both lanes of the first pair, two voices fill it, four take the second pair too.
// Each pass runs on local copies of its states and stores them back. Why the passes share and
// split their loops as they do is told in bench/README.md; the pair loops are unrolled so that
// the pairs' lanes stay in registers.
template <int kVoices>
[[gnu::flatten]] void ChorusChain::runPasses(const float* const* inputs, float* const* outputs, int frames,
                                             bool replacing, bool on)
{
    constexpr int kPairs = kVoices == 4 ? 2 : 1;
    BlockBuffers& b = buffers;
    const StereoSample offset(static_cast<double>(denormalOffset.value));
    VoiceState& secondVoice = voices[kVoices == 1 ? 0 : 1].state;
    VoicePair first(voices[0].state, secondVoice);
    VoicePair second(voices[2].state, voices[3].state); // runs with four voices only
    VoicePair* const pairs[2] = {&first, &second};
    GlideRange ranges[kPairs];

    halveInput(inputs, frames, offset);

    // Input conditioning, with the delay glides beside it; with two pairs the glides' accesses
    // follow in a loop of their own.
    InputConditioning in = input;
    for (int j = 0; j < frames; ++j)
    {
        b.feed[j] = InputConditioning::monoFeed<kVoices == 1>(in.condition(b.half[j], offset), offset);
        if (kPairs == 1)
            b.accesses[0][j] = first.glide(ranges[0]);
        else
#pragma GCC unroll 2
            for (int p = 0; p < kPairs; ++p)
                b.delays[p][j] = pairs[p]->smoothDelay();
    }
    in.storeStates(input);
    StereoSample stateSum = in.stateSum();
    if (kPairs == 2)
        for (int j = 0; j < frames; ++j)
#pragma GCC unroll 2
            for (int p = 0; p < kPairs; ++p)
                b.accesses[p][j] = pairs[p]->accessFor(b.delays[p][j], ranges[p]);

    // The line transfers with their feedback. With every delay longer than the block, two pairs
    // read all their frames before writing any; a shorter delay reads what the block wrote.
    bool readsFirst = kPairs == 2;
#pragma GCC unroll 2
    for (int p = 0; p < kPairs; ++p)
        readsFirst = readsFirst && pairs[p]->readsPrecedeWrites(ranges[p], frames);
#pragma GCC unroll 2
    for (int p = 0; p < kPairs; ++p)
        pairs[p]->foldStrays(ranges[p], b.accesses[p], frames);
    if (readsFirst)
    {
        for (int j = 0; j < frames; ++j)
#pragma GCC unroll 2
            for (int p = 0; p < kPairs; ++p)
                b.taps[p][j] = pairs[p]->read(b.accesses[p][j]);
        for (int j = 0; j < frames; ++j)
#pragma GCC unroll 2
            for (int p = 0; p < kPairs; ++p)
                pairs[p]->writeWithFeedback(b.accesses[p][j], b.taps[p][j], b.feed[j]);
    }
    else
        for (int j = 0; j < frames; ++j)
#pragma GCC unroll 2
            for (int p = 0; p < kPairs; ++p)
                b.taps[p][j] = pairs[p]->transfer(b.accesses[p][j], b.feed[j]);
    first.store(voices[0].state, secondVoice);
    // Voice 0's written samples tell whether the feed was finite (ChorusRecovery.cpp).
    stateSum = stateSum + first.stateSum() + first.written.value();
    if (kPairs == 2)
    {
        second.store(voices[2].state, voices[3].state);
        stateSum = stateSum + second.stateSum();
    }

    // Voice mixing, into the feed's place (each frame's feed has been used), with the offset the
    // output shelf takes.
    StereoSample* result = b.feed;
    const VoiceMixing mixing(wetLevel);
    for (int j = 0; j < frames; ++j)
    {
        if (kVoices == 1)
            result[j] = mixing.mixOneVoice(b.taps[0][j], b.half[j]) + offset;
        else
        {
            StereoSample sides;
#pragma GCC unroll 2
            for (int p = 0; p < kPairs; ++p)
                sides = mixing.addPannedPair(sides, b.taps[p][j], p);
            result[j] = mixing.withDry(sides, b.half[j]) + offset;
        }
    }

    OutputConditioning out = output;
    for (int j = 0; j < frames; ++j)
        result[j] = out.condition(result[j]);
    out.storeStates(output);
    stateSum = stateSum + out.stateSum();
    passStateSum = stateSum.left() + stateSum.right();

    // Bypass passes the input plus the offset: twice the half-scaled input is exactly that.
    if (!on)
        for (int j = 0; j < frames; ++j)
            result[j] = b.half[j] * StereoSample(2.0);
    storeFrames(result, outputs[0], outputs[1], frames, !replacing);
}
