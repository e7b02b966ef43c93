/*
 * Turns the command line into a ProgramOptions and builds the texts that depend on the effect's
 * product name. parseOptions takes the options one by one from a render::CommandLine and sends
 * port lists through portList, which checks their form. Bad input leaves as a render::Failure
 * carrying kBadInput, so a caller gets either a complete set of options or none. The name from
 * programName also heads the usage text.
 */
#include "ProgramOptions.h"

#include "CommandLine.h"
#include "Failure.h"
#include "ProgramLabel.h"

#include <algorithm>

using render::Failure;
using render::kBadInput;

namespace standalone
{
namespace
{
// "system:capture_1,system:capture_2" into its one or two ports.
std::vector<std::string> portList(const std::string& option, const std::string& text)
{
    std::vector<std::string> ports;
    // Each round cuts off the text up to the next comma; the last round finds none and takes the
    // rest. In the example above the comma is at 16, so the second name starts at 17.
    for (std::size_t start = 0;;)
    {
        const std::size_t comma = text.find(',', start);
        ports.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // An empty name is refused as well as a third one: "a," splits into "a" and an empty name, and
    // an empty text gives one empty name. Whether the ports exist is not checked here.
    if (ports.size() > 2 || std::find(ports.begin(), ports.end(), std::string()) != ports.end())
        throw Failure(kBadInput, option + " wants PORT or PORT,PORT (see jack_lsp), not \"" + text + "\"");
    return ports;
}
} // namespace

std::string programName(const EffectDescription& description)
{
    return std::string("karvo-") + description.productName;
}

ProgramOptions parseOptions(int argc, const char* const* argv)
{
    ProgramOptions options;
    render::CommandLine line(argc, argv);
    // An option given twice replaces its earlier value, so a second --in does not add to the
    // first. Parsing goes on after --help or --version, so an unknown option behind them still
    // throws.
    while (line.nextOption())
    {
        if (line.is("-h", "--help"))
            line.noValue(), options.help = true;
        else if (line.is("-V", "--version"))
            line.noValue(), options.version = true;
        else if (line.is("-l", "--list"))
            line.noValue(), options.list = true;
        else if (line.is(nullptr, "--connect"))
            line.noValue(), options.connect = true;
        else if (line.is("-p", "--program"))
            options.program = line.value();
        else if (line.is(nullptr, "--in"))
            options.inputs = portList("--in", line.value());
        else if (line.is(nullptr, "--out"))
            options.outputs = portList("--out", line.value());
        else
            throw Failure(kBadInput, "unknown option " + line.option());
    }
    // Ports and programs are given through options only, so a bare word is an error; the message
    // names the first one.
    if (!line.arguments().empty())
        throw Failure(kBadInput, "unexpected argument \"" + line.arguments().front() + "\" (see --help)");
    return options;
}

std::string usage(const EffectDescription& description)
{
    const std::string name = programName(description);
    const std::string effect = description.productName;
    // The label at index 2 is the help's example for -p, taken from the effect's own table so that
    // it is one this effect has. The table needs at least three programs for this.
    const std::string label = programLabel(2, description.factoryPrograms[2].name);
    return "Usage: " + name + " [OPTIONS]\n\n" + "Plays the " + effect +
           " effect live: a JACK client with two inputs (in_L, in_R) and two\n"
           "outputs (out_L, out_R) at the server's rate and period, and the effect's panel in a\n"
           "window of its own. Closing the window ends the program.\n\n"
           "The program and parameter values last played are kept in $XDG_CONFIG_HOME/karvo/" +
           effect + ".state\n(~/.config/karvo/" + effect +
           ".state without XDG_CONFIG_HOME) and come back at the next start.\n\n"
           "Without --connect, --in or --out nothing is connected, and the window's title says\n"
           "so: connect the ports with a patchbay (qjackctl, jack_connect) or with the options.\n\n"
           "It needs a running JACK server: jackd (for example \"jackd -d alsa\"), or PipeWire's\n"
           "JACK (\"pw-jack " +
           name +
           "\").\n\n"
           "Options:\n"
           "  -p, --program P      start on program P with its factory values instead of the\n"
           "                       kept settings: by index (0-9), by the panel's label\n"
           "                       (\"" +
           label +
           "\") or by name\n"
           "      --connect        connect the inputs to the first two physical capture ports\n"
           "                       and the outputs to the first two physical playback ports\n"
           "      --in PORT[,PORT] connect the inputs to these ports instead; a single port\n"
           "                       (a mono source) feeds both inputs\n"
           "      --out PORT[,PORT]\n"
           "                       connect the outputs to these ports instead; a single port\n"
           "                       takes both outputs\n"
           "  -l, --list           list the programs and exit\n"
           "  -h, --help           show this help and exit\n"
           "  -V, --version        show the version and exit\n\n"
           "Exit status:\n"
           "  0  ended by closing the window, or by an interrupt or termination signal\n"
           "  1  bad usage, no JACK server, or the server went away while playing\n"
           "  2  the effect or its ports could not be made\n";
}
} // namespace standalone
