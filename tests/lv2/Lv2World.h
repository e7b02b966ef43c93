// The LV2 bundles as a host finds them through lilv, from a private LV2_PATH holding only the
// build's bundles: the plug-ins, their ports and presets, and instances run in host blocks.
#pragma once

#include "Host.h"
#include "PluginFixture.h"

#include <lilv/lilv.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lv2_testing
{
using testing_support::PluginKind;

struct Preset
{
    std::string uri;
    std::string label;
    std::vector<std::pair<std::string, float>> values; // by port symbol
};

// One lilv world for the test program, loaded from LV2_BUNDLES only.
class World
{
public:
    static World& get();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    LilvWorld* lilv() const { return world; }
    // The build's edition of a plug-in, found by the URI its description gives it.
    const LilvPlugin* plugin(const PluginKind& kind) const;
    std::vector<Preset> presets(const LilvPlugin* plugin) const;
    // A factory program as the plug-in's bundle lists it, if it does.
    std::optional<Preset> preset(const PluginKind& kind, int program) const;
    // The node for uri, kept for the program's life.
    const LilvNode* node(const char* uri);

private:
    World();
    LilvWorld* world;
    std::vector<LilvNode*> nodes;
};

// An instance with every port connected to storage of its own: controls at their defaults,
// the reading, and the audio ports pointed at the caller's buffers for each run.
class Instance
{
public:
    Instance(const LilvPlugin* plugin, double rate);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool isOpen() const { return instance != nullptr; }
    LilvInstance* lilv() const { return instance; }
    float& control(std::uint32_t port) { return values[port]; }
    uint32_t portIndex(const std::string& symbol) const;
    void applyPreset(const Preset& preset);
    // The values a host loading the program's preset sets; none if the bundle lacks the preset.
    void applyProgram(const PluginKind& kind, int program);

    void activate() { lilv_instance_activate(instance); }
    void deactivate() { lilv_instance_deactivate(instance); }
    // One run of frames from in to out, one pointer per channel (in and out may be the same).
    void run(const float* const* in, float* const* out, std::uint32_t frames);
    // The input through the instance in runs of hostBlock frames; inPlace hands the plug-in one
    // buffer for input and output.
    void render(const host::StereoBuffer& input, host::StereoBuffer& output, int hostBlock, bool inPlace = false);

private:
    const LilvPlugin* plugin;
    LilvInstance* instance = nullptr;
    std::vector<float> values;
    std::vector<std::uint32_t> audioIn, audioOut;
};
} // namespace lv2_testing
