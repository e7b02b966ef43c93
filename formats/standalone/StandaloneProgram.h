// The standalone program of an effect: the effect this program is linked with
// (createEffectInstance), played live as a JACK client, with its own panel in a window.
#pragma once

#include "EffectDescription.h"

namespace standalone
{
// The whole run, from the command line to the exit status (ProgramOptions.cpp lists them).
int runProgram(int argc, const char* const* argv, const EffectDescription& description);
} // namespace standalone
