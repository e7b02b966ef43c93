// Stereo-linked levelling compressor: one gain, derived from the level of the mono sum, scales
// both channels, so the stereo image never shifts. Runs on the audio thread only; its settings
// are written by the mapping and by resume on the thread that owns the chain.
#pragma once

#include "EnvelopeFollower.h"
#include "StateVariableFilter.h"
#include "StereoEnvelopeFollower.h"
#include "StereoStateVariableFilter.h"

struct Leveler
{
    EnvelopeFollower envelope;
    StateVariableFilter levelerHighPass; // 150 Hz, keeps the bass out of the side chain
    StateVariableFilter levelerLowPass;  // 300 Hz, smooths the envelope once more
    float threshold = 1.0f;
    float ratio = 10.0f;
    float gain = 1.0f; // carries over for the effect's whole life
    float rate = 44.1f; // samples per millisecond; the step sizes do not follow the real rate
    float attackStep = static_cast<float>(1.0 / (static_cast<double>(44.1f) * static_cast<double>(6.7307696f)));
    float releaseStep = static_cast<float>(1.0 / (static_cast<double>(44.1f) * 90.0));

    // The leveler over a block with its state in registers: made from the leveler at the block
    // start, stepped once per frame, stored back at the end. The mono side chain runs in both
    // lanes of the stereo blocks, so the gain comes out in both lanes for the scaling.
    class Run
    {
    public:
        explicit Run(const Leveler& leveler)
            : envelope(leveler.envelope, leveler.envelope),
              highPass(leveler.levelerHighPass, leveler.levelerHighPass),
              lowPass(leveler.levelerLowPass, leveler.levelerLowPass), threshold(leveler.threshold),
              ratio(leveler.ratio), gain(leveler.gain), attackStep(leveler.attackStep),
              releaseStep(leveler.releaseStep)
        {
        }

        void store(Leveler& leveler) const
        {
            envelope.store(leveler.envelope, leveler.envelope);
            highPass.store(leveler.levelerHighPass, leveler.levelerHighPass);
            lowPass.store(leveler.levelerLowPass, leveler.levelerLowPass);
            leveler.gain = static_cast<float>(gain.left());
        }

        // The gain falls faster the larger the overshoot and the higher the present gain, and
        // recovers as a first-order glide toward 1; both are computed and the overshoot's sign
        // picks one. The final clamp keeps the levelled level at or above the target; its
        // bounds may cross when the side chain overshoots, which the branch-free formula
        // handles as intended. frame: left and right in single precision; returns them scaled.
        StereoSample tick(StereoSample frame, StereoSample offset)
        {
            const StereoSample swapped(_mm_shuffle_pd(frame.v, frame.v, 1));
            const StereoSample m = (frame + swapped) * StereoSample(0.5) + offset;
            const StereoSample s = highPass.tick(m);
            // With saturation 0 and output gain 1 the envelope's output is its state.
            envelope.tick(s, 0.999f);
            const StereoSample ev = lowPass.tick(envelope.state);
            const StereoSample v = select(lessEqual(ev, threshold), ev, threshold + (ev - threshold) / ratio);
            const StereoSample err = ev * gain - v;
            const StereoSample g = gain;
            const StereoSample falling = g - attackStep * (g * g) * (StereoSample(0.25) + StereoSample(0.75) * err);
            const StereoSample rising = g + releaseStep * (StereoSample(1.0) - g);
            gain = roundToFloat(select(greaterThan(err, StereoSample(0.0)), falling, rising));
            gain = roundToFloat(clamp(gain, v, StereoSample(1.0)));
            return roundToFloat(frame * gain);
        }

    private:
        StereoEnvelopeFollower envelope;
        StereoStateVariableFilter highPass, lowPass;
        StereoSample threshold, ratio, gain, attackStep, releaseStep;
    };
};
