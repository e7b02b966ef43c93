// The stand-in effect of a panel whose effect runs elsewhere (an LV2 UI, a separated VST 3
// controller): the panel is built on it as on the effect, and it answers as the effect does,
// through the same code (the program bank, the pseudo-parameters, the display texts). It holds
// the values the format reports, and hands the panel's gestures to the format. It never reaches
// the effect's signal chain. Everything runs on the panel's thread.
#pragma once

#include "EffectState.h"
#include "PanelGestures.h"
#include "PluginEffect.h"

namespace hosting
{
class PanelEffect : public PluginEffect
{
public:
    PanelEffect(const EffectDescription& description, PanelGestures& gestures);

    // What the format reports: a parameter's value, the reading, a program selected elsewhere.
    void parameterChanged(int index, float value);
    void readingChanged(float value) { reading = value; }
    void programChanged(int program) { PluginEffect::setProgram(program); }
    // A state the format restored: its program, then its name and values.
    void restore(const EffectState& state);
    // For formats whose values carry no program (LV2 ports): the program whose factory values
    // the parameters hold, if any, is shown as the current one; otherwise the last one stays.
    void followProgramOfValues();

    // The panel's preset list: the program's values, then the gesture.
    void setProgram(VstInt32 program) override;

protected:
    void updateMapping(VstInt32) override {}
    float getReading() override { return reading; }

private:
    static VstIntPtr VST_CALL fromPanel(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                        float opt);

    PanelGestures& gestures;
    float reading = 0.0f;
};
} // namespace hosting
