/*
 * Forwards control reports from the panel to the effect's parameters, whose indices serve as the
 * control tags. The program tag goes to choosePreset instead, and unknown tags are ignored.
 */
#include "DistortionEditor.h"

#include "AudioEffect.h"
#include "DistortionDescription.h"
#include "PluginEntry.h"

namespace
{
constexpr const PseudoParameters& kPseudo = kDistortionPseudoParameters;

// The tone knobs snap to their centre near it, so the neutral setting is easy to find.
float withCentreDetent(float value) { return value > 0.46f && value < 0.54f ? 0.5f : value; }
} // namespace

DistortionEditor::DistortionEditor(AudioEffect* effect) : PluginEditor(effect, kDistortionDescription) {}

void DistortionEditor::act(long tag, float value)
{
    switch (tag)
    {
    case kFreqLow:
    case kFreqHigh:
        // A report of 0.47 is sent as 0.5, while 0.46f and 0.54f themselves pass unchanged because
        // both comparisons are strict.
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
