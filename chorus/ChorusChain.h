// The chorus's signal chain: parameter smoothing and mapping, input conditioning, up to four
// modulated delay voices, dry/wet mixing with panning, output conditioning and bypass.
// It knows nothing of the host: the effect hands it targets, rates and the mode.
#pragma once

#include "Biquad.h"
#include "ChorusLfo.h"
#include "ChorusParameters.h"
#include "ChorusVoice.h"
#include "Denormal.h"
#include "InstructionSet.h"
#include "SoftClipper.h"
#include "StateVariableFilter.h"
#include "StereoBiquad.h"
#include "StereoStateVariableFilter.h"

class ChorusChain
{
public:
    static constexpr int kBlockSize = 64;
    static constexpr int kNumVoices = 4;
    // The highest rate resume accepts; the delay lines are taken for it once.
    static constexpr float kLargestRate = 192000.0f;

    struct Glide
    {
        bool anyMoved = false;
        bool speedOrDepthMoved = false;
    };

    explicit ChorusChain(InstructionSet instructionSet = detectInstructionSet());

    // --- mapping (ChorusMapping.cpp) ---
    // One glide step of every smoothed value toward its target.
    Glide smoothParameters(const float* targets);
    void copyTargets(const float* targets);
    // LFO rates, depth mapping and smoother tuning; `sampleRate` already within the LFO window.
    void updateLfo(float sampleRate, float speedTarget);
    // Wet level, voice count, both shelves of each channel and the feedback gains.
    void updateMode(float sampleRate, int mode);

    // --- chain (ChorusChain.cpp) ---
    // The sample-rate dependent part of resume: base delays, line sizes, delay smoothers,
    // input high-passes, input shelf saturation and the feedback low-passes of voices 0 and 1.
    void setSampleRate(float sampleRate);
    // Restarts every voice and LFO; clears the feedback gains.
    void reset();
    // One block of at most kBlockSize frames; `on` false outputs the input (plus the offset)
    // while everything keeps running.
    void processBlock(const float* const* inputs, float* const* outputs, int frames, bool replacing, bool on);

    // Voice 0's triangle phase, the modulation reading.
    float modulationPhase() const { return lfos[0].phase; }

private:
    static float baseDelayFor(float sampleRate, int voice);
    static int lineCapacity(int voice);
    // The frames of one block for the current voice count; one body compiled for each
    // instruction set.
    void runVoices(const float* const* inputs, float* const* outputs, int frames, bool replacing, bool on);
    void runVoicesAvx(const float* const* inputs, float* const* outputs, int frames, bool replacing, bool on);
    void runVoicesBaseline(const float* const* inputs, float* const* outputs, int frames, bool replacing, bool on);
    template <int kVoices>
    void runFrames(const float* const* inputs, float* const* outputs, int frames, bool replacing, bool on);
    // A NaN or infinity from the input or a setting sticks in the recursive states and the
    // lines; tested once per block over what the block changed, repaired only when found
    // (ChorusRecovery.cpp).
    bool statesAreFinite() const;
    void recoverStates(int frames);

    const InstructionSet instructionSet;
    float smoothed[kNumChorusParameters] = {};
    int voiceCount = 1;
    float wetLevel = 0.4f;
    float baseDelay[kNumVoices] = {};

    // Both channels side by side, kept in the passes' two-lane form between blocks: loading and
    // storing them around every block was a fixed cost that short blocks felt.
    StereoStateVariableFilter inputHighPass;
    StereoBiquad inputShelf;
    StereoBiquad outputShelf;
    SoftClipper voiceClipper[kNumVoices];
    SoftClipper outputClipper[2];
    ChorusVoice voices[kNumVoices];
    ChorusLfo lfos[kNumVoices];
    DenormalOffset offset;
    // The block's pass states and voice 0's written samples, summed as the passes put them
    // back; statesAreFinite adds the LFOs.
    double passStateSum = 0.0;

    // Work buffers of one block, rewritten before they are read; members, so a block does not
    // clear them first.
    struct BlockBuffers
    {
        StereoSample half[kBlockSize];        // half-scaled input, both channels
        StereoSample feed[kBlockSize];        // the voices' mono input in both lanes; then mix, result
        StereoSample firstDelays[kBlockSize]; // four voices: the smoothed delays, before the accesses
        StereoSample secondDelays[kBlockSize];
        VoicePairAccess firstAccess[kBlockSize];
        VoicePairAccess secondAccess[kBlockSize];
        StereoSample firstTaps[kBlockSize];
        StereoSample secondTaps[kBlockSize];
    } blockBuffers;
};
