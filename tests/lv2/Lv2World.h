// The LV2 bundles as a host finds them through lilv, from a private LV2_PATH holding only the
// build's bundles: the plug-ins, their ports and presets, and instances run in host blocks.
#pragma once

#include "Host.h"

#include <lilv/lilv.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lv2_testing
{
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
    const LilvPlugin* plugin(const std::string& uri) const;
    std::vector<Preset> presets(const LilvPlugin* plugin) const;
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

    void activate() { lilv_instance_activate(instance); }
    void deactivate() { lilv_instance_deactivate(instance); }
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
