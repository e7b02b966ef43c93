// The distortion's signal chain and its parameter mapping. Knows nothing of the host: it is
// given the effect's sample rate and parameter targets and works on plain sample arrays.
//
// Threads: the mapping (coefficient design) runs only on the thread that owns the chain, that
// is the audio thread at a block start, or resume and construction. Any other thread only
// asks for it through requestUpdate.
#pragma once

#include "Biquad.h"
#include "Denormal.h"
#include "DistortionParameters.h"
#include "EnvelopeFollower.h"
#include "Leveler.h"
#include "RateWindow.h"
#include "StereoBiquad.h"
#include "StereoEnvelopeFollower.h"
#include "StereoSample.h"
#include "StereoSoftClipper.h"
#include "StereoStateVariableFilter.h"

#include <atomic>
#include <limits>

class DistortionChain
{
public:
    static constexpr int kBlockSize = 64;

    // sampleRate: the effect's rate (RateWindow.h says who writes it). targets: the effect's
    // parameter targets, written by any thread.
    DistortionChain(std::atomic<float>& sampleRate, const std::atomic<float>* targets);

    // Any thread, after a setParameter of any index (each one redesigns): the synchronous part
    // of the mapping, its rate, is settled at once; the design waits for the owner's next block
    // start.
    void requestUpdate(int index);

    // Owner thread, processing stopped. The chain keeps its running state across a stop, so
    // suspend has nothing to do; resume redoes every rate-dependent set-up.
    void suspend() {}
    void resume();
    // Audio thread: one block of at most kBlockSize frames.
    void processBlock(const float* const* inputs, float* const* outputs, int frames, bool replacing);

    // Any thread: the meter follower's state as last published by the owner.
    float reading() const { return publishedReading.load(std::memory_order_relaxed); }

private:
    // The stages of one block from the input to the output clipper, into wetBuffer; offset is
    // the block's denormal offset.
    void runPasses(const float* const* inputs, int n, StereoSample offset);
    void conditionInput(const float* const* inputs, int n, StereoSample offset);
    void driveIntoClipper(int n, StereoSample offset);
    void levelBothChannels(int n, StereoSample offset);
    void shapeTone(int n, StereoSample offset);
    void clipOutput(int n);
    // One glide step of every smoothed value; true when any of them moved.
    bool smoothParameters();
    void updateCoefficients(float fs);
    void designBassPeaks();
    // A NaN or infinity from the input or a setting sticks in the recursive states; tested
    // once per block, repaired only when found (DistortionRecovery.cpp).
    bool statesAreFinite() const;
    void recoverStates();

    void publishReading() { publishedReading.store(meterFollower.state, std::memory_order_relaxed); }

    EffectRate rate;
    const std::atomic<float>* targets;

    // requestUpdate -> audio thread: set with release, consumed with acquire. pendingRate is
    // the rate the requesting call's mapping would have designed for.
    std::atomic<bool> updatePending{false};
    std::atomic<float> pendingRate{44100.0f};
    // Owner -> editor.
    std::atomic<float> publishedReading{0.0f};

    // Everything below belongs to the owner thread.
    float smoothed[kNumDistortionParameters] = {};
    DenormalOffset denormalOffset;
    // Both channels of a frame side by side, single-precision values held in double lanes.
    StereoSample dryBuffer[kBlockSize];
    StereoSample wetBuffer[kBlockSize];

    // Every stage keeps both channels side by side in its stereo form between blocks.
    StereoStateVariableFilter inputHighPass;
    StereoBiquad preLowShelf;
    StereoBiquad preHighShelf;
    StereoEnvelopeFollower driveFollower;
    StereoSoftClipper driveClipper;
    StereoStateVariableFilter postHighPass;
    Leveler leveler;
    StereoBiquad bassPeak;
    // The bass peaks' design (what varies is the gain of each channel), their rate-only part
    // and the rate it is for (none yet).
    Biquad bassPeakDesign;
    Biquad::Shape bassPeakShape = {};
    double bassPeakShapeRate = std::numeric_limits<double>::quiet_NaN();
    StereoBiquad toneLowShelf;
    StereoBiquad toneMidPeak;
    StereoBiquad toneHighShelf;
    StereoSoftClipper outputClipper;
    EnvelopeFollower meterFollower;
    float driveGain = 1.0f;
};
