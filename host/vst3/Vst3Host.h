// A small VST 3 host of the project's own: it loads a bundle's module, calls its entry points,
// creates the processor and the controller from the factory and connects them as hosts do, and
// drives processing with parameter queues. It answers the plug-in's calls on the host side
// (streams, queues, the component handler) and records what it was told. Tests and benchmarks
// use it to see the VST 3 editions exactly as a host does.
#pragma once

#include "Host.h"
#include "Vst3Interface.h"
#include "Vst3Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vst3host
{
using namespace vst3;

// A bundle's module, loaded and entered (ModuleEntry or InitDll) for its whole life.
class Module
{
public:
    // bundle: the .vst3 folder; the module inside it for this platform is loaded.
    explicit Module(const std::string& bundle);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // The factory, or null when the module could not be loaded or entered.
    IPluginFactory* factory() const { return pluginFactory; }
    const std::string& error() const { return loadError; }
    void* symbol(const char* name) const { return library.symbol(name); }
    // The module file inside bundle for this platform.
    static std::string modulePath(const std::string& bundle);

private:
    host::PluginLibrary library;
    IPluginFactory* pluginFactory = nullptr;
    bool entered = false;
    std::string loadError;
};

// A stream over bytes in memory, as hosts hand them for state.
class MemoryStream : public Object<IBStream>
{
public:
    static MemoryStream* make(std::vector<std::uint8_t> bytes = {}) { return new MemoryStream(std::move(bytes)); }
    const std::vector<std::uint8_t>& contents() const { return bytes; }

    tresult VST3_METHOD read(void* buffer, int32 numBytes, int32* numBytesRead) override;
    tresult VST3_METHOD write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
    tresult VST3_METHOD seek(int64 position, int32 mode, int64* result) override;
    tresult VST3_METHOD tell(int64* position) override;

private:
    explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes(std::move(bytes)) {}
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
};

// One parameter's points in one process call.
class ValueQueue : public Object<IParamValueQueue>
{
public:
    struct Point
    {
        int32 offset;
        ParamValue value;
    };
    explicit ValueQueue(ParamID id) : id(id) { points.reserve(64); }
    const std::vector<Point>& allPoints() const { return points; }

    ParamID VST3_METHOD getParameterId() override { return id; }
    int32 VST3_METHOD getPointCount() override { return static_cast<int32>(points.size()); }
    tresult VST3_METHOD getPoint(int32 index, int32& offset, ParamValue& value) override;
    tresult VST3_METHOD addPoint(int32 offset, ParamValue value, int32& index) override;

private:
    friend class ParameterChangeList;
    ParamID id;
    std::vector<Point> points;
};

// The parameter changes of one process call, by parameter. Space for the queues a plug-in adds
// while it processes is set aside beforehand, so processing allocates nothing on the host side.
class ParameterChangeList : public Object<IParameterChanges>
{
public:
    static constexpr int kCapacity = 16;
    ParameterChangeList();
    ~ParameterChangeList() override;

    // A point for id at offset, in a new queue or after the queue's earlier points.
    void add(ParamID id, int32 offset, ParamValue value);
    void clear();
    // The queue of id, or null.
    ValueQueue* queueOf(ParamID id) const;

    int32 VST3_METHOD getParameterCount() override { return count; }
    IParamValueQueue* VST3_METHOD getParameterData(int32 index) override;
    IParamValueQueue* VST3_METHOD addParameterData(const ParamID& id, int32& index) override;

private:
    ValueQueue* queues[kCapacity] = {};
    int32 count = 0;
};

// The host's component handler: it records the controller's edits and restarts.
class ComponentHandler : public Object<IComponentHandler>
{
public:
    enum class Call
    {
        begin,
        perform,
        end
    };
    struct Edit
    {
        Call call;
        ParamID id;
        ParamValue value;
    };
    static ComponentHandler* make() { return new ComponentHandler; }

    std::vector<Edit> edits;
    std::vector<int32> restarts;

    tresult VST3_METHOD beginEdit(ParamID id) override;
    tresult VST3_METHOD performEdit(ParamID id, ParamValue value) override;
    tresult VST3_METHOD endEdit(ParamID id) override;
    tresult VST3_METHOD restartComponent(int32 flags) override;

private:
    ComponentHandler() = default;
};

// Releases an interface pointer at the end of its scope.
template <class Interface> struct Ref
{
    Interface* p = nullptr;
    Ref() = default;
    explicit Ref(Interface* adopted) : p(adopted) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref(Ref&& other) noexcept : p(other.p) { other.p = nullptr; }
    Ref& operator=(Ref&& other) noexcept
    {
        if (this != &other)
        {
            reset(other.p);
            other.p = nullptr;
        }
        return *this;
    }
    ~Ref() { reset(); }
    void reset(Interface* adopted = nullptr)
    {
        if (p)
            p->release();
        p = adopted;
    }
    Interface* operator->() const { return p; }
    Interface& operator*() const { return *p; }
    Interface* get() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// iid of object as Interface, or an empty Ref.
template <class Interface> Ref<Interface> query(FUnknown* object)
{
    void* found = nullptr;
    if (!object || object->queryInterface(Interface::iid.bytes, &found) != kResultOk)
        return {};
    return Ref<Interface>(static_cast<Interface*>(found));
}

// A parameter change at an absolute frame of a render.
struct Change
{
    std::size_t frame;
    ParamID id;
    ParamValue value;
};

// One effect as a host runs it: the processor and the controller created from the factory,
// initialised, connected through their connection points, the controller given the component
// handler and the processor's state.
class Plugin
{
public:
    explicit Plugin(const Module& module);
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    bool isOpen() const { return component && processor && controller; }
    IComponent* componentPart() const { return component.get(); }
    IAudioProcessor* processorPart() const { return processor.get(); }
    IEditController* controllerPart() const { return controller.get(); }
    ComponentHandler& handler() const { return *componentHandler; }

    // setupProcessing with 32-bit samples in real time.
    tresult setup(double rate, int32 maxBlock = 8192);
    // setActive and setProcessing together, as hosts start and stop an effect.
    tresult activate(bool on);
    // One process call on stereo buffers (null: no bus buffers), with these changes; the
    // reading the processor wrote is kept for reading().
    tresult process(const float* const* inputs, float* const* outputs, int32 frames,
                    ParameterChangeList* changes = nullptr);
    // The last value of an output parameter written by the last process call, or -1.
    ParamValue lastOutput(ParamID id) const;

    // The processor's state, and a state given to it and then to the controller, as hosts load one.
    std::vector<std::uint8_t> state();
    tresult setState(const std::vector<std::uint8_t>& bytes);

    // The input in host calls of hostBlock frames into output, each change at its offset in the
    // call that holds its frame.
    void render(const host::StereoBuffer& input, host::StereoBuffer& output, int hostBlock,
                const std::vector<Change>& changes = {});

private:
    Ref<IComponent> component;
    Ref<IAudioProcessor> processor;
    Ref<IEditController> controller;
    Ref<ComponentHandler> componentHandler;
    Ref<ParameterChangeList> inputChanges;
    Ref<ParameterChangeList> outputChanges;
    bool connected = false;
};

// The VST 2 counterpart of Plugin::render: the same host calls, each cut at the changes' frames
// with setParameter (or setProgram for the program change) between the pieces.
void renderCut(host::Plugin& plugin, const host::StereoBuffer& input, host::StereoBuffer& output, int hostBlock,
               const std::vector<Change>& changes, ParamID programId);
} // namespace vst3host
