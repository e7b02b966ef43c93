// A program as a musician sees it: "04: guit: british hi-gain" for program 3, numbered from 01.
// The editor's preset list, the artwork's preview, the renderer's listing and the demo page all
// show it so, and the demo's file names carry the same number. Allocates: for the UI thread and
// the tools, never the audio thread.
#pragma once

#include <cstdio>
#include <string>

// "04" for program 3.
inline std::string programNumber(int program)
{
    char number[16];
    std::snprintf(number, sizeof(number), "%02d", program + 1);
    return number;
}

inline std::string programLabel(int program, const std::string& name) { return programNumber(program) + ": " + name; }
