// The chorus's signal chain: parameter smoothing and mapping, input conditioning, up to four
// modulated delay voices, dry/wet mixing with panning, output conditioning and bypass.
// It knows nothing of the host: it is given the effect's sample rate and parameter targets, and
// works on plain sample arrays.
//
// Threads: the set-ups (coefficient design) run only on the thread that owns the chain, that is
// the audio thread at a block start, or suspend, resume and construction. Any other thread only
// asks for them through requestUpdate.
#pragma once

#include "ChorusLfo.h"
#include "ChorusParameters.h"
#include "ChorusStages.h"
#include "ChorusVoice.h"
#include "ChorusVoicePair.h"
#include "Denormal.h"
#include "RateWindow.h"

#include <atomic>

class ChorusChain
{
public:
    static constexpr int kBlockSize = 64;
    static constexpr int kNumVoices = 4;

    // sampleRate: the effect's rate (RateWindow.h says who writes it). targets: the effect's
    // parameter targets, written by any thread; the mapping keeps the Mode target on its mode.
    ChorusChain(std::atomic<float>& sampleRate, std::atomic<float>* targets);

    // Any thread, after a setParameter of any index: the synchronous part of the mapping (a
    // Speed or Depth change settles the LFO set-up's rate, a Mode change quantises the target
    // and selects the mode); the set-ups themselves wait for the owner's next block start.
    void requestUpdate(int index);

    // Owner thread, processing stopped. suspend restarts every voice and LFO and clears the
    // feedback gains; resume redoes every rate-dependent set-up.
    void suspend();
    void resume();
    // Audio thread: one block of at most kBlockSize frames. With On/Off exactly 0 it outputs the
    // input (plus the offset) while everything keeps running.
    void processBlock(const float* const* inputs, float* const* outputs, int frames, bool replacing);

    // Any thread: voice 0's triangle phase as last published by the owner.
    float reading() const { return publishedReading.load(std::memory_order_relaxed); }

private:
    struct Glide
    {
        bool anyMoved = false;
        bool speedOrDepthMoved = false;
    };

    // The highest rate resume accepts; the delay lines are taken for it once.
    static constexpr float kLargestRate = kResumeRates.highest;

    // The rate the shelves are designed at: the stored rate as it is, whatever the last resume
    // accepted (the design clamps it); only a rate that is no number is taken as 44.1 kHz.
    float shelfRate() const { return kFiniteRates.rateFor(rate.stored()); }

    // --- mapping (ChorusMapping.cpp) ---
    // The pending set-ups and the glide, in their fixed order.
    void startBlock();
    // One glide step of every smoothed value toward its target.
    Glide smoothParameters(const float* snapshot);
    // LFO rates, depth mapping and smoother tuning; `fs` already within the LFO window.
    void updateLfo(float fs, float speedTarget);
    // Wet level, voice count, both shelves of each channel and the feedback gains.
    void updateMode(float fs);

    // --- chain (ChorusChain.cpp) ---
    static float baseDelayFor(float fs, int voice);
    static int lineCapacity(int voice);
    // The sample-rate dependent part of resume: base delays, line sizes, delay smoothers,
    // input high-passes, input shelf saturation and the feedback low-passes of voices 0 and 1.
    void setSampleRate(float fs);
    // Restarts every voice and LFO; clears the feedback gains.
    void resetVoices();
    void publishReading() { publishedReading.store(lfos[0].phase, std::memory_order_relaxed); }
    // The passes of one block for 1, 2 or 4 running voices.
    template <int kVoices>
    void runPasses(const float* const* inputs, float* const* outputs, int frames, bool replacing, bool on);
    // The input at half scale plus the offset, into the block's `half`: the dry path, and what
    // the input conditioning takes.
    void halveInput(const float* const* inputs, int frames, StereoSample offset);
    // A NaN or infinity from the input or a setting sticks in the recursive states and the
    // lines; tested once per block over what the block changed, repaired only when found
    // (ChorusRecovery.cpp).
    bool statesAreFinite() const;
    void recoverStates(int frames);

    EffectRate rate;
    std::atomic<float>* targets;

    // Raised (release) on any thread; the owner takes them (acquire) at a block start and runs
    // the set-ups there, so coefficients change only between blocks.
    std::atomic<bool> lfoPending{false};
    std::atomic<bool> modePending{false};
    // 1..4; written on any thread with the Mode target, read by the owner's mode set-up.
    std::atomic<int> mode{1};
    // Owner -> editor.
    std::atomic<float> publishedReading{0.0f};

    // Everything below belongs to the owner thread.
    float smoothed[kNumChorusParameters] = {};
    int voiceCount = 1;
    float wetLevel = 0.4f;
    float baseDelay[kNumVoices] = {};

    // Both channels side by side, kept in the passes' two-lane form between blocks, so a block
    // takes them into registers with plain moves however short it is.
    InputConditioning input;
    OutputConditioning output;
    ChorusVoice voices[kNumVoices];
    ChorusLfo lfos[kNumVoices];
    DenormalOffset denormalOffset;
    // The block's pass states and voice 0's written samples, summed as the passes put them
    // back; statesAreFinite adds the LFOs.
    double passStateSum = 0.0;

    // Work buffers of one block, rewritten before they are read; members, so a block does not
    // clear them first.
    struct BlockBuffers
    {
        StereoSample half[kBlockSize]; // half-scaled input, both channels
        StereoSample feed[kBlockSize]; // the voices' mono input in both lanes; then the mix, the result
        // Per voice pair: the smoothed delays (two pairs find them before the accesses), the
        // accesses and the taps.
        StereoSample delays[2][kBlockSize];
        VoicePairAccess accesses[2][kBlockSize];
        StereoSample taps[2][kBlockSize];
    } buffers;
};
