// The editor both panels share: builds the panel from its description in the host's window, polls
// the effect on idle and brings its controls into line. A panel adds its polling and what each
// control's change does.
#pragma once

#include "AEffGUIEditor.h"
#include "CView.h"
#include "PanelDescription.h"

class AudioEffect;
class CAnimKnob;
class CBitmap;
class CControl;
class CKickButton;
class COptionMenu;
class COptionMenuScheme;

class PluginEditor : public AEffGUIEditor, public CControlListener
{
public:
    PluginEditor(AudioEffect* effect, const PanelDescription& panel);
    ~PluginEditor() override;

    bool open(void* parentWindow) override;
    void close() override;
    void idle() override;
    void valueChanged(CDrawContext* context, CControl* control) override;

    static constexpr int kNumKnobs = 3;
    static constexpr int kNumModeButtons = 4;

protected:
    // The panel's part of each idle call while open, before the kit redraws.
    virtual void poll() = 0;
    // What a control's report does, by its tag.
    virtual void act(long tag, float value) = 0;
    // Controls beyond the common ones that follow the effect on a refresh.
    virtual void refreshPanelControls() {}

    // Knobs and on/off button from their parameters, each only when it differs from what was last
    // drawn; the selector from the current program.
    void refreshControls();
    // Puts the selector on program, when it names an entry other than the current one.
    void followProgram(long program);
    void choosePreset(float value);
    // Lights mode button index and darkens the others.
    void lightModeButton(int index);

    AudioEffect* plugin() const { return effect; }

    CAnimKnob* knobs[kNumKnobs] = {};
    CControl* onOffButton = nullptr;
    CControl* indicator = nullptr; // level meter or modulation LED
    CKickButton* modeButtons[kNumModeButtons] = {};
    COptionMenu* presetSelector = nullptr;

private:
    CControl* createControl(const PanelControl& placement, CBitmap* bitmap);
    void createPresetSelector(const PanelControl& placement, CBitmap* bitmap);
    void fillPresetList();
    void forgetControls();

    // The panel's background as drawn for scale.
    CBitmap* backgroundAt(int scale);

    const PanelDescription& panel;
    // Per scale (1 and 2), loaded once and kept for every open; the 1x one from the start.
    CBitmap* backgrounds[2] = {};
    COptionMenuScheme* presetScheme = nullptr;
};
