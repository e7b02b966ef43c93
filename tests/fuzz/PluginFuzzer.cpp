// Drives either plug-in through the host library with arbitrary call sequences: any opcode
// with well-formed buffers, any parameter index and float, processing of any length up to 8192
// with any samples, rate changes, restarts, program changes, the editor's non-window calls.
// The first byte picks the plug-in (its lowest bit) and its edition: VST 2; LV2 (bit 6) through
// the DSP library's entry: any rate, ports connected or not, any control values, runs of any
// length; or CLAP (0x1e and 0x1f) through its entry: calls in any order, event lists of any
// events, buffers missing or shared, state through streams that give or take fewer bytes than
// asked or fail, any parameter IDs, values and texts; or VST 3 (0x14 and 0x15) through the
// bundle's module: any state blob, parameter queues of any IDs, offsets and values, any rate,
// activation, the controller's value and text calls. The rest is read as a program of
// operations.
#include "ChorusDescription.h"
#include "ClapHost.h"
#include "DistortionDescription.h"
#include "Host.h"
#include "Lv2Edition.h"
#include "Lv2Entry.h"
#include "Vst3Host.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::unique_ptr<host::PluginLibrary> libraries[2];
std::unique_ptr<host::PluginLibrary> lv2Libraries[2];
std::unique_ptr<clap_host::Library> clapLibraries[2];
std::unique_ptr<vst3host::Module> vst3Modules[2];

