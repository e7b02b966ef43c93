#include "Lv2Host.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <map>

namespace bench_support
{
namespace
{
// The bundles on path (a search path as LV2_PATH takes), or with none those on LV2_PATH or in
// lilv's default places.
LilvWorld* loadedWorld(const char* path)
{
    LilvWorld* world = lilv_world_new();
    if (path)
    {
        LilvNode* node = lilv_new_string(world, path);
        lilv_world_set_option(world, LILV_OPTION_LV2_PATH, node);
        lilv_node_free(node);
    }
    lilv_world_load_all(world);
    return world;
}

// The build's bundles alone, whatever LV2_PATH says: no installed copy of the editions, of any
// version, stands in for them.
LilvWorld* buildWorld()
{
    static LilvWorld* world = loadedWorld(KARVO_LV2_BUNDLES);
    return world;
}

// The installed bundles, for the peers; one world per process, as loading them all is slow.
LilvWorld* installedWorld()
{
    static LilvWorld* world = loadedWorld(nullptr);
    return world;
}

const LilvPlugin* pluginIn(LilvWorld* world, const std::string& uri)
{
    LilvNode* uriNode = lilv_new_uri(world, uri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uriNode);
    lilv_node_free(uriNode);
    return plugin;
}

// The benchmark is single-threaded, so a plain map serves as the URID map.
LV2_URID mapUri(LV2_URID_Map_Handle, const char* uri)
{
    static std::map<std::string, LV2_URID> ids;
    const auto found = ids.find(uri);
    if (found != ids.end())
        return found->second;
    const LV2_URID id = static_cast<LV2_URID>(ids.size() + 1);
    ids.emplace(uri, id);
    return id;
}

constexpr std::size_t kEventCapacity = 8192;
} // namespace

struct Lv2Processor::World
{
    LV2_URID_Map map{nullptr, mapUri};
    LV2_Feature mapFeature{LV2_URID__map, &map};
    const LV2_Feature* features[2] = {&mapFeature, nullptr};
    LilvInstance* instance = nullptr;
    std::vector<float> controls;             // one per port; only control ports use theirs
    std::vector<uint32_t> audioIn, audioOut; // port indices, in port order
    struct EventPort
    {
        bool input;
        std::vector<uint64_t> buffer; // aligned scratch
    };
    std::vector<EventPort> events; // in port order, inputs and outputs as they come
    LV2_URID sequenceType = 0, chunkType = 0;
};

Lv2Processor::Lv2Processor(const std::string& uri, const std::vector<std::pair<std::string, float>>& controls,
                           double sampleRate)
    : world(std::make_unique<World>())
{
    LilvWorld* lw = buildWorld();
    const LilvPlugin* plugin = pluginIn(lw, uri);
    if (!plugin)
    {
        lw = installedWorld();
        plugin = pluginIn(lw, uri);
    }
    if (!plugin)
    {
        why = uri + " is not installed";
        return;
    }
    LilvNode* inputClass = lilv_new_uri(lw, LILV_URI_INPUT_PORT);
    LilvNode* audioClass = lilv_new_uri(lw, LILV_URI_AUDIO_PORT);
    LilvNode* controlClass = lilv_new_uri(lw, LILV_URI_CONTROL_PORT);
    LilvNode* atomClass = lilv_new_uri(lw, LV2_ATOM__AtomPort);

    const uint32_t ports = lilv_plugin_get_num_ports(plugin);
    std::vector<float> minimum(ports), maximum(ports), defaults(ports);
    lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), defaults.data());
    world->controls.assign(ports, 0.0f);
    world->sequenceType = mapUri(nullptr, LV2_ATOM__Sequence);
    world->chunkType = mapUri(nullptr, LV2_ATOM__Chunk);

    world->instance = lilv_plugin_instantiate(plugin, sampleRate, world->features);
    if (!world->instance)
        why = uri + " failed to instantiate";
    for (uint32_t i = 0; world->instance && i < ports; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        const bool input = lilv_port_is_a(plugin, port, inputClass);
        if (lilv_port_is_a(plugin, port, audioClass))
            (input ? world->audioIn : world->audioOut).push_back(i);
        else if (lilv_port_is_a(plugin, port, controlClass))
        {
            float value = std::isnan(defaults[i]) ? 0.0f : defaults[i];
            const char* symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
            for (const auto& [name, setting] : controls)
                if (name == symbol)
                    value = setting;
            world->controls[i] = value;
            lilv_instance_connect_port(world->instance, i, &world->controls[i]);
        }
        else if (lilv_port_is_a(plugin, port, atomClass))
        {
            world->events.push_back({input, std::vector<uint64_t>(kEventCapacity / sizeof(uint64_t), 0)});
            lilv_instance_connect_port(world->instance, i, world->events.back().buffer.data());
        }
        else
            lilv_instance_connect_port(world->instance, i, nullptr);
    }
    if (world->instance && (world->audioIn.size() != 2 || world->audioOut.size() != 2))
    {
        why = uri + " is not a stereo effect";
        lilv_instance_free(world->instance);
        world->instance = nullptr;
    }
    lilv_node_free(inputClass);
    lilv_node_free(audioClass);
    lilv_node_free(controlClass);
    lilv_node_free(atomClass);
    if (world->instance)
        lilv_instance_activate(world->instance);
}

Lv2Processor::~Lv2Processor()
{
    if (world->instance)
    {
        lilv_instance_deactivate(world->instance);
        lilv_instance_free(world->instance);
    }
}

bool Lv2Processor::isOpen() const { return world->instance != nullptr; }

void Lv2Processor::process(float** inputs, float** outputs, int frames)
{
    for (int c = 0; c < 2; ++c)
    {
        lilv_instance_connect_port(world->instance, world->audioIn[c], inputs[c]);
        lilv_instance_connect_port(world->instance, world->audioOut[c], outputs[c]);
    }
    // Event inputs are empty sequences; event outputs offer their whole capacity, as the
    // atom port rules ask of a host before every run.
    for (World::EventPort& port : world->events)
    {
        if (port.input)
        {
            auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(port.buffer.data());
            sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
            sequence->atom.type = world->sequenceType;
            sequence->body.unit = 0;
            sequence->body.pad = 0;
        }
        else
        {
            auto* atom = reinterpret_cast<LV2_Atom*>(port.buffer.data());
            atom->size = kEventCapacity - sizeof(LV2_Atom);
            atom->type = world->chunkType;
        }
    }
    lilv_instance_run(world->instance, static_cast<uint32_t>(frames));
}
} // namespace bench_support
