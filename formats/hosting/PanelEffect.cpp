/*
 * Stands between a panel and the format hosting it. Values reported by the format enter through
 * parameterChanged, programChanged and restore, which go to PluginEffect and call no gesture here.
 * What the user does leaves the other way, through fromPanel or setProgram, to the PanelGestures
 * given at construction. That object is held by reference, so it has to outlive every callback
 * from the panel.
 */
#include "PanelEffect.h"

#include <cstring>

namespace hosting
{
PanelEffect::PanelEffect(const EffectDescription& description, PanelGestures& gestures)
    : PluginEffect(fromPanel, description), gestures(gestures)
{
    initPrograms();
}

void PanelEffect::parameterChanged(int index, float value)
{
    // Pseudo-parameters are the panel's own business, never the host's.
    if (index >= 0 && index < description.numParams)
        PluginEffect::setParameter(index, value);
}

void PanelEffect::restore(const EffectState& state)
{
    // The program comes first because selecting it brings in its own values, which would otherwise
    // replace the restored name and parameters.
    programChanged(state.program);
    char name[kProgramNameSize];
    std::memcpy(name, state.programName, sizeof name);
    setProgramName(name);
    for (int i = 0; i < description.numParams; ++i)
        parameterChanged(i, state.values[i]);
}

void PanelEffect::followProgramOfValues()
{
    // The comparison is exact, so a single differing parameter rules a program out, and the lowest
    // number wins when two programs hold equal values.
    for (int p = 0; p < kNumPrograms; ++p)
    {
        bool same = true;
        for (int i = 0; i < description.numParams && same; ++i)
            same = getParameter(i) == description.factoryPrograms[p].value(i);
        if (same)
        {
            // The number only: the values are already the program's.
            AudioEffect::setProgram(p);
            return;
        }
    }
}

void PanelEffect::setProgram(VstInt32 program)
{
    // The number goes on to chooseProgram, where the LV2 UI indexes the factory programs with it.
    if (program < 0 || program >= kNumPrograms)
        return;
    PluginEffect::setProgram(program);
    gestures.chooseProgram(program);
}

// The panel reaches its host through its effect's callback: automation and the edits around a
// drag become the format's gestures, a size request its resize.
VstIntPtr VST_CALL PanelEffect::fromPanel(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*,
                                          float opt)
{
    if (!effect)
        return 0;
    // A void pointer has to return to the type it was stored as, AudioEffect, before the downcast.
    auto* panelEffect = static_cast<PanelEffect*>(static_cast<AudioEffect*>(effect->object));
    const bool isParameter = index >= 0 && index < panelEffect->description.numParams;
    PanelGestures& gestures = panelEffect->gestures;
    switch (opcode)
    {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterAutomate:
        if (isParameter)
            gestures.performEdit(index, opt);
        return 0;
    case audioMasterBeginEdit:
        if (isParameter)
            gestures.beginEdit(index);
        return isParameter ? 1 : 0;
    case audioMasterEndEdit:
        if (isParameter)
            gestures.endEdit(index);
        return isParameter ? 1 : 0;
    case audioMasterSizeWindow:
        return gestures.resizePanel(index, static_cast<int>(value)) ? 1 : 0;
    default:
        return 0;
    }
}
} // namespace hosting
