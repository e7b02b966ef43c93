// karvo-render: runs an audio file through one of the plug-ins, offline.
#include "AudioFile.h"
#include "Failure.h"
#include "Options.h"
#include "PluginFile.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace render;

namespace
{
// The rates the plug-ins run at; outside them they would silently work at 44100 Hz.
constexpr int kLowestRate = 20000;
constexpr int kHighestRate = 192000;

// Draws on stderr only when that is a terminal and the total is above zero; the second condition
// also keeps update() from dividing by zero.
class ProgressBar
{
public:
    explicit ProgressBar(long long total) : total(total), shown(isatty(STDERR_FILENO) && total > 0) {}

    // Redraws only when the whole percentage changes, so small pieces of a long file cost almost
    // nothing. With a total of 441000 and 16384 done, percent is 3 and filled is 3 * 40 / 100 = 1.
    // lastPercent starts at -1 so that even 0% is drawn once.
    void update(long long done)
    {
        if (!shown)
            return;
        const int percent = static_cast<int>(done * 100 / total);
        if (percent == lastPercent)
            return;
        lastPercent = percent;
        constexpr int kWidth = 40;
        const int filled = percent * kWidth / 100;
        std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(filled, '#').c_str(),
                     std::string(kWidth - filled, ' ').c_str(), percent);
        if (done >= total)
            std::fputc('\n', stderr);
        std::fflush(stderr);
    }

private:
    long long total;
    bool shown;
    int lastPercent = -1;
};

// Prepares a live instance because the parameter values shown depend on the program and the
// settings given on the command line; the names alone come from the file.
void listPlugin(const PluginFile& file, const RenderSettings& settings)
{
    host::Host host;
    auto plugin = file.instantiate(host);
    prepare(*plugin, settings);
    std::cout << file.product() << " (" << file.path() << ")\n\n"
              << "Programs: host index (-p takes it as a number), editor label, demo file name\n";
    for (std::size_t p = 0; p < file.programNames().size(); ++p)
    {
        const int program = static_cast<int>(p);
        std::cout << "  " << p << "  " << programLabel(program, file.programNames()[p]) << "  ("
                  << programSlug(program, file.programNames()[p]) << ")\n";
    }
    // Asked of the instance, since settings.program may be -1 when no program was chosen.
    const int program = plugin->program();
    std::cout << "\nParameters, as \"" << programLabel(program, plugin->programName()) << "\" sets them:\n";
    for (std::size_t i = 0; i < file.parameterNames().size(); ++i)
        std::cout << "  " << i << "  " << describeParameter(*plugin, static_cast<int>(i)) << "\n";
}

