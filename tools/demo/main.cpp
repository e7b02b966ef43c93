// karvo-demo: renders the demo signals through every factory program of the plug-ins given
// and writes the audio, one plot per program and an index.html that shows them all.
#include "AudioFile.h"
#include "DemoSignals.h"
#include "Failure.h"
#include "Plot.h"
#include "PluginFile.h"

#include <sndfile.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/stat.h>

using render::Failure;
using render::kBadInput;
using render::kProcessingFailure;

namespace
{
// The signals are synthesised, processed, plotted and written at this one rate, and the page
// quotes it, so a change here reaches all of them together.
constexpr int kRate = 44100;
// renderPlugin passes this to prepare as the block size to announce and to host::render as the
// size to call with; the two must stay equal.
constexpr int kHostBlock = 512;
constexpr int kDemoFormat = SF_FORMAT_WAV | SF_FORMAT_PCM_16; // plays in every browser

// What writeIndex still needs about a program after its plug-in instance is gone.
struct RenderedProgram
{
    std::string label; // "01: clean", as the editor lists it
    std::string name;
    // Stem of the program's .wav and .png files, and part of its anchor on the page.
    std::string slug;
    std::string settings; // "Freq Low 63, Freq High 93, ..."
    // Points into the signals vector owned by run, which must outlive this record and must not be
    // resized meanwhile.
    const demo::DemoSignal* input;
};

struct RenderedPlugin
{
    std::string product;
    std::vector<RenderedProgram> programs;
};

// Makes one level only, so a parent has to be made first. A folder that is already there counts as
// success, which lets the demo run again into the same place.
void makeFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        throw Failure(kProcessingFailure, "cannot make " + path + ": " + std::strerror(errno));
}

// Takes one pointer per channel: run passes one for a dry signal, renderPlugin two for a stereo
// output. There must be at least one channel, and the others must be as long as the first, whose
// size sets the frame count.
void writeAudio(const std::string& path, const std::vector<const std::vector<float>*>& channels)
{
    const std::size_t frames = channels[0]->size();
    std::vector<float> interleaved(frames * channels.size());
    // Sample j of channel c lands at j * channels + c: with two channels, frame 3 of the second
    // goes to 3 * 2 + 1 = 7.
    for (std::size_t j = 0; j < frames; ++j)
        for (std::size_t c = 0; c < channels.size(); ++c)
            interleaved[j * channels.size() + c] = (*channels[c])[j];
    render::OutputFile file(path, kDemoFormat, kRate, static_cast<int>(channels.size()));
    file.write(interleaved.data(), static_cast<long>(frames));
    file.commit();
}

// Works in a single pass over the input, so the ampersand of an inserted entity is not escaped
// again. Single quotes pass unchanged, so escaped text used in an attribute has to stay inside
// double quotes.
std::string escape(const std::string& text)
{
    std::string out;
    for (char c : text)
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    return out;
}

// Creates a new host and a new plug-in instance for each program, so that no state left by one
// program is heard in the next.
RenderedPlugin renderPlugin(const std::string& pluginPath, const std::vector<demo::DemoSignal>& signals,
                            const std::string& outFolder)
{
    const render::PluginFile file(pluginPath);
    RenderedPlugin rendered{file.product(), {}};
    const std::string folder = outFolder + "/" + file.product();
    makeFolder(folder);
    for (int p = 0; p < static_cast<int>(file.programNames().size()); ++p)
    {
        const std::string& name = file.programNames()[p];
        const demo::DemoSignal& signal = demo::signalFor(signals, name);
        // Declared before the plug-in so that it is destroyed after it.
        host::Host host;
        auto plugin = file.instantiate(host);
        render::RenderSettings settings;
        settings.sampleRate = kRate;
        settings.hostBlock = kHostBlock;
        settings.program = p;
        render::prepare(*plugin, settings);

        RenderedProgram program{programLabel(p, name), name, render::programSlug(p, name), "", &signal};
        // The displays are read after prepare has selected the program, so they show that
        // program's values.
        for (int i = 0; i < static_cast<int>(file.parameterNames().size()); ++i)
            program.settings += (i ? ", " : "") + plugin->parameterName(i) + " " + plugin->parameterDisplay(i);

        // The mono signal feeds both inputs, and the output is sized up front to the same number
        // of frames.
        host::StereoBuffer in, out(signal.samples.size());
        in.channel[0] = in.channel[1] = signal.samples;
        host::render(*plugin, in, out, kHostBlock);
        plugin->suspend();

        // writeIndex builds the same product/slug path for its links, so the two must change
        // together.
        const std::string stem = folder + "/" + program.slug;
        writeAudio(stem + ".wav", {&out.channel[0], &out.channel[1]});
        demo::drawPlot(stem + ".png", file.product() + " " + program.label,
                       program.settings + "   |   input: " + signal.title,
                       {kRate, signal.samples, out.channel[0], out.channel[1]});
        rendered.programs.push_back(program);
    }
    return rendered;
}

