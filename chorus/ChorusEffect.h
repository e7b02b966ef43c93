// The chorus plug-in's effect object: protocol glue between the host and the chain.
#pragma once

#include "ChorusChain.h"
#include "ChorusDescription.h"
#include "PluginEffect.h"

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
    float getReading() override { return chain.modulationReading(); }

private:
    ChorusChain chain;
};
