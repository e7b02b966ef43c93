/*
 * Turns a plug-in's name or path into a file, loads and checks it, and sets up instances of it for
 * a render. A name is first resolved to a path; the PluginFile constructor then opens the library,
 * makes a short-lived instance to verify it, and caches the product, program and parameter names.
 * Later lookups read only these lists. An instance from instantiate goes to prepare, which brings
 * it to its starting state. Failures are thrown as Failure with the reason in the text.
 */
#include "PluginFile.h"

#include "CommandLine.h"
#include "Failure.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace render
{
namespace
{
bool isFile(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// readlink writes no terminating zero, so the string is built from the returned length. If the
// link can't be read, the current folder stands in.
std::string executableFolder()
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return ".";
    std::string path(buffer, static_cast<std::size_t>(length));
    return path.substr(0, path.find_last_of('/'));
}
} // namespace

// A dash is written only when a letter or digit follows a gap, so runs of other characters give
// one dash and trailing ones none: program 3 named "A / B!" gives "04-a-b".
std::string programSlug(int program, const std::string& name)
{
    std::string slug = programNumber(program);
    bool gap = true;
    for (char c : name)
    {
        if (std::isalnum(static_cast<unsigned char>(c)))
        {
            if (gap)
                slug += '-';
            slug += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            gap = false;
        }
        else
            gap = true;
    }
    return slug;
}

std::string resolvePluginPath(const std::string& pathOrName)
{
    // The size test keeps the subtraction from wrapping on short names; ".so" alone counts as a
    // name.
    const bool isPath = pathOrName.find('/') != std::string::npos ||
                        (pathOrName.size() > 3 && pathOrName.compare(pathOrName.size() - 3, 3, ".so") == 0);
    // A bare file name would send the loader through the system's library folders.
    if (isPath)
        return pathOrName.find('/') == std::string::npos ? "./" + pathOrName : pathOrName;
    const std::string programFolder = executableFolder();
    std::vector<std::string> candidates{programFolder + "/../plugins/" + pathOrName + ".so",
                                        programFolder + "/../lib/vst/" + pathOrName + ".so"};
    if (const char* home = std::getenv("HOME"))
        candidates.push_back(std::string(home) + "/.vst/" + pathOrName + ".so");
    for (const std::string& candidate : candidates)
        if (isFile(candidate))
        {
            // realpath allocates the result, hence the free, which accepts null too. It removes
            // the "/../" from the path; if it fails, the candidate is returned unchanged.
            char* resolved = realpath(candidate.c_str(), nullptr);
            const std::string path = resolved ? resolved : candidate;
            std::free(resolved);
            return path;
        }
    std::string looked;
    for (const std::string& candidate : candidates)
        looked += (looked.empty() ? "" : " or ") + candidate;
    throw Failure(kBadInput, "no plug-in named \"" + pathOrName + "\" (looked for " + looked + ")");
}

PluginFile::PluginFile(const std::string& path) : filePath(path), library(path)
{
    if (!isFile(path))
        throw Failure(kBadInput, "cannot open plug-in " + path + ": no such file");
    if (!library.isLoaded())
        throw Failure(kBadInput, "cannot load plug-in " + path + ": " + library.error());
    if (!library.entry())
        throw Failure(kBadInput, library.error());

    // Declared before the instance, so it is destroyed after it. Both end with the constructor,
    // while the library stays loaded as a member.
    host::Host host;
    host::Plugin plugin(library, host);
    if (!plugin.isOpen())
        throw Failure(kBadInput, path + " is not a usable VST 2 plug-in (its entry made no effect)");
    const AEffect* effect = plugin.effect();
    // Checked before the text calls, which rely on the record being a real effect.
    if (effect->magic != kEffectMagic)
        throw Failure(kBadInput, path + " is not a VST 2 plug-in (its effect record is not one)");
    const std::string vendor = plugin.text(effGetVendorString);
    if (vendor != kVendor)
        throw Failure(kBadInput,
                      path + " is not one of our plug-ins (vendor \"" + vendor + "\", expected \"" + kVendor + "\")");
    if (effect->numInputs != 2 || effect->numOutputs != 2)
        throw Failure(kBadInput, path + " does not have two inputs and two outputs");

    productName = plugin.text(effGetProductString);
    // Each name is read by selecting its program, which leaves the last one selected; that affects
    // only this temporary instance.
    for (VstInt32 p = 0; p < effect->numPrograms; ++p)
    {
        plugin.setProgram(p);
        programs.push_back(plugin.programName());
    }
    for (VstInt32 i = 0; i < effect->numParams; ++i)
        parameters.push_back(plugin.parameterName(i));
}

std::unique_ptr<host::Plugin> PluginFile::instantiate(host::Host& host) const
{
    // The instance keeps using host, so host must outlive it.
    auto plugin = std::make_unique<host::Plugin>(library, host);
    if (!plugin->isOpen())
        throw Failure(kProcessingFailure, filePath + ": the plug-in entry made no effect");
    plugin->dispatch(effOpen);
    return plugin;
}

int PluginFile::findProgram(const std::string& numberOrName) const
{
    // The qualifier is needed because the member of the same name hides the free function.
    return render::findProgram(programs, numberOrName, productName);
}

int PluginFile::findParameter(const std::string& indexOrName) const
{
    if (isIndex(indexOrName))
    {
        // With 5 parameters, "4" is the last index accepted and "5" throws, naming the range 0 to
        // 4.
        const int index = std::atoi(indexOrName.c_str());
        if (index >= static_cast<int>(parameters.size()))
            throw Failure(kBadInput, "no parameter " + indexOrName + " in " + productName + " (parameters 0 to " +
                                         std::to_string(parameters.size() - 1) + ")");
        return index;
    }
    return findByName(parameters, indexOrName, "parameter", productName);
}

void prepare(host::Plugin& plugin, const RenderSettings& settings)
{
    plugin.host().sampleRate = settings.sampleRate;
    plugin.host().blockSize = settings.hostBlock;
    plugin.setSampleRate(settings.sampleRate);
    plugin.setBlockSize(settings.hostBlock);
    // The program comes before the parameters, since selecting it afterwards would replace their
    // values. If an index is listed twice, the later value wins.
    if (settings.program >= 0)
        plugin.setProgram(settings.program);
    for (const ParameterSetting& setting : settings.parameters)
        plugin.setParameter(setting.index, setting.value);
    plugin.resume();
}

std::string describeParameter(host::Plugin& plugin, int index)
{
    char value[32];
    // %g rounds to six significant digits, so 0.7f prints as 0.7 and not 0.699999988.
    std::snprintf(value, sizeof(value), "%g", plugin.getParameter(index));
    std::string display = plugin.parameterDisplay(index);
    const std::string label = plugin.parameterLabel(index);
    if (!label.empty())
        display += " " + label;
    return plugin.parameterName(index) + " = " + value + " (" + display + ")";
}
} // namespace render