void writeIndex(const std::string& path, const std::vector<demo::DemoSignal>& signals,
                const std::vector<RenderedPlugin>& plugins)
{
    std::ostringstream html;
    html << R"(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Factory programs, heard and seen</title>
<style>
body { font-family: sans-serif; margin: 2em; max-width: 1040px; color: #222; }
section.program { border-top: 1px solid #ccc; padding: 0.8em 0; }
section.program h3 { margin: 0 0 0.3em 0; }
.settings { color: #555; margin: 0.2em 0 0.5em 0; }
img { width: 100%; max-width: 960px; }
audio { vertical-align: middle; }
td { padding: 0.2em 1em 0.2em 0; }
</style>
</head>
<body>
<h1>Factory programs, heard and seen</h1>
<p>Every factory program of each plug-in, run over a synthesised demo signal at )"
         << kRate << R"( Hz in host calls of )" << kHostBlock
         << R"( frames. Each plot shows the input and output waveforms and, below, their average
spectra (Hann-windowed 4096-point frames) on a logarithmic frequency axis.</p>
<h2>Dry inputs</h2>
<table>
)";
    for (const demo::DemoSignal& signal : signals)
        html << "<tr><td>" << escape(signal.title) << "</td><td><audio controls preload=\"none\" src=\"input/"
             << signal.name << ".wav\"></audio></td></tr>\n";
    html << "</table>\n";
    for (const RenderedPlugin& plugin : plugins)
    {
        html << "<h2>" << escape(plugin.product) << "</h2>\n";
        for (const RenderedProgram& program : plugin.programs)
        {
            // Relative to the page, so the output folder can be moved as a whole without breaking
            // the links.
            const std::string file = plugin.product + "/" + program.slug;
            html << "<section class=\"program\" id=\"" << plugin.product << "-" << program.slug << "\">\n"
                 << "<h3>" << escape(program.label) << "</h3>\n"
                 << "<p class=\"settings\">" << escape(program.settings)
                 << " &middot; input: " << escape(program.input->title) << "</p>\n"
                 << "<p>output <audio controls preload=\"none\" src=\"" << file << ".wav\"></audio>"
                 << " &nbsp; dry <audio controls preload=\"none\" src=\"input/" << program.input->name
                 << ".wav\"></audio></p>\n"
                 << "<a href=\"" << file << ".png\"><img src=\"" << file << ".png\" alt=\""
                 << escape(plugin.product + " " + program.name) << ": waveforms and spectra\"></a>\n"
                 << "</section>\n";
        }
    }
    html << "</body>\n</html>\n";

    // The page goes to a second name first and is renamed when complete, so a failed write leaves
    // an earlier page as it was.
    const std::string temporary = path + ".part";
    std::ofstream out(temporary);
    out << html.str();
    // Closing flushes the buffer, so the test below also catches a write that fails only here, as
    // well as a failed open. The rename is tried only if the stream is still good.
    out.close();
    if (!out || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        throw Failure(kProcessingFailure, "cannot write " + path);
    }
}

int run(int argc, char** argv)
{
    // argv holds the program name, the folder and at least one plug-in, hence three.
    if (argc < 3)
        throw Failure(kBadInput, "usage: karvo-demo OUTPUT_FOLDER PLUGIN...");
    const std::string outFolder = argv[1];
    makeFolder(outFolder);
    makeFolder(outFolder + "/input");

    const std::vector<demo::DemoSignal> signals = demo::demoSignals(kRate);
    for (const demo::DemoSignal& signal : signals)
        writeAudio(outFolder + "/input/" + signal.name + ".wav", {&signal.samples});

    std::vector<RenderedPlugin> plugins;
    for (int i = 2; i < argc; ++i)
    {
        plugins.push_back(renderPlugin(argv[i], signals, outFolder));
        std::cout << "karvo-demo: " << plugins.back().programs.size() << " programs of " << plugins.back().product
                  << " rendered into " << outFolder << "/" << plugins.back().product << "\n";
    }
    // Comes last because it links to files the loop has written; a failure in one plug-in ends the
    // run before the page is touched.
    writeIndex(outFolder + "/index.html", signals, plugins);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // Must precede the first OutputFile, so that an interrupted run does not leave its temporary
    // file behind.
    render::removeTemporaryOnSignal();
    try
    {
        return run(argc, argv);
    }
    catch (const Failure& failure)
    {
        std::cerr << "karvo-demo: " << failure.what() << "\n";
        return failure.exitCode;
    }
}
