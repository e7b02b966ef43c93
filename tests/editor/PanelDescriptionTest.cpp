// The shared editor on a panel larger than either plug-in's, its knobs in no order of their
// parameters: the editor builds it and follows every control from the description alone, as often
// as the description says. Drawn offscreen with the distortion's bitmaps.
#include "AudioEffect.h"
#include "DistortionDescription.h"
#include "PluginEditor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
VstIntPtr VST_CALL silentHost(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) { return 0; }

constexpr int kKnobs = 15;
constexpr int kOnOff = kKnobs;
constexpr int kParameters = kKnobs + 1;
constexpr PseudoParameters kPseudo{kParameters, kParameters + 1, kParameters + 2, kParameters + 3};
constexpr float kReading = 0.5f;

// Targets, the reading and the refresh request as an effect keeps them: every parameter set
// raises the request.
class StandInEffect : public AudioEffectX
{
public:
    StandInEffect() : AudioEffectX(silentHost, kNumPrograms, kParameters) {}

    float getParameter(VstInt32 index) override
    {
        if (index >= 0 && index < kParameters)
            return values[index];
        if (index == kPseudo.reading)
            return kReading;
        if (index == kPseudo.program)
            return static_cast<float>(getProgram());
        return index == kPseudo.refresh && refresh ? 1.0f : 0.0f;
    }
    void setParameter(VstInt32 index, float value) override
    {
        if (index >= 0 && index < kParameters)
        {
            values[index] = value;
            refresh = true;
        }
        else if (index == kPseudo.refresh)
            refresh = value != 0.0f;
    }

    float values[kParameters] = {};
    bool refresh = false;
};

// Knobs of the distortion's Freq Low strip three to a row, knob i showing parameter i * 7 modulo
// kKnobs, then the on/off plate, the meter and the selector.
std::vector<PanelControl> largePanel()
{
    const PanelControl& knob = *kDistortionDescription.panel.first(ControlKind::knob);
    std::vector<PanelControl> controls;
    for (int i = 0; i < kKnobs; ++i)
    {
        PanelControl placed = knob;
        placed.left = i % 3 * 80;
        placed.top = i / 3 * 68;
        placed.tag = i * 7 % kKnobs;
        controls.push_back(placed);
    }
    for (ControlKind kind : {ControlKind::onOffButton, ControlKind::display, ControlKind::presetSelector})
        controls.push_back(*kDistortionDescription.panel.first(kind));
    controls[kKnobs].tag = kOnOff;
    controls[kKnobs + 1].tag = kPseudo.reading;
    controls[kKnobs + 2].tag = kPseudo.program;
    return controls;
}

class LargePanel : public PluginEditor
{
public:
    LargePanel(AudioEffect* effect, const EffectDescription& description) : PluginEditor(effect, description) {}

    // What the control of kind showing tag holds.
    float shown(ControlKind kind, long tag) const
    {
        float value = -1.0f;
        forEachControl([&](CControl& control, const PanelControl& placement) {
            if (placement.kind == kind && placement.tag == tag)
                value = control.getValue();
        });
        return value;
    }

protected:
    void act(long, float) override {}
};

class PanelFromDescription : public ::testing::TestWithParam<PanelRefresh>
{
protected:
    const std::vector<PanelControl> controls = largePanel();
    const PanelDescription panel{128, 234, 356, controls.data(), static_cast<int>(controls.size()), GetParam()};
    // Of the rest the editor reads only the pseudo-parameters.
    const EffectDescription description{"large", 0,       kParameters, kOnOff, nullptr, nullptr,
                                        kPseudo, nullptr, nullptr,     panel,  nullptr, EffectCategory::distortion};
    StandInEffect effect;
    LargePanel* editor = new LargePanel(&effect, description); // the effect owns it
};

TEST_P(PanelFromDescription, EveryControlFollowsItsParameterOnTheIdleAfterAChange)
{
    ASSERT_GT(controls.size(), 16u);
    ASSERT_TRUE(editor->openOffscreen());
    editor->idle();
    for (int i = 0; i < kParameters; ++i)
        effect.setParameter(i, static_cast<float>(i + 1) / kParameters);
    editor->idle();

    for (int i = 0; i < kKnobs; ++i)
        EXPECT_EQ(editor->shown(ControlKind::knob, i), effect.values[i]) << "knob of parameter " << i;
    EXPECT_EQ(editor->shown(ControlKind::onOffButton, kOnOff), effect.values[kOnOff]);
    EXPECT_EQ(editor->shown(ControlKind::display, kPseudo.reading), kReading);
    // Only a panel that refreshes on request clears it.
    EXPECT_EQ(effect.refresh, GetParam() == PanelRefresh::everyIdle);
    editor->close();
}

INSTANTIATE_TEST_SUITE_P(Refresh, PanelFromDescription,
                         ::testing::Values(PanelRefresh::onRequest, PanelRefresh::everyIdle),
                         [](const ::testing::TestParamInfo<PanelRefresh>& info) {
                             return info.param == PanelRefresh::onRequest ? "onRequest" : "everyIdle";
                         });
} // namespace
