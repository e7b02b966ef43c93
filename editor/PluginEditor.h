// The editor both panels share: builds the panel from its description in the host's window, polls
// the effect on idle and brings its controls into line, as often as the panel's description says.
// A panel adds what each control's change does and any controls of its own to refresh.
#pragma once

#include "AEffGUIEditor.h"
#include "CBitmap.h"
#include "CView.h"
#include "EffectDescription.h"

#include <vector>

class AudioEffect;
class CControl;
class COptionMenu;
class COptionMenuScheme;

class PluginEditor : public AEffGUIEditor, public CControlListener
{
public:
    PluginEditor(AudioEffect* effect, const EffectDescription& description);
    ~PluginEditor() override;

    bool open(void* parentWindow) override;
    void close() override;
    void idle() override;
    void valueChanged(CDrawContext* context, CControl* control) override;

protected:
    // What a control's report does, by its tag.
    virtual void act(long tag, float value) = 0;
    // Controls beyond the common ones that follow the effect on a refresh.
    virtual void refreshPanelControls() {}

    // Knobs and on/off button from their parameters, each only when it differs from what was last
    // drawn; the selector from the current program.
    void refreshControls();
    void choosePreset(float value);

    // Calls visit(control, placement) for every control of the open panel, in the description's
    // order.
    template <class Visit> void forEachControl(Visit visit) const
    {
        for (int i = 0; i < panel.numControls; ++i)
            visit(*controls[static_cast<std::size_t>(i)], panel.controls[i]);
    }

    AudioEffect* plugin() const { return effect; }

private:
    // The panel's part of each idle call while open, before the kit redraws.
    void poll();
    // Puts the selector on program, when it names an entry other than the current one; true
    // when the program differed.
    bool followProgram(long program);
    CControl* createControl(const PanelControl& placement, CBitmap* bitmap);
    void createPresetSelector(const PanelControl& placement, CBitmap* bitmap);
    void fillPresetList();

    // A new reference to a bitmap of the panel at its place, for the panel shown at scale: the
    // background at 1 and 2 is loaded once and kept for every open (the 1x one from the start),
    // every other bitmap made anew.
    CBitmap* bitmapAt(int bitmapId, const StripPlace& place, double scale);

    const EffectDescription& description;
    const PanelDescription& panel;
    SharedBitmap backgrounds[2];
    // While open: one per control of the description, in its order, owned by the frame.
    std::vector<CControl*> controls;
    COptionMenu* presetSelector = nullptr;
    SharedReference<COptionMenuScheme> presetScheme;
};
