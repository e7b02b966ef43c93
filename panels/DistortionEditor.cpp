#include "DistortionEditor.h"

#include "AudioEffect.h"
#include "CControls.h"
#include "COptionMenu.h"
#include "PluginEntry.h"

#include <iterator>

namespace
{
enum Tag : long
{
    kFreqLowTag = 0,
    kFreqHighTag = 1,
    kDriveTag = 2,
    kOnOffTag = 3,
    kLevelTag = 4,   // the level reading
    kProgramTag = 5, // the program reading
    kRefreshTag = 9  // the refresh request
};

const ControlPlacement kControls[] = {
    // clang-format off
    // kind                       rect                       bitmap frames height tag          initial
    {ControlKind::onOffButton,    {8, 270, 223, 342},        130,   2,     72,    kOnOffTag,    InitialValue::parameter},
    {ControlKind::display,        {56, 175, 178, 229},       131,   10,    54,    kLevelTag,    InitialValue::zero},
    {ControlKind::knob,           {21, 29, 91, 97},          132,   55,    68,    kFreqLowTag,  InitialValue::parameter},
    {ControlKind::knob,           {141, 28, 216, 96},        133,   55,    68,    kFreqHighTag, InitialValue::parameter},
    {ControlKind::knob,           {80, 98, 153, 166},        134,   55,    68,    kDriveTag,    InitialValue::parameter},
    {ControlKind::presetSelector, {64, 245, 207, 259},       129,   1,     14,    kProgramTag,  InitialValue::program},
    // clang-format on
};

const PanelLayout kLayout = {kControls, static_cast<int>(std::size(kControls)), kOnOffTag};

// The tone knobs snap to their centre near it, so the neutral setting is easy to find.
float withCentreDetent(float value) { return value > 0.46f && value < 0.54f ? 0.5f : value; }
} // namespace

DistortionEditor::DistortionEditor(AudioEffect* effect) : PluginEditor(effect, kLayout) {}

void DistortionEditor::poll()
{
    indicator->setValue(plugin()->getParameter(kLevelTag));
    const long program = static_cast<long>(plugin()->getParameter(kProgramTag));
    if (program != presetSelector->getCurrent())
    {
        presetSelector->setCurrent(program);
        refreshControls();
    }
    if (plugin()->getParameter(kRefreshTag) != 0.0f)
    {
        refreshControls();
        plugin()->setParameter(kRefreshTag, 0.0f);
    }
}

void DistortionEditor::act(long tag, float value)
{
    switch (tag)
    {
    case kFreqLowTag:
    case kFreqHighTag:
        plugin()->setParameterAutomated(static_cast<VstInt32>(tag), withCentreDetent(value));
        break;
    case kDriveTag:
    case kOnOffTag:
        plugin()->setParameterAutomated(static_cast<VstInt32>(tag), value);
        break;
    case kProgramTag:
        choosePreset(value);
        break;
    default:
        break;
    }
}

AEffEditor* createEditorInstance(AudioEffect* effect) { return new DistortionEditor(effect); }
