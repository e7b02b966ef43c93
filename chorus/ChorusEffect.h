// The chorus plug-in's effect object: protocol glue between the host and the chain.
#pragma once

#include "ChorusPresets.h"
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
    float getReading() override;
    int getModeNumber() override { return mode.load(std::memory_order_relaxed); }

private:
    void processChorus(float** inputs, float** outputs, VstInt32 sampleFrames, bool replacing);

    // 1..4; written by setParameter on any thread, read by the display and the audio thread.
    std::atomic<int> mode{1};
};
