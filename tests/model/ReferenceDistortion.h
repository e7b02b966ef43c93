// Reference model of the distortion: input high-pass, pre-drive shelves, drive with an
// envelope offset and soft clip, stereo leveler, level-dependent bass peak, tone stack,
// output clip; parameters glide per 64-frame block.
#pragma once

#include "ReferenceBlocks.h"
#include "ReferenceEffect.h"

namespace reference
{
// Construct, then call process; after setSampleRate call resume, because the follower times and
// fixed high-passes are tuned only there.
class ReferenceDistortion : public ReferenceEffect
{
public:
    static constexpr int kNumParams = 4;
    static constexpr int kOnOff = 3;
    // Acts only on a value of exactly 1: it reselects the current program, discarding edits to the
    // targets.
    static constexpr int kDumpRequest = 7;
    static constexpr int kRefreshRequest = 9;

    ReferenceDistortion();

    void resume() override;
    // Nothing to do here, since resume sets up what a restart needs.
    void suspend() override {}
    void setParameter(int index, float value) override;
    void setProgram(int program) override;
    void process(float* const in[2], float* const out[2], int frames, bool replacing) override;
    float reading() const override { return meterFollower.state; }

private:
    // Holds one gain for both channels, kept at or below 1, so levelling only attenuates and
    // leaves the stereo balance alone.
    struct Leveler
    {
        EnvelopeFollower envelope;
        StateVariableFilter highPass, lowPass;
        float threshold = 1.0f, ratio = 10.0f, gain = 1.0f;
        float rate = 44.1f;
        float attackStep = 0.0f, releaseStep = 0.0f;

        void tick(float& left, float& right, float o);
    };

    void updateCoefficients();
    void processBlock(const float* const in[2], float* const out[2], int n, bool replacing);

    int program = 0;
    float targets[kNumParams] = {};
    // Trails targets and feeds the coefficients; kOnOff is the exception, read straight from
    // targets.
    float smoothed[kNumParams] = {};
    float o = kTiny;
    // Sized for one block, so processBlock must never get more than 64 frames.
    float dryBuffer[2][64];
    float wetBuffer[2][64];

    StateVariableFilter inputHighPass[2], postHighPass[2];
    Biquad preLowShelf[2], preHighShelf[2], bassPeak[2], toneLowShelf[2], toneMidPeak[2], toneHighShelf[2];
    EnvelopeFollower driveFollower[2];
    SoftClipper driveClipper[2], outputClipper[2];
    Leveler leveler;
    EnvelopeFollower meterFollower;
    float driveGain = 1.0f;
};
} // namespace reference
