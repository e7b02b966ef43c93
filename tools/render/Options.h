// The renderer's command line.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace render
{
struct Options
{
    bool help = false;
    bool version = false;
    bool list = false;
    bool bypass = false;
    std::string program;                                         // number or name; empty: program 0
    std::vector<std::pair<std::string, std::string>> parameters; // (index or name, value text), in order
    int hostBlock = 512;
    std::vector<std::string> arguments; // PLUGIN [INPUT OUTPUT]
};

// Throws Failure(kBadInput) for an unknown option, a missing value or a bad block size.
Options parseOptions(int argc, const char* const* argv);

// The --help text.
std::string usage();

// A value in 0..1 from its text; throws Failure(kBadInput) for anything else.
float parseValue(const std::string& name, const std::string& text);
} // namespace render
