// A plug-in file of this system, checked once, and the settings a render applies to an
// instance of it. Everything goes through the host library, as a host would do it.
#pragma once

#include "Host.h"
#include "ProgramLabel.h"

#include <memory>
#include <string>
#include <vector>

namespace render
{
// Plug-in files carry this vendor; anything else is refused.
inline constexpr const char* kVendor = "KARVO";

class PluginFile
{
public:
    // Loads and checks the file: loadable, a VST 2 entry, an instance from it, the vendor.
    // Throws Failure(kBadInput) with the reason.
    explicit PluginFile(const std::string& path);

    const std::string& path() const { return filePath; }
    const std::string& product() const { return productName; }
    const std::vector<std::string>& programNames() const { return programs; }
    const std::vector<std::string>& parameterNames() const { return parameters; }

    // A new instance answered by host; throws Failure(kProcessingFailure) if the entry fails.
    std::unique_ptr<host::Plugin> instantiate(host::Host& host) const;

    // Program by the host's index (0..9), by label or by name (findProgram), parameter by index
    // or by name. Throw Failure(kBadInput) when nothing matches.
    int findProgram(const std::string& numberOrName) const;
    int findParameter(const std::string& indexOrName) const;

private:
    std::string filePath;
    host::PluginLibrary library;
    std::string productName;
    std::vector<std::string> programs;
    std::vector<std::string> parameters;
};

// "04-guit-british-hi-gain": the file name for program 3, numbered as its label (ProgramLabel.h).
std::string programSlug(int program, const std::string& name);

// Where a plug-in given by name lives: beside the tools' build folder (../plugins/NAME.so),
// beside an installed renderer (../lib/vst/NAME.so), else ~/.vst/NAME.so. A path (with a
// slash or ending in .so) is taken as it is.
std::string resolvePluginPath(const std::string& pathOrName);

struct ParameterSetting
{
    int index;
    float value;
};

struct RenderSettings
{
    float sampleRate = 44100.0f;
    int hostBlock = 512;
    int program = -1; // -1: the instance's own (program 0 of a new instance)
    std::vector<ParameterSetting> parameters;
};

// The host calls before processing: sample rate and block size, program, parameters, then
// resume, which copies the targets into the smoothed values so the settings hold from the
// first sample on.
void prepare(host::Plugin& plugin, const RenderSettings& settings);

// "Drive = 0.7 (70)": a parameter with its value and the plug-in's display of it.
std::string describeParameter(host::Plugin& plugin, int index);
} // namespace render
