#include "DistortionEffect.h"

#include "FloatModeGuard.h"
#include "PluginEntry.h"

#include <new>

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new (std::nothrow) DistortionEffect(audioMaster);
}

// The base has set up the bank, the flags and zero targets; the chain starts with zero
// smoothed values and buffers of kTiny.
DistortionEffect::DistortionEffect(audioMasterCallback audioMaster)
    : PluginEffect(audioMaster, kDistortionDescription), chain(sampleRate, targetValues())
{
    createEditorInstance(this); // registers itself; the effect owns it
    suspend();
    initPrograms();
    resume();
}

void DistortionEffect::process(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    const FloatModeGuard floatMode;
    chain.processDistortion(inputs, outputs, sampleFrames, false);
}

void DistortionEffect::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    const FloatModeGuard floatMode;
    chain.processDistortion(inputs, outputs, sampleFrames, true);
}

// The chain keeps running state across a stop; nothing to do.
void DistortionEffect::suspend() {}

void DistortionEffect::resume() { chain.resume(); }

// Runs on whichever thread set the parameter: the design itself waits for the audio thread.
void DistortionEffect::updateMapping() { chain.requestUpdate(); }

float DistortionEffect::getReading() { return chain.meterValue(); }
