// A panel described as data: every control with its kind, place, bitmap and tag, in the order
// the editor creates them.
#pragma once

#include "GuiTypes.h"

enum class ControlKind
{
    knob,          // film-strip knob of 55 frames
    onOffButton,   // upper half off, lower half on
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

struct ControlPlacement
{
    ControlKind kind;
    CRect rect; // left, top, right, bottom in frame pixels
    int bitmapId;
    int frames;      // film-strip frames the control uses
    int frameHeight; // pixels per frame
    long tag;        // the parameter (or pseudo-parameter) it edits or shows
    InitialValue initial;
    long editIndex = -1; // the parameter its gestures edit, when that is not its tag
};

struct PanelLayout
{
    const ControlPlacement* controls;
    int numControls;
    long onOffTag;
};
