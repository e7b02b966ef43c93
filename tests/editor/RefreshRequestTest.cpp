// The distortion panel's answer to the refresh request, on a stand-in effect whose automation
// can be made to land at a chosen moment: the editor idles on the host's X thread while the
// audio thread may set parameters at any time.
#include "AudioEffect.h"
#include "DistortionDescription.h"
#include "DistortionEditor.h"

#include <gtest/gtest.h>

namespace
{
VstIntPtr VST_CALL silentHost(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) { return 0; }

// Targets and the refresh request as the effect keeps them; when armed, the first read of Freq
// Low is followed at once by automation of it, as an audio thread landing in the middle of the
// editor's redraw would do.
class StandInEffect : public AudioEffectX
{
public:
    StandInEffect() : AudioEffectX(silentHost, kNumPrograms, kNumDistortionParameters) {}

    float getParameter(VstInt32 index) override
    {
        if (index >= 0 && index < kNumDistortionParameters)
        {
            const float value = values[index];
            if (index == kFreqLow)
            {
                ++freqLowReads;
                if (automateAfterRead)
                {
                    automateAfterRead = false;
                    setParameter(kFreqLow, 0.9f);
                }
            }
            return value;
        }
        return index == kDistortionPseudoParameters.refresh && refresh ? 1.0f : 0.0f;
    }
    void setParameter(VstInt32 index, float value) override
    {
        refresh = false;
        if (index >= 0 && index < kNumDistortionParameters)
        {
            values[index] = value;
            refresh = true;
        }
        else if (index == kDistortionPseudoParameters.refresh)
            refresh = value == 1.0f;
    }

    float values[kNumDistortionParameters] = {0.2f, 0.5f, 0.5f, 1.0f};
    bool refresh = false;
    bool automateAfterRead = false;
    int freqLowReads = 0;
};
} // namespace

TEST(DistortionPanelRefresh, AutomationDuringTheRedrawIsShownOnTheNextIdle)
{
    StandInEffect effect;
    auto* editor = new DistortionEditor(&effect); // the effect owns it
    ASSERT_TRUE(editor->openOffscreen());
    editor->idle();

    effect.setParameter(kFreqHigh, 0.7f);
    effect.automateAfterRead = true;
    editor->idle();
    // The redraw read Freq Low before the automation moved it: the request must still stand.
    EXPECT_EQ(effect.getParameter(kDistortionPseudoParameters.refresh), 1.0f);

    const int readsBefore = effect.freqLowReads;
    editor->idle();
    EXPECT_GT(effect.freqLowReads, readsBefore) << "the panel redraws with the automated value";
    EXPECT_EQ(effect.getParameter(kDistortionPseudoParameters.refresh), 0.0f);
    editor->close();
}
