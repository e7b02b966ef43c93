// The LV2 DSP entry: one instance holds the effect object the VST 2 library creates, through the
// same factory, and drives it as a VST 2 host does: the rate before resume, activation as
// resume and suspend, a changed control port as setParameter, then processReplacing. Port values
// can be read only in run, so the resume of an activation waits for the first run and follows
// its port values, as a VST 2 host restoring a session resumes after setting the parameters:
// the effect starts on the session's settings instead of gliding there from its defaults.
#include "Lv2Edition.h"
#include "PluginEntry.h"

#include <lv2/core/lv2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>

// This library has no panel: the host loads the UI library for that.
AEffEditor* createEditorInstance(AudioEffect*) { return nullptr; }

namespace
{
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class Lv2Instance
{
public:
    Lv2Instance(AudioEffect* effect, const EffectDescription& description, double rate)
        : effect(effect), description(description), ports(description)
    {
        // A rate no float holds is passed as 0, which the effect's resume replaces as it replaces
        // a VST 2 host's 0.
        const bool fits = std::fabs(rate) <= static_cast<double>(std::numeric_limits<float>::max());
        effect->setSampleRate(fits ? static_cast<float>(rate) : 0.0f);
    }
    ~Lv2Instance() { effect->dispatcher(effClose, 0, 0, nullptr, 0.0f); }
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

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

    void activate() { resumeDue = true; }
    void deactivate()
    {
        resumeDue = false;
        effect->suspend();
    }

    void run(std::uint32_t frames)
    {
        takeControls();
        if (resumeDue)
        {
            effect->resume();
            resumeDue = false;
        }
        if (inputs[0] && inputs[1] && outputs[0] && outputs[1])
            process(inputs, outputs, frames);
        else
            processWithStandIns(frames);
        if (reading)
            *reading = effect->getParameter(description.pseudo.reading);
    }

private:
    // Scratch for unconnected audio ports; a multiple of the effects' 64-frame blocks, so cutting
    // a run into pieces of it leaves every block where it was.
    static constexpr std::uint32_t kScratchFrames = 512;

    // Every port value on the first run, as a host restoring a session sends every parameter;
    // after that only those that changed, bit for bit (so a NaN is sent once, like any value).
    void takeControls()
    {
        for (int i = 0; i < description.numParams; ++i)
        {
            if (!controls[i])
                continue;
            const float value = *controls[i];
            if (!sentAny || !sameBits(value, sent[i]))
            {
                effect->setParameter(i, value);
                sent[i] = value;
            }
        }
        sentAny = true;
    }

    void process(const float* const* in, float* const* out, std::uint32_t frames)
    {
        // The effect reads its inputs before it writes the outputs of a block, so a host may
        // pass the same buffer for both (LV2 allows it).
        float* inputPointers[2] = {const_cast<float*>(in[0]), const_cast<float*>(in[1])};
        float* outputPointers[2] = {out[0], out[1]};
        effect->processReplacing(inputPointers, outputPointers, static_cast<VstInt32>(frames));
    }

    // A port the host left unconnected reads silence or writes nowhere.
    void processWithStandIns(std::uint32_t frames)
    {
        for (std::uint32_t done = 0; done < frames;)
        {
            const std::uint32_t n = std::min(frames - done, kScratchFrames);
            const float* in[2];
            float* out[2];
            for (int c = 0; c < 2; ++c)
            {
                in[c] = inputs[c] ? inputs[c] + done : silence;
                out[c] = outputs[c] ? outputs[c] + done : discarded[c];
            }
            process(in, out, n);
            done += n;
        }
    }

    AudioEffect* effect;
    const EffectDescription& description;
    const lv2::Ports ports;
    const float* controls[kMaxParameters] = {};
    float* reading = nullptr;
    const float* inputs[2] = {};
    float* outputs[2] = {};
    float sent[kMaxParameters] = {};
    bool sentAny = false;
    bool resumeDue = false;
    float silence[kScratchFrames] = {};
    float discarded[2][kScratchFrames] = {};
};

Lv2Instance* instanceOf(LV2_Handle handle) { return static_cast<Lv2Instance*>(handle); }

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const*)
{
    // The effect needs no host feature, and no host callback: nothing it calls through one
    // (automation, edits) happens without its panel.
    AudioEffect* effect = createEffectInstance(nullptr);
    if (!effect)
        return nullptr;
    auto* instance = new (std::nothrow) Lv2Instance(effect, editionDescription(), rate);
    if (!instance)
        effect->dispatcher(effClose, 0, 0, nullptr, 0.0f);
    return instance;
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
