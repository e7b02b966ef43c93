#include "ChorusEditor.h"

#include "AudioEffect.h"
#include "CControls.h"
#include "COptionMenu.h"
#include "PluginEntry.h"

#include <iterator>

namespace
{
enum Tag : long
{
    kSpeedTag = 0,
    kDepthTag = 1,
    kMixTag = 2,
    kModeParameter = 3, // edited by the mode buttons, shown by none
    kOnOffTag = 4,
    kFirstModeTag = 5, // mode buttons 5..8
    kModulationTag = 9,
    kProgramTag = 10
};

const ControlPlacement kControls[] = {
    // clang-format off
    // kind                       rect                  bitmap frames height tag                initial                  edits
    {ControlKind::onOffButton,    {8, 270, 223, 342},   130,   2,     72,    kOnOffTag,         InitialValue::parameter},
    {ControlKind::modeButton,     {27, 197, 72, 234},   135,   2,     37,    kFirstModeTag,     InitialValue::parameter, kModeParameter},
    {ControlKind::modeButton,     {72, 197, 117, 234},  136,   2,     37,    kFirstModeTag + 1, InitialValue::parameter, kModeParameter},
    {ControlKind::modeButton,     {117, 197, 162, 234}, 137,   2,     37,    kFirstModeTag + 2, InitialValue::parameter, kModeParameter},
    {ControlKind::modeButton,     {162, 197, 207, 234}, 138,   2,     37,    kFirstModeTag + 3, InitialValue::parameter, kModeParameter},
    {ControlKind::display,        {78, 13, 93, 29},     131,   10,    16,    kModulationTag,    InitialValue::zero},
    {ControlKind::knob,           {21, 29, 91, 97},     132,   55,    68,    kSpeedTag,         InitialValue::parameter},
    {ControlKind::knob,           {141, 28, 216, 96},   133,   55,    68,    kDepthTag,         InitialValue::parameter},
    {ControlKind::knob,           {80, 98, 153, 166},   134,   55,    68,    kMixTag,           InitialValue::parameter},
    {ControlKind::presetSelector, {65, 244, 208, 260},  129,   1,     16,    kProgramTag,       InitialValue::program},
    // clang-format on
};

const PanelLayout kLayout = {kControls, static_cast<int>(std::size(kControls)), kOnOffTag};

// Each button's Mode value, in single precision like the effect's own thresholds.
constexpr float kModeValues[PluginEditor::kNumModeButtons] = {0.0f, 0.33f, 0.66f, 1.0f};

int modeButtonFor(float mode) { return mode < 0.33f ? 0 : mode < 0.66f ? 1 : mode < 1.0f ? 2 : 3; }
} // namespace

ChorusEditor::ChorusEditor(AudioEffect* effect) : PluginEditor(effect, kLayout) {}

void ChorusEditor::poll()
{
    indicator->setValue(plugin()->getParameter(kModulationTag));
    followProgram(static_cast<long>(plugin()->getParameter(kProgramTag)));
    refreshControls();
}

void ChorusEditor::act(long tag, float value)
{
    switch (tag)
    {
    case kSpeedTag:
    case kDepthTag:
    case kMixTag:
    case kOnOffTag:
        plugin()->setParameterAutomated(static_cast<VstInt32>(tag), value);
        break;
    case kFirstModeTag:
    case kFirstModeTag + 1:
    case kFirstModeTag + 2:
    case kFirstModeTag + 3:
    {
        // Every report of a button, press or release, selects its mode: a radio group the kit
        // itself knows nothing of.
        const int button = static_cast<int>(tag - kFirstModeTag);
        lightModeButton(button);
        plugin()->setParameterAutomated(kModeParameter, kModeValues[button]);
        break;
    }
    case kProgramTag:
        choosePreset(value);
        break;
    default:
        break;
    }
}

void ChorusEditor::refreshPanelControls() { lightModeButton(modeButtonFor(plugin()->getParameter(kModeParameter))); }

AEffEditor* createEditorInstance(AudioEffect* effect) { return new ChorusEditor(effect); }
