// A plug-in's panel as data: the background and every control with its kind, place, bitmap and
// tag, in the order the editor creates them. The editor builds the panel from it, the artwork
// program draws the bitmaps to it, and the tests look for the controls where it puts them.
#pragma once

enum class ControlKind
{
    knob,          // film-strip knob
    onOffButton,   // upper frame off, lower frame on
    display,       // film strip showing a reading
    modeButton,    // momentary button, one of a radio group
    presetSelector // pop-up list of the programs
};

// What a control shows when the editor opens.
enum class InitialValue
{
    parameter, // getParameter(tag)
    zero,
    program // the selector's entry: getProgram()
};

// A control is as wide as its bitmap and one frame high; its bitmap stacks bitmapFrames frames.
struct PanelControl
{
    ControlKind kind;
    int left, top; // top-left corner in panel pixels
    int bitmapId;
    int width;
    int frameHeight;
    int bitmapFrames;
    int frames; // of the bitmap's frames, how many the control shows (from the top)
    long tag;   // the parameter (or pseudo-parameter) it edits or shows
    InitialValue initial;
    long editIndex = -1; // the parameter its gestures edit, when that is not its tag

    constexpr int right() const { return left + width; }
    constexpr int bottom() const { return top + frameHeight; }
    constexpr int bitmapHeight() const { return bitmapFrames * frameHeight; }
};

// How often the editor brings its controls back into line with the effect.
enum class PanelRefresh
{
    onRequest, // when the effect raises its refresh request, which the editor then clears, or
               // its program changed
    everyIdle  // on every idle call
};

struct PanelDescription
{
    int backgroundId; // the background bitmap, exactly the panel's size
    int width, height;
    const PanelControl* controls;
    int numControls;
    PanelRefresh refresh;

    const PanelControl* begin() const { return controls; }
    const PanelControl* end() const { return controls + numControls; }
    // The first control of a kind, or null.
    const PanelControl* first(ControlKind kind) const
    {
        for (const PanelControl& control : *this)
            if (control.kind == kind)
                return &control;
        return nullptr;
    }
};
