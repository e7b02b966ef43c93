#include "ChorusEffect.h"

#include "FloatModeGuard.h"
#include "PluginEntry.h"

#include <new>

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    // The delay lines are taken in the constructor; without them there is no effect.
    try
    {
        return new ChorusEffect(audioMaster);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// The base has set up the bank, the flags and zero targets; the chain takes its delay lines.
ChorusEffect::ChorusEffect(audioMasterCallback audioMaster)
    : PluginEffect(audioMaster, kChorusDescription), chain(sampleRate, targetValues())
{
    suspend();
    initPrograms();
    resume();
    createEditorInstance(this); // registers itself; the effect owns it
}

void ChorusEffect::process(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    const FloatModeGuard floatMode;
    chain.processChorus(inputs, outputs, sampleFrames, false);
}

void ChorusEffect::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    const FloatModeGuard floatMode;
    chain.processChorus(inputs, outputs, sampleFrames, true);
}

void ChorusEffect::suspend() { chain.suspend(); }

void ChorusEffect::resume() { chain.resume(); }

void ChorusEffect::applyParameter(VstInt32 index, float value)
{
    if (index == kSpeed || index == kDepth)
    {
        chain.requestLfoUpdate();
        return;
    }
    if (index != kMode)
        return;
    const int selected = chorusModeIndex(value);
    setTarget(kMode, kChorusModes[selected].value);
    chain.selectMode(selected + 1);
}

// Runs on whichever thread set the parameter: the set-up itself waits for the audio thread.
void ChorusEffect::updateMapping() { chain.requestModeUpdate(); }
