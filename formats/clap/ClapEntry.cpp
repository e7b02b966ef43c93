// The CLAP entry of a plug-in file: one factory with one plug-in, the effect the file is built
// for. Hosts find the plug-in by its ID and see it as the VST 2 edition's product.
#include "ClapEdition.h"
#include "ClapPlugin.h"

#include <cstring>
#include <new>
#include <string>

#if defined(_WIN32)
#define CLAP_ENTRY_EXPORT __declspec(dllexport)
#else
#define CLAP_ENTRY_EXPORT __attribute__((visibility("default")))
#endif

namespace
{
const clap::PluginDescriptor& descriptor()
{
    static const std::string id = clap_edition::pluginId(editionDescription());
    // audio-effect, stereo and the effect's kind, which is its product name.
    static const char* const features[] = {clap::kFeatureAudioEffect, clap::kFeatureStereo,
                                           editionDescription().productName, nullptr};
    static const clap::PluginDescriptor record = {
        clap::kVersion, id.c_str(), editionDescription().productName, kVendorName, "", "", "", KARVO_VERSION, "",
        features};
    return record;
}

std::uint32_t CLAP_CALL pluginCount(const clap::PluginFactory*) { return 1; }

const clap::PluginDescriptor* CLAP_CALL pluginDescriptor(const clap::PluginFactory*, std::uint32_t index)
{
    return index == 0 ? &descriptor() : nullptr;
}

const clap::Plugin* CLAP_CALL createPlugin(const clap::PluginFactory*, const clap::Host* host, const char* pluginId)
{
    if (!host || !clap::isCompatible(host->clapVersion) || !pluginId || std::strcmp(pluginId, descriptor().id) != 0)
        return nullptr;
    auto* plugin = new (std::nothrow) clap_edition::ClapPlugin(host, &descriptor(), editionDescription());
    if (plugin && !plugin->isValid())
    {
        delete plugin;
        return nullptr;
    }
    return plugin ? plugin->record() : nullptr;
}

const clap::PluginFactory kFactory = {pluginCount, pluginDescriptor, createPlugin};

// Nothing to set up or tear down: every instance is whole in itself.
bool CLAP_CALL initEntry(const char*) { return true; }
void CLAP_CALL deinitEntry() {}

const void* CLAP_CALL factory(const char* id)
{
    return id && std::strcmp(id, clap::kPluginFactoryId) == 0 ? &kFactory : nullptr;
}
} // namespace

extern "C" CLAP_ENTRY_EXPORT const clap::PluginEntry clap_entry = {clap::kVersion, initEntry, deinitEntry, factory};
