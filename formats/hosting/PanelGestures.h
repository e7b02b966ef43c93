// What a panel does that its format must pass on to the host: the gestures of a drag (begin,
// values, end), a program chosen in its preset list and a request for another window size.
// Each format implements it in its own terms (LV2 port writes and touches, VST 3 edits on the
// component handler, CLAP parameter events). Called on the panel's thread.
#pragma once

namespace hosting
{
class PanelGestures
{
public:
    virtual ~PanelGestures() = default;
    virtual void beginEdit(int index) = 0;
    virtual void performEdit(int index, float value) = 0;
    virtual void endEdit(int index) = 0;
    // The panel's list chose program; its values are already what the panel shows.
    virtual void chooseProgram(int program) = 0;
    // The panel needs width x height device pixels; true when the host's window now has them.
    virtual bool resizePanel(int /*width*/, int /*height*/) { return false; }
};
} // namespace hosting
