// The chorus's panel: three knobs, the mode buttons as one radio group, the on/off plate, the
// modulation LED and the preset list.
#pragma once

#include "PluginEditor.h"

class ChorusEditor : public PluginEditor
{
public:
    explicit ChorusEditor(AudioEffect* effect);

protected:
    void act(long tag, float value) override;
    void refreshPanelControls() override;

private:
    // Lights the button of mode and darkens the others.
    void lightModeButton(int mode);
};
