// The LV2 DSP entry: one instance hosts the effect object, as every format does. Port values can
// be read only in run, so each run hands the ports to the host as block-start values, and the
// resume of an activation follows them.
#include "EffectHost.h"
#include "Lv2Edition.h"
#include "PluginEntry.h"

#include <lv2/core/lv2.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>

// This library has no panel: the host loads the UI library for that.
AEffEditor* createEditorInstance(AudioEffect*) { return nullptr; }

namespace
{
class Lv2Instance
{
public:
    // The effect needs no host callback: nothing it calls through one (automation, edits) happens
    // without its panel.
    explicit Lv2Instance(const EffectDescription& description)
        : host(createEffectInstance(nullptr), description), ports(description)
    {
    }

    bool isValid() const { return host.isValid(); }
    void setSampleRate(double rate) { host.setSampleRate(rate); }

    void connect(std::uint32_t port, void* data)
    {
        if (ports.isParameter(port))
            controls[port] = static_cast<const float*>(data);
        else if (static_cast<int>(port) == ports.reading())
            reading = static_cast<float*>(data);
        for (int c = 0; c < 2; ++c)
        {
            if (static_cast<int>(port) == ports.audioIn(c))
                inputs[c] = static_cast<const float*>(data);
            if (static_cast<int>(port) == ports.audioOut(c))
                outputs[c] = static_cast<float*>(data);
        }
    }

    void activate() { host.activate(); }
    void deactivate() { host.deactivate(); }

    void run(std::uint32_t frames)
    {
        for (int i = 0; i < ports.numParams; ++i)
            if (controls[i])
                host.setParameter(i, *controls[i]);
        host.process(inputs, outputs, frames);
        if (reading)
            *reading = host.reading();
    }

private:
    hosting::EffectHost host;
    const lv2::Ports ports;
    const float* controls[kMaxParameters] = {};
    float* reading = nullptr;
    const float* inputs[2] = {};
    float* outputs[2] = {};
};

Lv2Instance* instanceOf(LV2_Handle handle) { return static_cast<Lv2Instance*>(handle); }

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const*)
{
    std::unique_ptr<Lv2Instance> instance(new (std::nothrow) Lv2Instance(editionDescription()));
    if (!instance || !instance->isValid())
        return nullptr;
    instance->setSampleRate(rate);
    return instance.release();
}

void connectPort(LV2_Handle handle, std::uint32_t port, void* data) { instanceOf(handle)->connect(port, data); }
void activate(LV2_Handle handle) { instanceOf(handle)->activate(); }
void run(LV2_Handle handle, std::uint32_t frames) { instanceOf(handle)->run(frames); }
void deactivate(LV2_Handle handle) { instanceOf(handle)->deactivate(); }
void cleanup(LV2_Handle handle) { delete instanceOf(handle); }
const void* extensionData(const char*) { return nullptr; }
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(std::uint32_t index)
{
    static const std::string uri = lv2::pluginUri(editionDescription());
    static const LV2_Descriptor descriptor = {uri.c_str(), instantiate, connectPort, activate,
                                              run,         deactivate,  cleanup,     extensionData};
    return index == 0 ? &descriptor : nullptr;
}
