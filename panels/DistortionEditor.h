// The distortion's panel: three knobs, the on/off plate, the level meter and the preset list.
#pragma once

#include "PluginEditor.h"

class DistortionEditor : public PluginEditor
{
public:
    explicit DistortionEditor(AudioEffect* effect);

protected:
    void act(long tag, float value) override;
};