class Reader
{
public:
    Reader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
    bool empty() const { return position >= size; }
    template <typename T> T take()
    {
        T value{};
        std::uint8_t bytes[sizeof(T)] = {};
        for (std::size_t i = 0; i < sizeof(T) && position < size; ++i)
            bytes[i] = data[position++];
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    // Indices near the interesting range most of the time, anything otherwise.
    std::int32_t index()
    {
        const std::uint8_t pick = take<std::uint8_t>();
        return pick < 224 ? static_cast<std::int32_t>(pick % 24) - 2 : take<std::int32_t>();
    }
    float number()
    {
        static const float special[] = {0.0f,
                                        -0.0f,
                                        1.0f,
                                        0.5f,
                                        -1.0f,
                                        1e-45f,
                                        1e-38f,
                                        3e38f,
                                        -3e38f,
                                        __builtin_inff(),
                                        -__builtin_inff(),
                                        __builtin_nanf("")};
        const std::uint8_t pick = take<std::uint8_t>();
        if (pick < 64)
            return special[pick % (sizeof(special) / sizeof(special[0]))];
        if (pick < 160)
            return static_cast<float>(take<std::uint16_t>()) / 65535.0f;
        return take<float>();
    }
    // A block's length: short most of the time, up to 8192 frames otherwise.
    std::uint32_t frames() { return take<std::uint8_t>() < 200 ? take<std::uint8_t>() : take<std::uint16_t>() % 8193; }
    // Both channels' samples at every seventh frame, while there are bytes.
    void samples(std::vector<float>& left, std::vector<float>& right, std::uint32_t frames)
    {
        for (std::uint32_t j = 0; j < frames && !empty(); j += 7)
        {
            left[j] = number();
            right[j] = number();
        }
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

// Opcodes whose pointer names a window, chunk or event list: the fuzzer passes none of them
// real ones, so it only asks them with a null pointer.
bool takesForeignPointer(std::int32_t opcode)
{
    return opcode == effEditOpen || opcode == effProcessEvents || opcode == effSetChunk || opcode == effGetChunk ||
           opcode == effSetSpeakerArrangement || opcode == effOfflineNotify || opcode == effOfflinePrepare ||
           opcode == effOfflineRun || opcode == effProcessVarIo || opcode == effVendorSpecific ||
           opcode == effGetMidiProgramName || opcode == effGetCurrentMidiProgram ||
           opcode == effGetMidiProgramCategory || opcode == effGetMidiKeyName || opcode == effGetInputProperties ||
           opcode == effGetOutputProperties || opcode == effGetParameterProperties || opcode == effGetIcon ||
           opcode == effShellGetNextPlugin || opcode == effEditDraw || opcode == effEditMouse || opcode == effEditKey ||
           opcode == effGetErrorText || opcode == effGetCurrentPosition || opcode == effGetDestinationBuffer;
}

void dispatchAny(host::Plugin& plugin, Reader& in)
{
    const std::uint8_t pick = in.take<std::uint8_t>();
    const std::int32_t opcode = pick < 240 ? pick % 80 : in.take<std::int32_t>();
    if (opcode == effClose)
        return; // the instance ends with the run
    const std::int32_t index = in.index();
    const VstIntPtr value = in.take<std::uint8_t>() < 200 ? in.take<std::int8_t>() : in.take<VstIntPtr>();
    const float opt = in.number();

    alignas(16) char text[512] = {};
    for (std::size_t i = 0; i < 40; ++i)
        text[i] = static_cast<char>(in.take<std::uint8_t>());
    text[40] = 0;
    void* arrangements[2] = {text, text};
    ERect* rect = nullptr;
    void* ptr = text;
    VstIntPtr argument = value;
    if (opcode == effGetSpeakerArrangement)
    {
        argument = reinterpret_cast<VstIntPtr>(&arrangements[0]);
        ptr = &arrangements[1];
    }
    else if (opcode == effEditGetRect)
        ptr = &rect;
    else if (takesForeignPointer(opcode))
        ptr = nullptr;
    plugin.dispatch(opcode, index, argument, ptr, opt);
}

void processAny(host::Plugin& plugin, Reader& in, bool replacing)
{
    static std::vector<float> buffers[4];
    const auto frames = static_cast<std::int32_t>(in.frames());
    const bool silent = in.take<std::uint8_t>() < 64;
    for (auto& buffer : buffers)
        buffer.assign(static_cast<std::size_t>(frames) + 1, 0.0f);
    if (!silent)
        in.samples(buffers[0], buffers[1], static_cast<std::uint32_t>(frames));
    float* inputs[2] = {buffers[0].data(), buffers[1].data()};
    float* outputs[2] = {buffers[2].data(), buffers[3].data()};
    if (replacing)
        plugin.processReplacing(inputs, outputs, frames);
    else
        plugin.process(inputs, outputs, frames);
}

const EffectDescription& descriptionOf(bool chorus) { return chorus ? kChorusDescription : kDistortionDescription; }

// Whatever came before, a resume with every parameter back in its range (a factory program's
// values) and finite input leave no NaN or infinity behind. One block is allowed to overflow:
// huge finite samples may have left finite states that the recursions do not survive.
constexpr int kRecoveryProgram = 3;
constexpr int kRecoveryFrames = 128;

// The recovery's finite input in the first two of the buffers; the other two take the output.
void recoveryInput(std::vector<float> (&buffers)[4])
{
    for (auto& buffer : buffers)
        buffer.assign(kRecoveryFrames, 0.0f);
    for (int j = 0; j < kRecoveryFrames; ++j)
        buffers[0][j] = buffers[1][j] = 0.5f * static_cast<float>(std::sin(0.05 * j));
}

// Aborts unless the output past the first block of 64 frames and the reading are finite; edition
// names the edition in the message.
void expectFinite(const std::vector<float> (&buffers)[4], float reading, const char* edition)
{
    for (int j = 64; j < kRecoveryFrames; ++j)
        if (!std::isfinite(buffers[2][j]) || !std::isfinite(buffers[3][j]))
        {
            std::fprintf(stderr, "%soutput frame %d is not finite after recovery\n", edition, j);
            std::abort();
        }
    if (!std::isfinite(reading))
    {
        std::fprintf(stderr, "the %sreading is not finite after recovery\n", edition);
        std::abort();
    }
}

void expectRecovery(host::Plugin& plugin, bool chorus)
{
    plugin.setSampleRate(44100.0f);
    plugin.setProgram(kRecoveryProgram);
    plugin.resume();
    static std::vector<float> buffers[4];
    recoveryInput(buffers);
    float* inputs[2] = {buffers[0].data(), buffers[1].data()};
    float* outputs[2] = {buffers[2].data(), buffers[3].data()};
    plugin.processReplacing(inputs, outputs, kRecoveryFrames);
    expectFinite(buffers, plugin.getParameter(descriptionOf(chorus).pseudo.reading), "");
}
} // namespace

// The a-th of the four audio ports: the inputs, then the outputs.
std::uint32_t audioPort(const lv2::Ports& numbers, int a)
{
    return static_cast<std::uint32_t>(a < 2 ? numbers.audioIn(a) : numbers.audioOut(a - 2));
}

// An LV2 instance's ports: the controls, the reading and the audio, each connected or not.
struct Lv2Ports
{
    float controls[kMaxParameters + 1] = {};
    std::vector<float> audio[4];
};

void runAny(const LV2_Descriptor* lv2, LV2_Handle instance, Lv2Ports& ports, const lv2::Ports& numbers, Reader& in)
{
    const std::uint32_t frames = in.frames();
    for (int a = 0; a < 4; ++a)
    {
        ports.audio[a].assign(frames + 1, 0.0f);
        const bool connected = in.take<std::uint8_t>() < 224;
        lv2->connect_port(instance, audioPort(numbers, a), connected ? ports.audio[a].data() : nullptr);
    }
    in.samples(ports.audio[0], ports.audio[1], frames);
    lv2->run(instance, frames);
}

// The recovery program's values, a restart and finite input: the same for the LV2 edition.
void expectLv2Recovery(const LV2_Descriptor* lv2, LV2_Handle instance, Lv2Ports& ports, bool chorus, bool active)
{
    const EffectDescription& description = descriptionOf(chorus);
    const lv2::Ports numbers(description);
    for (int i = 0; i <= numbers.reading(); ++i)
        lv2->connect_port(instance, static_cast<std::uint32_t>(i), &ports.controls[i]);
    for (int i = 0; i < description.numParams; ++i)
        ports.controls[i] = description.factoryPrograms[kRecoveryProgram].value(i);
    recoveryInput(ports.audio);
    for (int a = 0; a < 4; ++a)
        lv2->connect_port(instance, audioPort(numbers, a), ports.audio[a].data());
    if (active)
        lv2->deactivate(instance);
    lv2->activate(instance);
    lv2->run(instance, kRecoveryFrames);
    expectFinite(ports.audio, ports.controls[numbers.reading()], "LV2 ");
    lv2->deactivate(instance);
}

void fuzzLv2(bool chorus, Reader& in)
{
    const LV2_Descriptor* lv2 = lv2_testing::descriptorIn(*lv2Libraries[chorus]);
    const double rate = static_cast<double>(in.number()) * (in.take<std::uint8_t>() < 128 ? 200000.0 : 1.0);
    LV2_Handle instance = lv2->instantiate(lv2, rate, "", nullptr);
    if (!instance)
        std::abort();
    const lv2::Ports numbers(descriptionOf(chorus));
    const int numParams = numbers.numParams;
    Lv2Ports ports;
    bool active = false;
    for (int step = 0; step < 64 && !in.empty(); ++step)
    {
        switch (in.take<std::uint8_t>() % 5)
        {
        case 0:
        {
            const std::uint32_t port = in.take<std::uint8_t>() % static_cast<std::uint32_t>(numParams + 1);
            lv2->connect_port(instance, port, in.take<std::uint8_t>() < 32 ? nullptr : &ports.controls[port]);
            break;
        }
        case 1:
        case 2:
            ports.controls[in.take<std::uint8_t>() % numParams] = in.number();
            break;
        case 3:
            if (active)
                runAny(lv2, instance, ports, numbers, in);
            break;
        case 4:
            if (active)
                lv2->deactivate(instance);
            else
                lv2->activate(instance);
            active = !active;
            break;
        }
    }
    expectLv2Recovery(lv2, instance, ports, chorus, active);
    lv2->cleanup(instance);
}

// A CLAP event list of up to 8 events of any header, each stored whole (the size it claims, up
// to the largest event read, is there to read).
void eventsAny(clap_host::EventList& list, Reader& in)
{
    list.clear();
    const int count = in.take<std::uint8_t>() % 9;
    for (int i = 0; i < count; ++i)
    {
        alignas(8) std::uint8_t bytes[64] = {};
        clap::ParamValueEvent event{};
        event.header.size = std::max<std::uint32_t>(sizeof(clap::EventHeader), in.take<std::uint8_t>() % 65);
        event.header.time = in.take<std::uint8_t>() < 200 ? in.take<std::uint8_t>() : in.take<std::uint32_t>();
        event.header.spaceId = in.take<std::uint8_t>() < 224 ? 0 : in.take<std::uint16_t>();
        event.header.type = in.take<std::uint8_t>() < 160 ? clap::kEventParamValue : in.take<std::uint8_t>() % 16;
        event.paramId = static_cast<clap::Id>(in.index());
        event.value = in.take<std::uint8_t>() < 200 ? in.number() : in.take<double>();
        std::memcpy(bytes, &event, sizeof event);
        list.add(*reinterpret_cast<const clap::EventHeader*>(bytes));
    }
}

// Streams of the fuzzer's own: each call gives or takes up to a chunk the input chose, or fails.
struct FuzzStream
{
    Reader* in;
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
};

std::int64_t CLAP_CALL fuzzRead(const clap::InputStream* stream, void* buffer, std::uint64_t size)
{
    auto* source = static_cast<FuzzStream*>(stream->ctx);
    const std::uint8_t pick = source->in->take<std::uint8_t>();
    if (pick >= 250)
        return -1;
    const std::size_t n = std::min<std::size_t>(
        {static_cast<std::size_t>(size), std::size_t{pick % 64u} + 1, source->bytes.size() - source->position});
    if (n > 0)
        std::memcpy(buffer, source->bytes.data() + source->position, n);
    source->position += n;
    return static_cast<std::int64_t>(n);
}

std::int64_t CLAP_CALL fuzzWrite(const clap::OutputStream* stream, const void*, std::uint64_t size)
{
    const std::uint8_t pick = static_cast<FuzzStream*>(stream->ctx)->in->take<std::uint8_t>();
    if (pick >= 240)
        return pick >= 248 ? -1 : 0;
    return static_cast<std::int64_t>(std::min<std::uint64_t>(size, pick % 32u + 1u));
}

void processClapAny(clap_host::Instance& instance, clap_host::EventList& events, Reader& in)
{
    static std::vector<float> buffers[4];
    const std::uint32_t frames = in.frames();
    for (auto& buffer : buffers)
        buffer.assign(frames + 1, 0.0f);
    in.samples(buffers[0], buffers[1], frames);
    float* inputs[2] = {buffers[0].data(), buffers[1].data()};
    // Sometimes in place.
    float* outputs[2] = {buffers[in.take<std::uint8_t>() < 32 ? 0 : 2].data(), buffers[3].data()};
    const std::uint8_t layout = in.take<std::uint8_t>();
    clap::AudioBuffer input{layout & 1 ? nullptr : inputs, nullptr, layout % 4u, 0, in.take<std::uint8_t>()};
    clap::AudioBuffer output{layout & 8 ? nullptr : outputs, nullptr, (layout >> 4) % 4u, 0, 0};
    clap_host::EventList out;
    eventsAny(events, in);
    const clap::Process process{-1, frames,         nullptr,     layout & 64 ? nullptr : &input, &output, 1,
                                1,  events.input(), out.output()};
    instance.record()->process(instance.record(), layout & 128 ? nullptr : &process);
}

// The first byte of a CLAP edition's input, its lowest bit aside.
constexpr std::uint8_t kClapEdition = 0x1e;

void fuzzClap(bool chorus, Reader& in)
{
    clap_host::HostOffer offer;
    offer.threadCheck = in.take<std::uint8_t>() & 1;
    clap_host::Host host(offer);
    host.audioThread = host.mainThread;
    clap_host::Instance instance(*clapLibraries[chorus], host);
    if (!instance.isOpen())
        std::abort();
    const clap::Plugin* plugin = instance.record();
    const auto* params = instance.extension<clap::PluginParams>(clap::kExtParams);
    const auto* state = instance.extension<clap::PluginState>(clap::kExtState);
    const auto* gui = instance.extension<clap::PluginGui>(clap::kExtGui);
    clap_host::EventList events, out;
    for (int step = 0; step < 64 && !in.empty(); ++step)
    {
        switch (in.take<std::uint8_t>() % 12)
        {
        case 0:
            plugin->activate(plugin, static_cast<double>(in.number()) * 200000.0, 1, 8192);
            break;
        case 1:
            plugin->deactivate(plugin);
            break;
        case 2:
            plugin->startProcessing(plugin);
            break;
        case 3:
            plugin->stopProcessing(plugin);
            break;
        case 4:
        case 5:
            processClapAny(instance, events, in);
            break;
        case 6:
            eventsAny(events, in);
            params->flush(plugin, events.input(), out.output());
            break;
        case 7:
        {
            FuzzStream source{&in, {}};
            const std::size_t length = in.take<std::uint8_t>();
            for (std::size_t i = 0; i < length; ++i)
                source.bytes.push_back(in.take<std::uint8_t>());
            // A saved state now and then, so that loads get past the signature.
            if (in.take<std::uint8_t>() < 64)
                source.bytes = instance.save();
            const clap::InputStream stream{&source, fuzzRead};
            state->load(plugin, &stream);
            break;
        }
        case 8:
        {
            FuzzStream sink{&in, {}};
            const clap::OutputStream stream{&sink, fuzzWrite};
            state->save(plugin, &stream);
            break;
        }
        case 9:
        {
            const auto id = static_cast<clap::Id>(in.index());
            double value = 0.0;
            char text[48] = {};
            for (std::size_t i = 0; i + 1 < sizeof text && !in.empty(); ++i)
                text[i] = static_cast<char>(in.take<std::uint8_t>() % 128);
            params->getValue(plugin, id, &value);
            params->valueToText(plugin, id, in.take<double>(), text, in.take<std::uint8_t>() % sizeof text);
            params->textToValue(plugin, id, text, &value);
            clap::ParamInfo info;
            params->getInfo(plugin, id, &info);
            break;
        }
        case 10:
            plugin->reset(plugin);
            break;
        case 11:
        {
            // The GUI's calls that need no window.
            std::uint32_t width = 0, height = 0;
            if (in.take<std::uint8_t>() & 1)
                gui->create(plugin, clap::kWindowApiX11, false);
            gui->setScale(plugin, in.take<double>());
            gui->getSize(plugin, &width, &height);
            if (in.take<std::uint8_t>() & 1)
                gui->destroy(plugin);
            break;
        }
        }
    }
    // The recovery: the program's values, a new activation and finite input.
    instance.deactivate();
    plugin->deactivate(plugin);
    const EffectDescription& description = descriptionOf(chorus);
    events.clear();
    for (int i = 0; i < description.numParams; ++i)
    {
        const ParameterInfo& parameter = description.parameters[i];
        const float value = description.factoryPrograms[kRecoveryProgram].value(i);
        events.paramValue(0, static_cast<clap::Id>(i),
                          parameter.steps ? stepIndex(parameter.steps, parameter.numSteps, value) : value);
    }
    params->flush(plugin, events.input(), out.output());
    if (!plugin->activate(plugin, 44100.0, 1, 8192) || !plugin->startProcessing(plugin))
        std::abort();
    static std::vector<float> buffers[4];
    recoveryInput(buffers);
    float* inputs[2] = {buffers[0].data(), buffers[1].data()};
    float* outputs[2] = {buffers[2].data(), buffers[3].data()};
    events.clear();
    instance.process(inputs, outputs, kRecoveryFrames, events, out);
    expectFinite(buffers, 0.0f, "CLAP ");
    plugin->stopProcessing(plugin);
}

// Bytes for a stream: mostly a valid state with some bytes changed, otherwise any bytes.
std::vector<std::uint8_t> streamBytes(vst3host::Plugin& plugin, Reader& in)
{
    std::vector<std::uint8_t> bytes;
    if (in.take<std::uint8_t>() < 160)
    {
        bytes = plugin.state();
        for (int changes = in.take<std::uint8_t>() % 4; changes > 0 && !bytes.empty(); --changes)
            bytes[in.take<std::uint8_t>() % bytes.size()] = in.take<std::uint8_t>();
        if (in.take<std::uint8_t>() < 32)
            bytes.resize(in.take<std::uint8_t>() % 80);
    }
    else
        for (int n = in.take<std::uint8_t>() % 80; n > 0; --n)
            bytes.push_back(in.take<std::uint8_t>());
    return bytes;
}

// An ID near ours (the parameters, the program change 100, the reading 101) or any.
vst3host::ParamID vst3Id(Reader& in)
{
    const std::uint8_t pick = in.take<std::uint8_t>();
    if (pick < 160)
        return pick % 8;
    return pick < 224 ? 98 + pick % 5 : in.take<std::uint32_t>();
}

double vst3Value(Reader& in)
{
    const std::uint8_t pick = in.take<std::uint8_t>();
    return pick < 32 ? in.take<double>() : pick < 64 ? (pick - 32) / 9.0 : static_cast<double>(in.number());
}

void processVst3(vst3host::Plugin& plugin, vst3host::ParameterChangeList& changes, Reader& in)
{
    static host::StereoBuffer buffer(8192);
    const std::int32_t frames = in.take<std::uint16_t>() % 8193;
    changes.clear();
    for (int points = in.take<std::uint8_t>() % 12; points > 0; --points)
    {
        const vst3host::ParamID id = vst3Id(in);
        const std::int32_t offset =
            in.take<std::uint8_t>() < 224 ? in.take<std::uint16_t>() % 8300 - 50 : in.take<std::int32_t>();
        changes.add(id, offset, vst3Value(in));
    }
    for (auto& channel : buffer.channel)
        for (std::int32_t j = 0; j < frames && j < 64; ++j)
            channel[static_cast<std::size_t>(j)] = in.number();
    const bool buses = in.take<std::uint8_t>() >= 16;
    plugin.process(buses ? buffer.at(0) : nullptr, buses ? buffer.at(0) : nullptr, frames, &changes);
}

// The recovery of the other editions: the recovery program and finite input after a restart.
void expectVst3Recovery(vst3host::Plugin& plugin, vst3host::ParameterChangeList& changes)
{
    plugin.activate(false);
    plugin.setup(44100.0, 8192);
    plugin.activate(true);
    static std::vector<float> buffers[4];
    recoveryInput(buffers);
    float* inputs[2] = {buffers[0].data(), buffers[1].data()};
    float* outputs[2] = {buffers[2].data(), buffers[3].data()};
    changes.clear();
    changes.add(100, 0, kRecoveryProgram / 9.0);
    plugin.process(inputs, outputs, kRecoveryFrames, &changes);
    expectFinite(buffers, static_cast<float>(plugin.lastOutput(101)), "VST 3 ");
    plugin.activate(false);
}

// The first byte of a VST 3 edition's input, its lowest bit aside.
constexpr std::uint8_t kVst3Edition = 0x14;

void fuzzVst3(bool chorus, Reader& in)
{
    vst3host::Plugin plugin(*vst3Modules[chorus]);
    if (!plugin.isOpen())
        std::abort();
    vst3host::IEditController* controller = plugin.controllerPart();
    vst3host::ParameterChangeList changes;
    bool active = false;
    for (int step = 0; step < 64 && !in.empty(); ++step)
    {
        switch (in.take<std::uint8_t>() % 8)
        {
        case 0:
        {
            vst3host::Ref<vst3host::MemoryStream> stream(vst3host::MemoryStream::make(streamBytes(plugin, in)));
            plugin.componentPart()->setState(stream.get());
            break;
        }
        case 1:
        {
            vst3host::Ref<vst3host::MemoryStream> stream(vst3host::MemoryStream::make(streamBytes(plugin, in)));
            controller->setComponentState(stream.get());
            break;
        }
        case 2:
        case 3:
            if (active)
                processVst3(plugin, changes, in);
            break;
        case 4:
            active = !active;
            plugin.activate(active);
            break;
        case 5:
            plugin.setup(static_cast<double>(in.number()) * (in.take<std::uint8_t>() < 128 ? 200000.0 : 1.0), 8192);
            break;
        case 6:
        {
            const vst3host::ParamID id = vst3Id(in);
            const double value = vst3Value(in);
            controller->setParamNormalized(id, value);
            vst3host::String128 text{};
            if (controller->getParamStringByValue(id, value, text) == vst3host::kResultOk)
            {
                vst3host::ParamValue back = 0.0;
                controller->getParamValueByString(id, text, back);
            }
            controller->normalizedParamToPlain(id, value);
            controller->plainParamToNormalized(id, value * 10.0);
            break;
        }
        case 7:
        {
            vst3host::String128 typed{};
            for (int i = 0, n = in.take<std::uint8_t>() % 40; i < n; ++i)
                typed[i] = in.take<char16_t>();
            vst3host::ParamValue value = 0.0;
            controller->getParamValueByString(vst3Id(in), typed, value);
            break;
        }
        }
    }
    expectVst3Recovery(plugin, changes);
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Dump requests write into the home folder: keep them in a scratch one.
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "plugin-fuzzer-home";
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    libraries[0] = std::make_unique<host::PluginLibrary>(DISTORTION_PLUGIN);
    libraries[1] = std::make_unique<host::PluginLibrary>(CHORUS_PLUGIN);
    lv2Libraries[0] = std::make_unique<host::PluginLibrary>(DISTORTION_LV2_DSP);
    lv2Libraries[1] = std::make_unique<host::PluginLibrary>(CHORUS_LV2_DSP);
    clapLibraries[0] = std::make_unique<clap_host::Library>(DISTORTION_CLAP);
    clapLibraries[1] = std::make_unique<clap_host::Library>(CHORUS_CLAP);
    for (const auto& library : clapLibraries)
        if (!library->isLoaded())
            std::abort();
    vst3Modules[0] = std::make_unique<vst3host::Module>(DISTORTION_VST3);
    vst3Modules[1] = std::make_unique<vst3host::Module>(CHORUS_VST3);
    for (const auto& module : vst3Modules)
        if (!module->factory())
            std::abort();
    for (const auto* loaded : {&libraries, &lv2Libraries})
        for (const auto& library : *loaded)
            if (!library->symbol(loaded == &libraries ? "VSTPluginMain" : "lv2_descriptor"))
                std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    Reader in(data + 1, size - 1);
    if (data[0] & 0x40)
    {
        fuzzLv2(data[0] & 1, in);
        return 0;
    }
    // Two first bytes no input of the VST 2 edition had when the CLAP editions came.
    if ((data[0] & 0xfe) == kClapEdition)
    {
        fuzzClap(data[0] & 1, in);
        return 0;
    }
    // Two more, for the VST 3 editions.
    if ((data[0] & 0xfe) == kVst3Edition)
    {
        fuzzVst3(data[0] & 1, in);
        return 0;
    }
    host::Host host;
    host.sampleRate = 0.0f; // what a scanning host answers
    host::Plugin plugin(*libraries[data[0] & 1], host);
    if (!plugin.isOpen())
        std::abort();
    for (int step = 0; step < 64 && !in.empty(); ++step)
    {
        switch (in.take<std::uint8_t>() % 10)
        {
        case 0:
            dispatchAny(plugin, in);
            break;
        case 1:
        case 2:
        {
            const std::int32_t index = in.index();
            plugin.setParameter(index, in.number());
            break;
        }
        case 3:
            plugin.getParameter(in.index());
            break;
        case 4:
            processAny(plugin, in, true);
            break;
        case 5:
            processAny(plugin, in, false);
            break;
        case 6:
            plugin.setSampleRate(in.number() * (in.take<std::uint8_t>() < 128 ? 200000.0f : 1.0f));
            break;
        case 7:
            if (in.take<std::uint8_t>() & 1)
                plugin.suspend();
            else
                plugin.resume();
            break;
        case 8:
            plugin.dispatch(effSetProgram, 0, in.take<std::int8_t>());
            break;
        case 9:
        {
            // The editor's calls that need no window.
            const VstInt32 ops[] = {effEditIdle, effEditKeyDown, effEditKeyUp, effSetEditKnobMode, effEditClose};
            const VstInt32 op = ops[in.take<std::uint8_t>() % 5];
            ERect* rect = nullptr;
            plugin.dispatch(op, in.index(), in.take<std::int8_t>(), &rect, in.number());
            plugin.dispatch(effEditGetRect, 0, 0, &rect);
            break;
        }
        }
    }
    expectRecovery(plugin, data[0] & 1);
    return 0;
}
