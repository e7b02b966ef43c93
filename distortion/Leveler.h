// Stereo-linked levelling compressor: one gain, derived from the level of the mono sum, scales
// both channels, so the stereo image never shifts. Runs on the audio thread only; its settings
// are written by the mapping and by resume on the thread that owns the chain.
//
// The mono side chain runs in both lanes of the stereo blocks, so the gain comes out in both
// lanes for the scaling; every setting and state holds the same value in both lanes. A block
// steps a copy and stores the states back.
#pragma once

#include "StereoEnvelopeFollower.h"
#include "StereoStateVariableFilter.h"

struct Leveler
{
    StereoEnvelopeFollower envelope;
    StereoStateVariableFilter levelerHighPass; // 150 Hz, keeps the bass out of the side chain
    StereoStateVariableFilter levelerLowPass;  // 300 Hz, smooths the envelope once more
    StereoSample threshold{1.0};               // follows Drive
    StereoSample gain{1.0};                    // carries over for the effect's whole life
    static constexpr double kRatio = 10.0;
    // The gain's step sizes per sample: the reciprocals of the samples in 6.73 ms (falling) and
    // 90 ms (recovering) at a fixed 44.1 samples per millisecond, whatever the real rate.
    static constexpr float kSamplesPerMillisecond = 44.1f;
    static StereoSample stepFor(float milliseconds)
    {
        return StereoSample(static_cast<float>(
            1.0 / (static_cast<double>(kSamplesPerMillisecond) * static_cast<double>(milliseconds))));
    }
    StereoSample attackStep = stepFor(6.7307696f);
    StereoSample releaseStep = stepFor(90.0f);

    void store(Leveler& to) const
    {
        envelope.store(to.envelope);
        levelerHighPass.store(to.levelerHighPass);
        levelerLowPass.store(to.levelerLowPass);
        to.gain = gain;
    }

    // The gain falls faster the larger the overshoot and the higher the present gain, and
    // recovers as a first-order glide toward 1; both are computed and the overshoot's sign
    // picks one. The final clamp keeps the levelled level at or above the target; its bounds
    // may cross when the side chain overshoots, which the branch-free formula handles as
    // intended. frame: left and right in single precision; returns them scaled.
    StereoSample tick(StereoSample frame, StereoSample offset)
    {
        const StereoSample m = (frame + swapLanes(frame)) * StereoSample(0.5) + offset;
        levelerHighPass.tick(m);
        const StereoSample s = levelerHighPass.high;
        envelope.tick(s, 0.999f);
        levelerLowPass.tick(envelope.state);
        const StereoSample ev = levelerLowPass.low;
        const StereoSample v =
            select(lessEqual(ev, threshold), ev, threshold + (ev - threshold) / StereoSample(kRatio));
        const StereoSample err = ev * gain - v;
        const StereoSample g = gain;
        const StereoSample falling = g - attackStep * (g * g) * (StereoSample(0.25) + StereoSample(0.75) * err);
        const StereoSample rising = g + releaseStep * (StereoSample(1.0) - g);
        gain = singlePrecision(select(greaterThan(err, StereoSample(0.0)), falling, rising));
        gain = singlePrecision(clamp(gain, v, StereoSample(1.0)));
        return singlePrecision(frame * gain);
    }
};
