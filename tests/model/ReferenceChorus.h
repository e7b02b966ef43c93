// Reference model of the chorus: half-scaled input, high-pass and saturating shelf into up to
// four modulated delay voices with filtered feedback, dry/wet mix with panning, output shelf
// and clip; parameters glide per 64-frame block, each LFO steps once per block.
#pragma once

#include "ReferenceBlocks.h"
#include "ReferenceEffect.h"

#include <vector>

namespace reference
{
class ReferenceChorus : public ReferenceEffect
{
public:
    static constexpr int kNumParams = 5;
    static constexpr int kSpeed = 0, kDepth = 1, kMix = 2, kMode = 3, kOnOff = 4;
    static constexpr int kDumpRequest = 12;
    static constexpr int kRefreshRequest = 14;

    ReferenceChorus();

    void resume() override;
    void suspend() override;
    void setParameter(int index, float value) override;
    void setProgram(int program) override;
    void process(float* const in[2], float* const out[2], int frames, bool replacing) override;
    float reading() const override { return lfos[0].phase; }

private:
    struct Voice
    {
        int size = 19201;
        std::vector<float> line = std::vector<float>(19202, 0.0f);
        int writeIndex = 0;
        float feedbackGain = 0.0f;
        float tap = 0.0f;
        float readPosition = 0.0f, delayTarget = 0.0f, smoothedDelay = 0.0f;
        StateVariableFilter delaySmoother;
        Biquad feedbackFilter;

        float step(double x);
        void resize(float baseDelay, float sampleRate);
        void reset();
    };

    struct Lfo
    {
        float phase = 0.0f;
        bool rising = true;
        float increment = 0.0f;
        float scale = 0.0f, offset = 1.0f;
        StateVariableFilter smoother;

        void step(Voice& voice, float baseDelay);
        void reset();
    };

    void updateLfo();
    void updateMode();
    void processBlock(const float* const in[2], float* const out[2], int m, bool replacing);

    int program = 0;
    float targets[kNumParams] = {};
    float smoothed[kNumParams] = {};
    int mode = 1;
    int voiceCount = 1;
    float wetLevel = 0.4f;
    float d = kTiny;
    float baseDelay[4] = {};

    StateVariableFilter inputHighPass[2];
    Biquad inputShelf[2], outputShelf[2];
    SoftClipper voiceClipper[4], outputClipper[2];
    Voice voices[4];
    Lfo lfos[4];
};
} // namespace reference
