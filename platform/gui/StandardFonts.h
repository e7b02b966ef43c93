// Kit-internal: size and weight of the kit's standard fonts, the same for every platform's drawing.
// The face is Arial on Windows and the metric-compatible Liberation Sans elsewhere.
#pragma once

#include "GuiTypes.h"

struct StandardFont
{
    // Character height in pixels.
    int pixels;
    bool bold;
};

inline const StandardFont& standardFontOf(CFont font)
{
    // Indexed by CFont; kNormalFontVerySmall is the 9-pixel face of the preset list.
    static constexpr StandardFont kFonts[kNumStandardFonts] = {
        {12, true}, {18, false}, {16, false}, {14, false}, {12, false}, {11, false}, {9, false}, {12, false},
    };
    return kFonts[font >= 0 && font < kNumStandardFonts ? font : kNormalFont];
}
