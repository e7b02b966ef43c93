// The standalone program's command line.
#pragma once

#include "EffectDescription.h"

#include <string>
#include <vector>

namespace standalone
{
struct ProgramOptions
{
    bool help = false;
    bool version = false;
    bool list = false;
    // The first two physical ports, for whichever side --in or --out does not name.
    bool connect = false;
    std::string program; // number, label or name; empty: the kept settings
    // One or two ports each; one port serves both channels.
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
};

// Throws render::Failure(kBadInput) for an unknown option, a missing value, arguments or a port
// list that is not one or two names.
ProgramOptions parseOptions(int argc, const char* const* argv);

// The --help text of the program of description.
std::string usage(const EffectDescription& description);

// karvo-distortion for the distortion: the program's name, its JACK client's and its window's class.
std::string programName(const EffectDescription& description);
} // namespace standalone
