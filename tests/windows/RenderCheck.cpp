// Renders a fixed input through a plug-in (every program, several host block sizes, both
// processing entries) so that two builds of it can be compared sample by sample:
//   render_check render <plug-in> <output.raw> [<plug-in> <output.raw> ...]
//   render_check compare <plug-in> <reference.raw> [<plug-in> <reference.raw> ...]
// "render" writes the output as raw 32-bit floats; "compare" renders in this process and reports
// the largest difference from a file another build wrote, failing above kTolerance.
#include "Host.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
struct Run
{
    int hostBlock;
    bool replacing;
    float sampleRate;
};

const Run kRuns[] = {
    {1, true, 44100.0f},    {63, true, 44100.0f},   {512, true, 44100.0f},
    {8192, true, 44100.0f}, {256, false, 48000.0f}, {512, true, 96000.0f},
};
constexpr int kPrograms = 10;
constexpr std::size_t kFrames = 32768;
// Parameters move every this many frames, so the mapping and smoothing paths are compared too.
constexpr std::size_t kAutomationInterval = 8192;
// Builds may differ by the rounding of their maths libraries, never by more.
constexpr double kTolerance = 1e-5;

// Noise under a rising envelope plus a triangle, from integer arithmetic only, so that every
// build sees the same bits.
host::StereoBuffer makeInput()
{
    host::StereoBuffer input(kFrames);
    std::uint32_t seed = 12345u;
    for (std::size_t n = 0; n < kFrames; ++n)
    {
        const float envelope = static_cast<float>(n % 11025) / 11025.0f;
        for (int c = 0; c < 2; ++c)
        {
            seed = seed * 1664525u + 1013904223u;
            const float noise = static_cast<float>(static_cast<std::int32_t>(seed) >> 8) * (1.0f / 8388608.0f);
            const int period = c == 0 ? 200 : 301;
            const int phase = static_cast<int>(n % static_cast<std::size_t>(period));
            const float triangle = static_cast<float>(std::abs(2 * phase - period)) / static_cast<float>(period) - 0.5f;
            input.channel[c][n] = 0.7f * envelope * noise + 0.5f * triangle;
        }
    }
    return input;
}

// Appends the output of every run and program to out; false when the plug-in cannot be used.
bool renderAll(const std::string& path, std::vector<float>& out)
{
    host::PluginLibrary library(path);
    if (!library.isLoaded() || !library.entry())
    {
        std::fprintf(stderr, "%s\n", library.error().c_str());
        return false;
    }
    const host::StereoBuffer input = makeInput();
    for (const Run& run : kRuns)
        for (int program = 0; program < kPrograms; ++program)
        {
            host::Host host;
            host::Plugin plugin(library, host);
            if (!plugin.isOpen())
                return false;
            const int numParams = plugin.effect()->numParams;
            // In the order a host that runs Windows plug-ins through Wine sends them.
            plugin.setBlockSize(run.hostBlock);
            plugin.setSampleRate(run.sampleRate);
            plugin.setProgram(program);
            plugin.resume();
            host::StereoBuffer output(kFrames);
            for (std::size_t start = 0; start < kFrames; start += kAutomationInterval)
            {
                // That host also sends idle calls with no editor open; they must change nothing.
                plugin.dispatch(effEditIdle);
                const std::size_t step = start / kAutomationInterval;
                if (step > 0)
                    plugin.setParameter(static_cast<VstInt32>(step % static_cast<std::size_t>(numParams)),
                                        static_cast<float>(step % 4) / 4.0f + 0.125f);
                host::StereoBuffer in(kAutomationInterval), part(kAutomationInterval);
                for (int c = 0; c < 2; ++c)
                    std::memcpy(in.channel[c].data(), input.channel[c].data() + start,
                                kAutomationInterval * sizeof(float));
                host::render(plugin, in, part, run.hostBlock, run.replacing);
                for (int c = 0; c < 2; ++c)
                    std::memcpy(output.channel[c].data() + start, part.channel[c].data(),
                                kAutomationInterval * sizeof(float));
            }
            plugin.close();
            for (int c = 0; c < 2; ++c)
                out.insert(out.end(), output.channel[c].begin(), output.channel[c].end());
        }
    return true;
}

bool writeFile(const std::string& path, const std::vector<float>& samples)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(samples.data(), sizeof(float), samples.size(), file) == samples.size();
    return std::fclose(file) == 0 && written;
}

bool readFile(const std::string& path, std::vector<float>& samples)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    float buffer[4096];
    std::size_t count;
    while ((count = std::fread(buffer, sizeof(float), 4096, file)) > 0)
        samples.insert(samples.end(), buffer, buffer + count);
    std::fclose(file);
    return true;
}

// Where sample i of a rendered file came from, for the report.
std::string describe(std::size_t i)
{
    const std::size_t perProgram = 2 * kFrames;
    const std::size_t perRun = kPrograms * perProgram;
    const Run& run = kRuns[i / perRun];
    const std::size_t inRun = i % perRun;
    const std::size_t inProgram = inRun % perProgram;
    char text[160];
    std::snprintf(text, sizeof(text), "program %zu, host block %d, %s, %.0f Hz, channel %zu, frame %zu",
                  inRun / perProgram, run.hostBlock, run.replacing ? "processReplacing" : "process",
                  static_cast<double>(run.sampleRate), inProgram / kFrames, inProgram % kFrames);
    return text;
}

bool compare(const std::string& plugin, const std::string& referencePath)
{
    std::vector<float> reference, ours;
    if (!readFile(referencePath, reference))
    {
        std::fprintf(stderr, "cannot read %s\n", referencePath.c_str());
        return false;
    }
    if (!renderAll(plugin, ours))
        return false;
    if (reference.size() != ours.size())
    {
        std::fprintf(stderr, "%s: %zu samples, expected %zu\n", referencePath.c_str(), reference.size(), ours.size());
        return false;
    }
    double largest = 0.0;
    std::size_t where = 0, differing = 0;
    for (std::size_t i = 0; i < ours.size(); ++i)
    {
        // A NaN on either side counts as the largest possible difference.
        const double difference = std::isnan(ours[i]) || std::isnan(reference[i])
                                      ? HUGE_VAL
                                      : std::fabs(static_cast<double>(ours[i]) - static_cast<double>(reference[i]));
        if (difference != 0.0 || std::signbit(ours[i]) != std::signbit(reference[i]))
            ++differing;
        if (difference > largest)
        {
            largest = difference;
            where = i;
        }
    }
    std::printf("%s against %s: %zu samples, %zu differ, largest difference %g", plugin.c_str(), referencePath.c_str(),
                ours.size(), differing, largest);
    if (largest > 0.0)
        std::printf(" (%s)", describe(where).c_str());
    std::printf("\n");
    return largest <= kTolerance;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if ((mode != "render" && mode != "compare") || argc < 4 || argc % 2 != 0)
    {
        std::fprintf(stderr, "usage: %s render|compare <plug-in> <file> [<plug-in> <file> ...]\n", argv[0]);
        return 2;
    }
    bool ok = true;
    for (int i = 2; i + 1 < argc; i += 2)
    {
        if (mode == "compare")
            ok = compare(argv[i], argv[i + 1]) && ok;
        else
        {
            std::vector<float> samples;
            const bool rendered = renderAll(argv[i], samples) && writeFile(argv[i + 1], samples);
            if (!rendered)
                std::fprintf(stderr, "cannot render %s into %s\n", argv[i], argv[i + 1]);
            ok = rendered && ok;
        }
    }
    return ok ? 0 : 1;
}
