// The chorus plug-in's effect object: protocol glue between the host and the chain.
#pragma once

#include "ChorusChain.h"
#include "ChorusDescription.h"
#include "PluginEffect.h"

#include <atomic>

class ChorusEffect : public PluginEffect
{
public:
    explicit ChorusEffect(audioMasterCallback audioMaster);

    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void suspend() override;
    void resume() override;

protected:
    void applyParameter(VstInt32 index, float value) override;
    void updateMapping() override;
    float getReading() override { return reading.load(std::memory_order_relaxed); }
    int getModeNumber() override { return mode.load(std::memory_order_relaxed); }

private:
    void processChorus(float** inputs, float** outputs, VstInt32 sampleFrames, bool replacing);
    // The per-block glide, then whatever mapping it or a pending parameter change calls for.
    void startBlock();
    // The rate the LFO set-up works with: outside 20000..100000 Hz the effect falls back to 44100.
    float lfoSampleRate();
    // The rate the shelves are designed for; a rate that is not a finite number falls back too.
    float filterSampleRate();
    void targetsInto(float* values) const;
    void publishReading() { reading.store(chain.modulationPhase(), std::memory_order_relaxed); }

    // Owned by the audio thread, or by suspend / resume / construction while processing is stopped.
    ChorusChain chain;
    // 1..4; written by setParameter on any thread, read by the display and, once per block, by
    // the audio thread's mode set-up.
    std::atomic<int> mode{1};
    // Raised (release) by setParameter on any thread; the audio thread takes them (acquire) at a
    // block start and runs the mapping there, so coefficients change only between blocks.
    std::atomic<bool> lfoPending{false};
    std::atomic<bool> modePending{false};
    // Voice 0's LFO phase, published by the audio thread for the editor's LED.
    std::atomic<float> reading{0.0f};
};
