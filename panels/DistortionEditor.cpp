#include "DistortionEditor.h"

#include "AudioEffect.h"
#include "CControls.h"
#include "COptionMenu.h"
#include "DistortionDescription.h"
#include "PluginEntry.h"

namespace
{
constexpr const PseudoParameters& kPseudo = kDistortionPseudoParameters;

// The tone knobs snap to their centre near it, so the neutral setting is easy to find.
float withCentreDetent(float value) { return value > 0.46f && value < 0.54f ? 0.5f : value; }
} // namespace

DistortionEditor::DistortionEditor(AudioEffect* effect) : PluginEditor(effect, kDistortionDescription.panel) {}

void DistortionEditor::poll()
{
    indicator->setValue(plugin()->getParameter(kPseudo.reading));
    const long program = static_cast<long>(plugin()->getParameter(kPseudo.program));
    if (program != presetSelector->getCurrent())
    {
        presetSelector->setCurrent(program);
        refreshControls();
    }
    // Cleared before the redraw reads the targets: automation the audio thread sets meanwhile
    // raises the request again and is drawn on the next idle, instead of being cleared unseen.
    if (plugin()->getParameter(kPseudo.refresh) != 0.0f)
    {
        plugin()->setParameter(kPseudo.refresh, 0.0f);
        refreshControls();
    }
}

void DistortionEditor::act(long tag, float value)
{
    switch (tag)
    {
    case kFreqLow:
    case kFreqHigh:
        plugin()->setParameterAutomated(static_cast<VstInt32>(tag), withCentreDetent(value));
        break;
    case kDrive:
    case kDistortionOnOff:
        plugin()->setParameterAutomated(static_cast<VstInt32>(tag), value);
        break;
    case kPseudo.program:
        choosePreset(value);
        break;
    default:
        break;
    }
}

AEffEditor* createEditorInstance(AudioEffect* effect) { return new DistortionEditor(effect); }
