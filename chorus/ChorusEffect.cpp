#include "ChorusEffect.h"

#include "ChorusEditor.h"
#include "PluginEntry.h"

#include <new>

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new (std::nothrow) ChorusEffect(audioMaster);
}

namespace
{
// Mode steps as single-precision values: the factory programs and the editor's mode buttons
// land exactly on them.
struct ModeStep
{
    float below;
    float target;
    int mode;
};
constexpr ModeStep kModeSteps[] = {{0.33f, 0.0f, 1}, {0.66f, 0.33f, 2}, {1.0f, 0.66f, 3}};
} // namespace

ChorusEffect::ChorusEffect(audioMasterCallback audioMaster) : PluginEffect(audioMaster, kChorusDescription)
{
    suspend();
    initPrograms();
    resume();
    new ChorusEditor(this); // registers itself; the effect owns it
}

void ChorusEffect::process(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    processChorus(inputs, outputs, sampleFrames, false);
}

void ChorusEffect::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    processChorus(inputs, outputs, sampleFrames, true);
}

void ChorusEffect::suspend() {}

void ChorusEffect::resume() {}

void ChorusEffect::applyParameter(VstInt32 index, float value)
{
    if (index != kMode)
        return;
    float quantised = 1.0f;
    int newMode = 4;
    for (const ModeStep& step : kModeSteps)
        if (value < step.below)
        {
            quantised = step.target;
            newMode = step.mode;
            break;
        }
    setTarget(kMode, quantised);
    mode.store(newMode, std::memory_order_relaxed);
}

void ChorusEffect::updateMapping() {}

float ChorusEffect::getReading() { return 0.0f; }

// Until the chain is in place the effect passes its input through.
void ChorusEffect::processChorus(float** inputs, float** outputs, VstInt32 sampleFrames, bool replacing)
{
    for (int c = 0; c < 2; ++c)
        for (VstInt32 j = 0; j < sampleFrames; ++j)
            outputs[c][j] = replacing ? inputs[c][j] : outputs[c][j] + inputs[c][j];
}
