/*
 * Loads the build's LV2 bundles into one lilv world and runs plug-in instances found there. A
 * preset is read by loading its resource into the world, then its label, then its state, whose
 * port values come back through a callback. An Instance keeps one float per port and connects the
 * non-audio ports to those floats once, so applying a preset is just writing to them. Audio ports
 * are collected by direction and connected again for each run.
 */
#include "Lv2World.h"

#include "Lv2Edition.h"
#include "UridMap.h"

#include <lv2/atom/atom.h>
#include <lv2/presets/presets.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace lv2_testing
{
namespace
{
struct PresetReading
{
    const LilvPlugin* plugin;
    Preset* preset;
};

// Called by lilv once per port value in a state. The type is an id from the map given to
// lilv_state_new_from_world, so it is compared with that map's id for a float; a value of another
// type or size is dropped.
void collectValue(const char* symbol, void* data, const void* value, std::uint32_t size, std::uint32_t type)
{
    auto* preset = static_cast<Preset*>(data);
    if (size == sizeof(float) && type == mapUri(nullptr, LV2_ATOM__Float))
        preset->values.emplace_back(symbol, *static_cast<const float*>(value));
}
} // namespace

World& World::get()
{
    static World world;
    return world;
}

World::World()
{
    // Only the build's bundles: nothing installed on the machine may stand in for them.
    setenv("LV2_PATH", LV2_BUNDLES, 1);
    // lilv reads LV2_PATH while loading, so the variable has to be set before lilv_world_load_all.
    world = lilv_world_new();
    lilv_world_load_all(world);
}

World::~World()
{
    // Nodes belong to the world that made them, so they go before it does.
    for (LilvNode* node : nodes)
        lilv_node_free(node);
    lilv_world_free(world);
}

// Each call makes a new node, even for a URI asked for before. Growing the vector moves only the
// pointers, so nodes handed out earlier stay valid.
const LilvNode* World::node(const char* uri)
{
    nodes.push_back(lilv_new_uri(world, uri));
    return nodes.back();
}

// The plug-in returned belongs to the world, so only the lookup node is freed. Null when no loaded
// bundle has the URI.
const LilvPlugin* World::plugin(const PluginKind& kind) const
{
    LilvNode* node = lilv_new_uri(world, lv2::pluginUri(kind.description).c_str());
    const LilvPlugin* found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), node);
    lilv_node_free(node);
    return found;
}

std::vector<Preset> World::presets(const LilvPlugin* plugin) const
{
    std::vector<Preset> result;
    LilvNode* presetClass = lilv_new_uri(world, LV2_PRESETS__Preset);
    LilvNode* label = lilv_new_uri(world, LILV_NS_RDFS "label");
    LilvNodes* related = lilv_plugin_get_related(plugin, presetClass);
    LILV_FOREACH(nodes, i, related)
    {
        const LilvNode* uri = lilv_nodes_get(related, i);
        // A preset's label and state may sit in a file of their own that the bundle only refers
        // to; without this load the queries below could miss them. A preset lacking either is
        // still listed, with that field empty.
        lilv_world_load_resource(world, uri);
        Preset preset;
        preset.uri = lilv_node_as_uri(uri);
        if (LilvNode* name = lilv_world_get(world, uri, label, nullptr))
        {
            preset.label = lilv_node_as_string(name);
            lilv_node_free(name);
        }
        if (LilvState* state = lilv_state_new_from_world(world, &uridMap(), uri))
        {
            lilv_state_emit_port_values(state, collectValue, &preset);
            lilv_state_free(state);
        }
        result.push_back(preset);
    }
    lilv_nodes_free(related);
    lilv_node_free(label);
    lilv_node_free(presetClass);
    // Ordered by URI as text, so the result doesn't depend on the order lilv lists them in.
    std::sort(result.begin(), result.end(), [](const Preset& a, const Preset& b) { return a.uri < b.uri; });
    return result;
}

std::optional<Preset> World::preset(const PluginKind& kind, int program) const
{
    const std::string uri = lv2::presetUri(kind.description, program);
    for (const Preset& preset : presets(plugin(kind)))
        if (preset.uri == uri)
            return preset;
    return std::nullopt;
}

// A null plug-in or a failed instantiation leaves instance null, which isOpen() reports.
Instance::Instance(const LilvPlugin* plugin, double rate) : plugin(plugin)
{
    if (!plugin)
        return;
    const std::uint32_t ports = lilv_plugin_get_num_ports(plugin);
    std::vector<float> minimum(ports), maximum(ports);
    // Sized once, before any port is connected: the plug-in keeps pointers to these elements, so
    // resizing the vector later would leave them dangling. The range query then fills in the
    // defaults; the minimum and maximum go unused.
    values.assign(ports, 0.0f);
    lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), values.data());
    instance = lilv_plugin_instantiate(plugin, rate, nullptr);
    if (!instance)
        return;
    LilvWorld* world = World::get().lilv();
    LilvNode* audio = lilv_new_uri(world, LILV_URI_AUDIO_PORT);
    LilvNode* input = lilv_new_uri(world, LILV_URI_INPUT_PORT);
    for (std::uint32_t i = 0; i < ports; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        if (lilv_port_is_a(plugin, port, audio))
            (lilv_port_is_a(plugin, port, input) ? audioIn : audioOut).push_back(i);
        else
            lilv_instance_connect_port(instance, i, &values[i]);
    }
    lilv_node_free(audio);
    lilv_node_free(input);
}

Instance::~Instance()
{
    if (instance)
        lilv_instance_free(instance);
}

// UINT32_MAX when the plug-in has no port of that symbol.
std::uint32_t Instance::portIndex(const std::string& symbol) const
{
    LilvNode* node = lilv_new_string(World::get().lilv(), symbol.c_str());
    const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, node);
    lilv_node_free(node);
    return port ? lilv_port_get_index(plugin, port) : UINT32_MAX;
}

void Instance::applyPreset(const Preset& preset)
{
    for (const auto& [symbol, value] : preset.values)
        values[portIndex(symbol)] = value;
}

void Instance::applyProgram(const PluginKind& kind, int program)
{
    if (const std::optional<Preset> preset = World::get().preset(kind, program))
        applyPreset(*preset);
}

// The last run takes what is left: 1000 frames with a hostBlock of 256 give runs of 256, 256, 256
// and 232. hostBlock must be above zero for the loop to advance. Unless inPlace copies the input
// over it, output must already hold as many frames as input.
void Instance::render(const host::StereoBuffer& input, host::StereoBuffer& output, int hostBlock, bool inPlace)
{
    if (inPlace)
        output = input;
    const std::size_t frames = input.frames();
    for (std::size_t start = 0; start < frames; start += static_cast<std::size_t>(hostBlock))
    {
        const auto n =
            static_cast<std::uint32_t>(std::min<std::size_t>(static_cast<std::size_t>(hostBlock), frames - start));
        run(inPlace ? output.at(start) : input.at(start), output.at(start), n);
    }
}

void Instance::run(const float* const* in, float* const* out, std::uint32_t frames)
{
    // Connected before each run because the buffers move on with every block. The plug-in needs at
    // least two audio inputs and two outputs, taken in port order.
    for (std::size_t c = 0; c < 2; ++c)
    {
        lilv_instance_connect_port(instance, audioIn[c], const_cast<float*>(in[c]));
        lilv_instance_connect_port(instance, audioOut[c], out[c]);
    }
    lilv_instance_run(instance, frames);
}
} // namespace lv2_testing
