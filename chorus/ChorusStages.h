// The chorus's stages around its voices, one frame of both channels at a time: input
// conditioning, voice mixing with the pan law, output conditioning. A block takes a stage's
// states into locals, runs its frames and stores the states back.
#pragma once

#include "StateReset.h"
#include "StereoBiquad.h"
#include "StereoSoftClipper.h"
#include "StereoStateVariableFilter.h"

// Input conditioning: a 50 Hz high-pass keeps rumble out of the lines, and the mode's low
// shelf thins the bass the voices hear, its cubic term rounding off loud peaks.
struct InputConditioning
{
    StereoStateVariableFilter highPass;
    StereoBiquad shelf; // saturating

    StereoSample condition(StereoSample half, StereoSample offset)
    {
        // The high-pass's output is its high state.
        highPass.tick(half + offset);
        return singlePrecision(shelf.tickSaturating(highPass.high * StereoSample(0.85)) * StereoSample(1.15));
    }

    // What every voice hears: left plus right of the conditioned input, in both lanes. The
    // one-voice modes add right to left, the others left to right (a NaN keeps the first one's
    // payload).
    template <bool kOneVoice> static StereoSample monoFeed(StereoSample conditioned, StereoSample offset)
    {
        const StereoSample sums = conditioned + swapLanes(conditioned) + offset;
        return kOneVoice ? rightInBoth(sums) : leftInBoth(sums);
    }

    void storeStates(InputConditioning& to) const
    {
        highPass.store(to.highPass);
        shelf.store(to.shelf);
    }
    StereoSample stateSum() const { return ::stateSum(highPass) + ::stateSum(shelf); }
};

// The pan law: a voice at pan p, from -0.5 (left) to +0.5 (right), is heard at 0.5 - p on the
// left and at 0.5 + p on the right.
inline StereoSample panGains(double pan) { return StereoSample(0.5 - pan, 0.5 + pan); }

// Even voices left, odd voices right.
constexpr double kVoicePans[4] = {-0.5, 0.5, -0.5, 0.5};

// Voice mixing: each voice's tap at the wet level passes a soft clipper that rounds off its
// rare peaks, and is heard beside the dry path: one voice on both sides, pairs at their pans.
struct VoiceMixing
{
    static constexpr float kKneePositive = 0.7f;
    static constexpr float kKneeNegative = 0.71f;

    StereoSample wet, dry;
    StereoSample gains[4]; // of voices 0..3, left and right
    StereoSoftClipper clipper;

    explicit VoiceMixing(float wetLevel)
        : wet(static_cast<double>(wetLevel)), dry(static_cast<double>(static_cast<float>(1.0 - wetLevel)))
    {
        for (int k = 0; k < 4; ++k)
            gains[k] = panGains(kVoicePans[k]);
    }

    StereoSample mixOneVoice(StereoSample taps, StereoSample half) const
    {
        const StereoSample a = clipper.clipMostlyWithin(taps * wet, kKneePositive, kKneeNegative);
        return singlePrecision(dry * half + a);
    }

    // Panned voices, a pair at a time: voices 2p and 2p + 1 in the lanes of pair p's taps,
    // each heard at its pan at 1.25 times the wet level, added to the sides so far; then the
    // dry path beside them.
    StereoSample addPannedPair(StereoSample sides, StereoSample taps, int p) const
    {
        const StereoSample a = clipper.clipMostlyWithin(taps * StereoSample(1.25) * wet, kKneePositive, kKneeNegative);
        sides = sides + leftInBoth(a) * gains[2 * p];
        return sides + rightInBoth(a) * gains[2 * p + 1];
    }
    StereoSample withDry(StereoSample sides, StereoSample half) const { return singlePrecision(dry * half + sides); }
};

// Output conditioning: a bass shelf that rises with Mix gives the sum its body, and the output
// clipper bends what would pass full scale.
struct OutputConditioning
{
    static constexpr float kKneePositive = 0.85f;
    static constexpr float kKneeNegative = 0.71f;

    StereoBiquad shelf;
    StereoSoftClipper clipper;

    StereoSample condition(StereoSample mix)
    {
        return clipper.clip(shelf.tick(mix) * StereoSample(1.95), kKneePositive, kKneeNegative);
    }

    void storeStates(OutputConditioning& to) const { shelf.store(to.shelf); }
    StereoSample stateSum() const { return ::stateSum(shelf); }
};
