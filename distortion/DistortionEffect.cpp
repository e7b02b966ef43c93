#include "DistortionEffect.h"

#include "DistortionEditor.h"
#include "PluginEntry.h"

#include <new>

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new (std::nothrow) DistortionEffect(audioMaster);
}

DistortionEffect::DistortionEffect(audioMasterCallback audioMaster)
    : PluginEffect(audioMaster, kDistortionDescription)
{
    new DistortionEditor(this); // registers itself; the effect owns it
    suspend();
    initPrograms();
    resume();
}

void DistortionEffect::process(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    processDistortion(inputs, outputs, sampleFrames, false);
}

void DistortionEffect::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    processDistortion(inputs, outputs, sampleFrames, true);
}

void DistortionEffect::suspend() {}

void DistortionEffect::resume() {}

void DistortionEffect::updateMapping() {}

float DistortionEffect::getReading() { return 0.0f; }

// Until the chain is in place the effect passes its input through.
void DistortionEffect::processDistortion(float** inputs, float** outputs, VstInt32 sampleFrames, bool replacing)
{
    for (int c = 0; c < 2; ++c)
        for (VstInt32 j = 0; j < sampleFrames; ++j)
            outputs[c][j] = replacing ? inputs[c][j] : outputs[c][j] + inputs[c][j];
}
