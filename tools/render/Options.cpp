/*
 * Turns the command line into an Options value and holds the help text. parseOptions steps through
 * CommandLine, taking a value or refusing one for each option, and the first bad word ends it with
 * Failure(kBadInput). The block size is checked during parsing, while parameter settings are kept
 * as pairs of text in the order given. parseValue is the separate step that turns such a text into
 * a number from 0 to 1.
 */
#include "Options.h"

#include "CommandLine.h"
#include "Failure.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace render
{
namespace
{
// Both the range test and its message use this limit, but the help text spells the number out and
// must be changed along with it.
constexpr int kMaxHostBlock = 65536;

int parseHostBlock(const std::string& text)
{
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an older error would otherwise reject
    // a good number.
    errno = 0;
    const long size = std::strtol(text.c_str(), &end, 10);
    // The end pointer must have reached the terminator: "512x" stops at the x and is refused
    // rather than read as 512.
    if (text.empty() || *end != 0 || errno != 0 || size < 1 || size > kMaxHostBlock)
        throw Failure(kBadInput, "block size must be a whole number from 1 to " + std::to_string(kMaxHostBlock) +
                                     ", not \"" + text + "\"");
    return static_cast<int>(size);
}

void addParameter(Options& options, const std::string& text)
{
    // Splits at the first equals sign: "2=0.75" gives "2" and "0.75". An empty name is refused
    // here, but "Drive=" passes with an empty value, which parseValue refuses.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        throw Failure(kBadInput, "--set wants NAME=VALUE or INDEX=VALUE, not \"" + text + "\"");
    options.parameters.emplace_back(text.substr(0, equals), text.substr(equals + 1));
}
} // namespace

float parseValue(const std::string& name, const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The empty test matters because strtod reads "" as 0 with nothing left over, which would pass
    // as a valid value. strtod also accepts "nan", which neither range comparison would catch,
    // hence isfinite.
    if (text.empty() || *end != 0 || !std::isfinite(value) || value < 0.0 || value > 1.0)
        throw Failure(kBadInput, "value of " + name + " must be a number from 0 to 1, not \"" + text + "\"");
    return static_cast<float>(value);
}

Options parseOptions(int argc, const char* const* argv)
{
    Options options;
    CommandLine line(argc, argv);
    // A repeated --program or --block-size replaces the earlier one, while each --set adds a pair.
    // Help and version only set flags and parsing goes on, so "--help --bogus" still fails.
    while (line.nextOption())
    {
        // noValue runs before the flag is set, so "--help=x" throws; the comma keeps both steps in
        // one branch.
        if (line.is("-h", "--help"))
            line.noValue(), options.help = true;
        else if (line.is("-V", "--version"))
            line.noValue(), options.version = true;
        else if (line.is("-l", "--list"))
            line.noValue(), options.list = true;
        else if (line.is(nullptr, "--bypass"))
            line.noValue(), options.bypass = true;
        else if (line.is("-p", "--program"))
            options.program = line.value();
        else if (line.is("-s", "--set"))
            addParameter(options, line.value());
        else if (line.is("-b", "--block-size"))
            options.hostBlock = parseHostBlock(line.value());
        else
            throw Failure(kBadInput, "unknown option " + line.option());
    }
    // Copied after the loop because words that follow the last option are collected by the final
    // nextOption call. Their number is not checked here.
    options.arguments = line.arguments();
    return options;
}

std::string usage()
{
    // The raw string starts right after its parenthesis, so the output has no blank first line,
    // and line breaks and indentation print exactly as typed.
    return R"(Usage: karvo-render [OPTIONS] PLUGIN INPUT OUTPUT
  or:  karvo-render --list [--program P] PLUGIN

Runs an audio file through the distortion or the chorus plug-in, offline, as a host would.

PLUGIN is a plug-in file (build/plugins/distortion.so) or a plug-in name (distortion,
chorus), looked for in the plugins folder of the build this program is in, in the
lib/vst folder of the prefix it is installed under, and then in ~/.vst.
INPUT is any file libsndfile reads (WAV, FLAC, AIFF, OGG, ...), mono or stereo, at
20000 to 192000 Hz; mono is fed to both plug-in inputs. OUTPUT is always stereo at the
input's sample rate; its extension chooses the format (.wav .flac .aiff .ogg .opus .caf
.w64 .rf64 .au) and the input's sample format is kept where the format allows, else 32-bit
float, 24-bit or 16-bit. OUTPUT is written beside its final name and appears only when
complete; INPUT is never changed.

Options:
  -p, --program P        program by the host's index (0-9), by the editor's label or
                         by name: 2, "03: guit: rock overdrive", the demo's file name
                         "03-guit-rock-overdrive", "guit: rock overdrive" and
                         "GuitRockOverdrive" all name the same program
  -s, --set NAME=VALUE   set a parameter, by name or index, to VALUE in 0..1, after the
                         program; may be given several times ("--set Drive=0.75",
                         "-s 2=0.75"); each parameter set is echoed once with its final
                         value and the plug-in's display of it: Drive = 0.75 (75)
      --bypass           switch the effect off (On/Off = 0)
  -b, --block-size N     frames per host processing call, 1 to 65536 (default 512)
  -l, --list             list the plug-in's programs (index, label, file name) and
                         parameters (with P: its values)
  -h, --help             show this help and exit
  -V, --version          show the version and exit

Exit status:
  0  success
  1  bad usage or bad input (unknown option, program or parameter, value outside 0..1,
     missing or unreadable input, unsupported format, not one of our plug-ins, output
     naming the input)
  2  processing or input/output failure (reading, writing or renaming failed)
)";
}
} // namespace render
