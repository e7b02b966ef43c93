// The distortion plug-in's effect object: protocol glue between the host and the chain.
#pragma once

#include "DistortionChain.h"
#include "DistortionDescription.h"
#include "PluginEffect.h"

class DistortionEffect : public PluginEffect
{
public:
    explicit DistortionEffect(audioMasterCallback audioMaster);

    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void suspend() override;
    void resume() override;

protected:
    void updateMapping() override;
    float getReading() override;

private:
    DistortionChain chain;
};
