/*
 * Turns control reports from the panel into parameter changes on the effect. Knob and switch tags
 * double as parameter indices, a mode button's tag becomes an index into kChorusModes, and the
 * program tag goes to choosePreset; other tags are ignored.
 */
#include "ChorusEditor.h"

#include "AudioEffect.h"
#include "ChorusDescription.h"
#include "PluginEntry.h"

namespace
{
// A constexpr reference, so kPseudo.program can be a case label in act.
constexpr const PseudoParameters& kPseudo = kChorusPseudoParameters;
} // namespace

ChorusEditor::ChorusEditor(AudioEffect* effect) : PluginEditor(effect, kChorusDescription) {}

void ChorusEditor::act(long tag, float value)
{
    switch (tag)
    {
    case kSpeed:
    case kDepth:
    case kMix:
    case kChorusOnOff:
        plugin()->setParameterAutomated(static_cast<VstInt32>(tag), value);
        break;
    case kFirstModeButtonTag:
    case kFirstModeButtonTag + 1:
    case kFirstModeButtonTag + 2:
    case kFirstModeButtonTag + 3:
    {
        // Every report of a button, press or release, selects its mode: a radio group the kit
        // itself knows nothing of.
        const int mode = static_cast<int>(tag - kFirstModeButtonTag);
        // Tag kFirstModeButtonTag + 2 gives mode 2: that button is set to 1, the other mode
        // buttons to 0, and kMode receives kChorusModes[2].value.
        lightModeButton(mode);
        plugin()->setParameterAutomated(kMode, kChorusModes[mode].value);
        break;
    }
    case kPseudo.program:
        choosePreset(value);
        break;
    default:
        break;
    }
}

void ChorusEditor::refreshPanelControls() { lightModeButton(chorusModeIndex(plugin()->getParameter(kMode))); }

void ChorusEditor::lightModeButton(int mode)
{
    forEachControl([mode](CControl& control, const PanelControl& placement) {
        if (placement.kind == ControlKind::modeButton)
            control.setValue(placement.tag - kFirstModeButtonTag == mode ? 1.0f : 0.0f);
    });
}

AEffEditor* createEditorInstance(AudioEffect* effect) { return new ChorusEditor(effect); }