// Refuses unsuitable input before an instance or the output exists, then streams the audio in
// pieces through a single instance, which carries its state from one piece to the next. The output
// is stereo even for mono input.
void renderFile(const PluginFile& file, const RenderSettings& given, const std::string& inputPath,
                const std::string& outputPath)
{
    InputFile input(inputPath);
    const int channels = input.channels();
    if (channels > 2)
        throw Failure(kBadInput,
                      inputPath + " has " + std::to_string(channels) + " channels; the plug-ins take mono or stereo");
    const int rate = input.info().samplerate;
    // Both limits are themselves accepted.
    if (rate < kLowestRate || rate > kHighestRate)
        throw Failure(kBadInput, inputPath + " is at " + std::to_string(rate) + " Hz; the plug-ins run at " +
                                     std::to_string(kLowestRate) + " to " + std::to_string(kHighestRate) +
                                     " Hz (resample it first)");
    if (sameFile(inputPath, outputPath))
        throw Failure(kBadInput, "output " + outputPath + " is the input file; choose another output");
    struct stat status;
    if (stat(outputPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        throw Failure(kBadInput, "output " + outputPath + " is a folder; give a file name");
    const int format = outputFormat(outputPath, input.info().format, rate, 2);

    // A copy, because the sample rate comes from the input file and has to be in place before
    // prepare().
    RenderSettings settings = given;
    settings.sampleRate = static_cast<float>(rate);
    host::Host host;
    auto plugin = file.instantiate(host);
    prepare(*plugin, settings);

    if (settings.program >= 0)
        std::cout << "Program " << programLabel(settings.program, plugin->programName()) << " (host index "
                  << settings.program << ")\n";
    // Each parameter once, as the render will use it.
    std::vector<int> echoed;
    for (const ParameterSetting& setting : settings.parameters)
        if (std::find(echoed.begin(), echoed.end(), setting.index) == echoed.end())
        {
            echoed.push_back(setting.index);
            std::cout << describeParameter(*plugin, setting.index) << "\n";
        }
    // Puts the settings out before the progress bar starts writing to stderr.
    std::cout.flush();

    OutputFile output(outputPath, format, rate, 2);
    // Pieces of whole host blocks, so the plug-in sees the same calls as for one long buffer.
    const long chunk = static_cast<long>(settings.hostBlock) * std::max(1, 16384 / settings.hostBlock);
    // With a host block of 512 the chunk is 512 * 32 = 16384 frames, with 1000 it is 16000. A
    // block above 16384 makes the division 0, and max() then gives one whole block. hostBlock must
    // not be 0.
    std::vector<float> inFrames(static_cast<std::size_t>(chunk * channels));
    std::vector<float> outFrames(static_cast<std::size_t>(chunk * 2));
    host::StereoBuffer in(static_cast<std::size_t>(chunk)), out(static_cast<std::size_t>(chunk));
    ProgressBar progress(input.info().frames);
    long long done = 0;
    for (long n; (n = input.read(inFrames.data(), chunk)) > 0;)
    {
        // host::render gets no frame count, so the buffers are cut to the frames really read. They
        // are not grown again: a short read has to be the last one.
        if (n < chunk)
            for (std::vector<float>* c : {&in.channel[0], &in.channel[1], &out.channel[0], &out.channel[1]})
                c->resize(static_cast<std::size_t>(n));
        for (long j = 0; j < n; ++j)
        {
            in.channel[0][j] = inFrames[j * channels];
            // For mono, channels - 1 is 0 and both sides get the same sample; for stereo it is 1,
            // the right one.
            in.channel[1][j] = inFrames[j * channels + channels - 1];
        }
        host::render(*plugin, in, out, settings.hostBlock);
        for (long j = 0; j < n; ++j)
        {
            outFrames[2 * j] = out.channel[0][j];
            outFrames[2 * j + 1] = out.channel[1][j];
        }
        output.write(outFrames.data(), n);
        done += n;
        progress.update(done);
    }
    // Reached only if nothing above threw, so a failed render is not committed.
    plugin->suspend();
    output.commit();
}

// Returns 0 or throws; main() turns exceptions into exit codes. Help and version are answered
// before the arguments are counted, so they need no plug-in.
int run(int argc, const char* const* argv)
{
    const Options options = parseOptions(argc, argv);
    if (options.help)
    {
        std::cout << usage();
        return 0;
    }
    if (options.version)
    {
        std::cout << "karvo-render " << KARVO_VERSION << "\n";
        return 0;
    }
    const std::size_t wanted = options.list ? 1 : 3;
    if (options.arguments.size() != wanted)
        throw Failure(kBadInput, options.list ? "--list wants just PLUGIN" : "expected PLUGIN INPUT OUTPUT");

    // Loaded before the settings are built, because program and parameter names are looked up in
    // this file's own lists.
    const PluginFile file(resolvePluginPath(options.arguments[0]));
    RenderSettings settings;
    settings.hostBlock = options.hostBlock;
    if (!options.program.empty())
        settings.program = file.findProgram(options.program);
    for (const auto& [name, value] : options.parameters)
    {
        const int index = file.findParameter(name);
        settings.parameters.push_back({index, parseValue(file.parameterNames()[index], value)});
    }
    // Appended after the parameters given by name or index, so the 0 follows any On/Off value
    // among them.
    if (options.bypass)
        settings.parameters.push_back({file.findParameter("On/Off"), 0.0f});

    if (options.list)
        listPlugin(file, settings);
    else
        renderFile(file, settings, options.arguments[1], options.arguments[2]);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // Set up before run() can create any output.
    removeTemporaryOnSignal();
    try
    {
        // A Failure brings its own exit code; other standard exceptions end as a processing
        // failure.
        return run(argc, argv);
    }
    catch (const Failure& failure)
    {
        std::cerr << "karvo-render: " << failure.what() << "\n";
        return failure.exitCode;
    }
    catch (const std::exception& error)
    {
        std::cerr << "karvo-render: " << error.what() << "\n";
        return kProcessingFailure;
    }
}
