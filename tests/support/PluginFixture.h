// Loads the built plug-ins once per test program and makes fresh instances of them.
#pragma once

#include "ChorusDescription.h"
#include "DistortionDescription.h"
#include "Host.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#if defined(PLUGIN_PATHS_RELATIVE)
#include <windows.h>
#endif

namespace testing_support
{
// The file the build put at path: on Windows the path is relative to this program's folder.
inline std::string pluginFile(const char* path)
{
#if defined(PLUGIN_PATHS_RELATIVE)
    char program[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string folder(program, length);
    return folder.substr(0, folder.find_last_of('\\') + 1) + path;
#else
    return path;
#endif
}

// The first parameter whose display follows `rule`, or -1.
inline int firstParameterShownAs(const EffectDescription& description, DisplayRule rule)
{
    for (int i = 0; i < description.numParams; ++i)
        if (description.parameters[i].display == rule)
            return i;
    return -1;
}

// A built plug-in and the description it was built from, whose facts the tests hold it to.
struct PluginKind
{
    const EffectDescription& description;
    const char* path;
    const char* name = description.productName;
    int numParams = description.numParams;
    int onOff = description.onOff;
    // A parameter shown in percent (each plug-in's first), for tests that any such one serves.
    int percentParameter = firstParameterShownAs(description, DisplayRule::percent);
    // Pseudo-parameter numbers.
    int reading = description.pseudo.reading;
    int program = description.pseudo.program;
    int dump = description.pseudo.dump;
    int refresh = description.pseudo.refresh;
};

inline const PluginKind kDistortion{kDistortionDescription, DISTORTION_PLUGIN};
inline const PluginKind kChorus{kChorusDescription, CHORUS_PLUGIN};

inline host::PluginLibrary& library(const PluginKind& kind)
{
    static host::PluginLibrary distortion(pluginFile(kDistortion.path));
    static host::PluginLibrary chorus(pluginFile(kChorus.path));
    return &kind == &kDistortion ? distortion : chorus;
}

// A host and one open instance of a plug-in.
struct Instance
{
    host::Host host;
    std::unique_ptr<host::Plugin> plugin;

    explicit Instance(const PluginKind& kind, float sampleRate = 44100.0f)
    {
        host::PluginLibrary& lib = library(kind);
        EXPECT_TRUE(lib.isLoaded()) << lib.error();
        plugin = std::make_unique<host::Plugin>(lib, host);
        EXPECT_TRUE(plugin->isOpen());
        if (sampleRate != 44100.0f)
        {
            plugin->setSampleRate(sampleRate);
            plugin->resume();
        }
    }
    host::Plugin* operator->() const { return plugin.get(); }
};

// The values getParameter answers for each parameter.
inline std::vector<float> parameterValues(host::Plugin& plugin, const PluginKind& kind)
{
    std::vector<float> values;
    for (int i = 0; i < kind.numParams; ++i)
        values.push_back(plugin.getParameter(i));
    return values;
}

// The factory values of a program, read from an instance of their own.
inline std::vector<float> programValues(const PluginKind& kind, int program)
{
    Instance other(kind);
    other->setProgram(program);
    return parameterValues(*other.plugin, kind);
}

inline std::string kindName(const ::testing::TestParamInfo<const PluginKind*>& info) { return info.param->name; }

// A test that runs once for each plug-in.
class BothPlugins : public ::testing::TestWithParam<const PluginKind*>
{
};
} // namespace testing_support
