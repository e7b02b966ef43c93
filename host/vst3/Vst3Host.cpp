/*
 * Loads a VST 3 bundle's binary, creates its audio component and edit controller, and runs them as
 * a host does. Module yields the factory from which Plugin makes and connects the two parts, so
 * the module must outlive the plugin. Parameter changes go into each process call in one
 * ParameterChangeList and come back in another, while state passes through MemoryStream. Callers
 * use setup, then activate, then process or render. renderCut instead drives a host::Plugin,
 * cutting its blocks at each change.
 */
#include "Vst3Host.h"

#include <algorithm>
#include <cstring>

namespace vst3host
{
namespace
{
#if defined(_WIN32)
#if defined(_WIN64)
constexpr const char* kArchitecture = "x86_64-win";
#else
constexpr const char* kArchitecture = "x86-win";
#endif
constexpr const char* kModuleSuffix = ".vst3";
constexpr char kSeparator = '\\';
#else
constexpr const char* kArchitecture = "x86_64-linux";
constexpr const char* kModuleSuffix = ".so";
constexpr char kSeparator = '/';
#endif

using GetFactory = IPluginFactory*(VST3_METHOD*)();
#if defined(_WIN32)
using Enter = bool (*)();
#else
using Enter = bool (*)(void*);
#endif
using Leave = bool (*)();
} // namespace

// The binary carries the bundle's name without its ending: on Linux, /tmp/Foo.vst3/ gives
// /tmp/Foo.vst3/Contents/x86_64-linux/Foo.so. Trailing separators are dropped first, or the name
// would come out empty. A name without .vst3 is used whole, since rfind then gives npos.
std::string Module::modulePath(const std::string& bundle)
{
    std::string folder = bundle;
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    const std::size_t slash = folder.find_last_of("/\\");
    std::string name = folder.substr(slash == std::string::npos ? 0 : slash + 1);
    name = name.substr(0, name.rfind(".vst3"));
    return folder + kSeparator + "Contents" + kSeparator + kArchitecture + kSeparator + name + kModuleSuffix;
}

Module::Module(const std::string& bundle) : library(modulePath(bundle))
{
    if (!library.isLoaded())
    {
        loadError = library.error();
        return;
    }
#if defined(_WIN32)
    auto enter = reinterpret_cast<Enter>(symbol("InitDll"));
    entered = !enter || enter();
#else
    auto enter = reinterpret_cast<Enter>(symbol("ModuleEntry"));
    // A module without an entry function counts as entered; only one that answers false is turned
    // down.
    entered = !enter || enter(nullptr);
#endif
    auto getFactory = reinterpret_cast<GetFactory>(symbol("GetPluginFactory"));
    if (!entered || !getFactory)
    {
        loadError = "the module has no GetPluginFactory or would not be entered";
        return;
    }
    pluginFactory = getFactory();
    if (!pluginFactory)
        loadError = "GetPluginFactory gave no factory";
}

Module::~Module()
{
    // The factory's code lives in the module, so it is released before the exit function runs. The
    // library member is destroyed after this body, so both calls still find the code loaded.
    if (pluginFactory)
        pluginFactory->release();
    // The exit function pairs with a successful entry, so a module that refused entry is not told
    // to leave.
    if (!entered)
        return;
#if defined(_WIN32)
    auto leave = reinterpret_cast<Leave>(symbol("ExitDll"));
#else
    auto leave = reinterpret_cast<Leave>(symbol("ModuleExit"));
#endif
    if (leave)
        leave();
}

tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (!buffer || numBytes < 0)
        return kInvalidArgument;
    // Reads what is left at most: with 10 bytes and position 8, a request for 4 gives 2. At the
    // end it gives 0 bytes and still kResultOk, so a reader must check the count. The subtraction
    // relies on position never passing the size, which write and seek keep true.
    const std::size_t n = std::min(static_cast<std::size_t>(numBytes), bytes.size() - position);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(position), n, static_cast<std::uint8_t*>(buffer));
    position += n;
    if (numBytesRead)
        *numBytesRead = static_cast<int32>(n);
    return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (!buffer || numBytes < 0)
        return kInvalidArgument;
    const auto* from = static_cast<const std::uint8_t*>(buffer);
    // Grows only when the write runs past the end; otherwise it overwrites in place and the bytes
    // behind it stay. With 10 bytes and position 8, writing 4 makes the size 12.
    if (bytes.size() < position + static_cast<std::size_t>(numBytes))
        bytes.resize(position + static_cast<std::size_t>(numBytes));
    std::copy(from, from + numBytes, bytes.begin() + static_cast<std::ptrdiff_t>(position));
    position += static_cast<std::size_t>(numBytes);
    if (numBytesWritten)
        *numBytesWritten = numBytes;
    return kResultOk;
}

tresult MemoryStream::seek(int64 to, int32 mode, int64* result)
{
    // Any mode other than set or current counts from the end.
    const int64 base = mode == kIBSeekSet   ? 0
                       : mode == kIBSeekCur ? static_cast<int64>(position)
                                            : static_cast<int64>(bytes.size());
    const int64 target = base + to;
    // Seeking to the very end is allowed, past it is not; a refused seek leaves position where it
    // was.
    if (target < 0 || target > static_cast<int64>(bytes.size()))
        return kInvalidArgument;
    position = static_cast<std::size_t>(target);
    if (result)
        *result = target;
    return kResultOk;
}

tresult MemoryStream::tell(int64* at)
{
    if (!at)
        return kInvalidArgument;
    *at = static_cast<int64>(position);
    return kResultOk;
}

tresult ValueQueue::getPoint(int32 index, int32& offset, ParamValue& value)
{
    if (index < 0 || index >= getPointCount())
        return kInvalidArgument;
    offset = points[static_cast<std::size_t>(index)].offset;
    value = points[static_cast<std::size_t>(index)].value;
    return kResultOk;
}

tresult ValueQueue::addPoint(int32 offset, ParamValue value, int32& index)
{
    // The reserved capacity is the limit: a full queue refuses the point, so push_back never
    // allocates during a process call.
    if (points.size() == points.capacity())
        return kResultFalse;
    index = getPointCount();
    points.push_back({offset, value});
    return kResultOk;
}

ParameterChangeList::ParameterChangeList()
{
    // The queues are all made here and reused, so adding a parameter later creates no object. The
    // list holds one reference to each until its destructor.
    for (ValueQueue*& queue : queues)
        queue = new ValueQueue(0);
}

ParameterChangeList::~ParameterChangeList()
{
    for (ValueQueue* queue : queues)
        queue->release();
}

// Points for one id gather in one queue, in the order of the calls. A change is dropped without
// notice when the list has no free queue or the queue is full.
void ParameterChangeList::add(ParamID id, int32 offset, ParamValue value)
{
    int32 index = 0;
    ValueQueue* queue = queueOf(id);
    if (!queue)
        queue = static_cast<ValueQueue*>(addParameterData(id, index));
    if (queue)
        queue->addPoint(offset, value, index);
}

void ParameterChangeList::clear()
{
    // Only the first count queues are in use. Clearing their points keeps the capacity that
    // addPoint depends on.
    for (int32 i = 0; i < count; ++i)
        queues[i]->points.clear();
    count = 0;
}

ValueQueue* ParameterChangeList::queueOf(ParamID id) const
{
    for (int32 i = 0; i < count; ++i)
        if (queues[i]->id == id)
            return queues[i];
    return nullptr;
}

IParamValueQueue* ParameterChangeList::getParameterData(int32 index)
{
    return index >= 0 && index < count ? queues[index] : nullptr;
}

IParamValueQueue* ParameterChangeList::addParameterData(const ParamID& id, int32& index)
{
    // An id has at most one queue, so a repeated id gets the existing one and its index back.
    if (ValueQueue* existing = queueOf(id))
    {
        index = static_cast<int32>(std::find(queues, queues + count, existing) - queues);
        return existing;
    }
    if (count == kCapacity)
        return nullptr;
    index = count;
    // A reused queue still has the id of its last use, so it is renamed and emptied before count
    // makes it visible to queueOf.
    queues[count]->id = id;
    queues[count]->points.clear();
    return queues[count++];
}

tresult ComponentHandler::beginEdit(ParamID id)
{
    // Edits are kept in call order, so begin, perform and end can be checked as a sequence; the
    // 0.0 here and in endEdit only fills the field.
    edits.push_back({Call::begin, id, 0.0});
    return kResultOk;
}

tresult ComponentHandler::performEdit(ParamID id, ParamValue value)
{
    edits.push_back({Call::perform, id, value});
    return kResultOk;
}

tresult ComponentHandler::endEdit(ParamID id)
{
    edits.push_back({Call::end, id, 0.0});
    return kResultOk;
}

tresult ComponentHandler::restartComponent(int32 flags)
{
    restarts.push_back(flags);
    return kResultOk;
}

// Each early return leaves the later parts unset, and the destructor tests for them before use.
Plugin::Plugin(const Module& module)
    : componentHandler(ComponentHandler::make()), inputChanges(new ParameterChangeList),
      outputChanges(new ParameterChangeList)
{
    IPluginFactory* factory = module.factory();
    if (!factory)
        return;
    // The first audio effect class, and the controller class it names.
    for (int32 i = 0; i < factory->countClasses() && !component; ++i)
    {
        PClassInfo info{};
        if (factory->getClassInfo(i, &info) != kResultOk || std::strcmp(info.category, "Audio Module Class") != 0)
            continue;
        void* made = nullptr;
        // A class that cannot be created is passed over, and the loop tries the next one.
        if (factory->createInstance(info.cid, IComponent::iid.bytes, &made) == kResultOk)
            component.reset(static_cast<IComponent*>(made));
    }
    if (!component || component->initialize(nullptr) != kResultOk)
        return;
    processor = query<IAudioProcessor>(component.get());
    TUID controllerId{};
    void* made = nullptr;
    if (component->getControllerClassId(controllerId) != kResultOk ||
        factory->createInstance(controllerId, IEditController::iid.bytes, &made) != kResultOk)
        return;
    controller.reset(static_cast<IEditController*>(made));
    controller->initialize(nullptr);
    controller->setComponentHandler(componentHandler.get());
    // The two parts talk through connection points only if both have one. The flag tells the
    // destructor that there is a connection to undo.
    auto processorPoint = query<IConnectionPoint>(component.get());
    auto controllerPoint = query<IConnectionPoint>(controller.get());
    if (processorPoint && controllerPoint)
    {
        processorPoint->connect(controllerPoint.get());
        controllerPoint->connect(processorPoint.get());
        connected = true;
    }
    // Hosts give the controller the processor's state before they show anything.
    const std::vector<std::uint8_t> bytes = state();
    Ref<MemoryStream> stream(MemoryStream::make(bytes));
    controller->setComponentState(stream.get());
}

// Undoes the constructor in reverse: processing stops, the parts are disconnected while both still
// exist, and the controller loses its handler before it is terminated. The component goes last.
Plugin::~Plugin()
{
    if (component && processor)
        activate(false);
    if (connected)
    {
        auto processorPoint = query<IConnectionPoint>(component.get());
        auto controllerPoint = query<IConnectionPoint>(controller.get());
        processorPoint->disconnect(controllerPoint.get());
        controllerPoint->disconnect(processorPoint.get());
    }
    if (controller)
    {
        controller->setComponentHandler(nullptr);
        controller->terminate();
    }
    if (component)
        component->terminate();
}

tresult Plugin::setup(double rate, int32 maxBlock)
{
    ProcessSetup setup{kRealtime, kSample32, maxBlock, rate};
    return processor->setupProcessing(setup);
}

tresult Plugin::activate(bool on)
{
    // Processing is switched only while the component is active: off before setActive(false), on
    // after setActive(true). The answer returned is that of setActive.
    if (!on)
        processor->setProcessing(false);
    const tresult result = component->setActive(on);
    if (on)
        processor->setProcessing(true);
    return result;
}

tresult Plugin::process(const float* const* inputs, float* const* outputs, int32 frames, ParameterChangeList* changes)
{
    // The bus structure takes non-const channel pointers, hence the casts. These arrays are local,
    // so the buses are valid for this one call only.
    float* in[2] = {inputs ? const_cast<float*>(inputs[0]) : nullptr, inputs ? const_cast<float*>(inputs[1]) : nullptr};
    float* out[2] = {outputs ? outputs[0] : nullptr, outputs ? outputs[1] : nullptr};
    AudioBusBuffers inputBus{};
    inputBus.numChannels = 2;
    inputBus.channelBuffers32 = in;
    AudioBusBuffers outputBus{};
    outputBus.numChannels = 2;
    outputBus.channelBuffers32 = out;
    // Emptied for each call, so lastOutput sees the latest block only.
    outputChanges->clear();
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    // A null buffer pointer is presented as having no bus at all, rather than a bus with null
    // channels.
    data.numInputs = inputs ? 1 : 0;
    data.numOutputs = outputs ? 1 : 0;
    data.inputs = inputs ? &inputBus : nullptr;
    data.outputs = outputs ? &outputBus : nullptr;
    // Without a list from the caller, the plugin's own is used, which render fills for each block.
    data.inputParameterChanges = changes ? changes : inputChanges.get();
    data.outputParameterChanges = outputChanges.get();
    return processor->process(data);
}

ParamValue Plugin::lastOutput(ParamID id) const
{
    const ValueQueue* queue = outputChanges->queueOf(id);
    // Normalised values lie between 0 and 1, so -1.0 can only mean that the last block wrote
    // nothing for this id.
    return queue && !queue->allPoints().empty() ? queue->allPoints().back().value : -1.0;
}

std::vector<std::uint8_t> Plugin::state()
{
    Ref<MemoryStream> stream(MemoryStream::make());
    if (component->getState(stream.get()) != kResultOk)
        return {};
    return stream->contents();
}

tresult Plugin::setState(const std::vector<std::uint8_t>& bytes)
{
    Ref<MemoryStream> stream(MemoryStream::make(bytes));
    const tresult result = component->setState(stream.get());
    if (result == kResultOk)
    {
        // The component has moved the first stream's position by reading it, so the controller
        // gets a fresh one. It is told only when the component accepted the state, which keeps the
        // two in step.
        Ref<MemoryStream> again(MemoryStream::make(bytes));
        controller->setComponentState(again.get());
    }
    return result;
}

// The changes must be sorted by frame and hostBlock must be above 0, or the loop does not advance.
// Changes at or beyond the end of the input are never sent.
void Plugin::render(const host::StereoBuffer& input, host::StereoBuffer& output, int hostBlock,
                    const std::vector<Change>& changes)
{
    std::size_t next = 0;
    for (std::size_t start = 0; start < input.frames(); start += static_cast<std::size_t>(hostBlock))
    {
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(hostBlock), input.frames() - start);
        inputChanges->clear();
        // Offsets count from the block's start: with blocks of 512, a change at frame 700 goes
        // into the second block at offset 188. next carries on from block to block, so each change
        // is sent once.
        for (; next < changes.size() && changes[next].frame < start + n; ++next)
            inputChanges->add(changes[next].id, static_cast<int32>(changes[next].frame - start), changes[next].value);
        process(input.at(start), output.at(start), static_cast<int32>(n));
    }
    // Otherwise a later process call without its own list would send the last block's changes
    // again.
    inputChanges->clear();
}

// Applies each change exactly at its frame by ending a processing call there, since these setters
// take no offset. With a block of 512 and changes at 100 and 300, the calls are 100, 200 and 212
// frames long. The changes must be sorted by frame and hostBlock above 0, as in render.
void renderCut(host::Plugin& plugin, const host::StereoBuffer& input, host::StereoBuffer& output, int hostBlock,
               const std::vector<Change>& changes, ParamID programId)
{
    std::size_t next = 0;
    for (std::size_t start = 0; start < input.frames(); start += static_cast<std::size_t>(hostBlock))
    {
        const std::size_t end = std::min(start + static_cast<std::size_t>(hostBlock), input.frames());
        std::size_t done = start;
        for (; next < changes.size() && changes[next].frame < end; ++next)
        {
            const Change& change = changes[next];
            // Several changes at one frame, or one at the block's start, are applied together with
            // no empty call between them.
            if (change.frame > done)
            {
                plugin.processReplacing(input.at(done), output.at(done), static_cast<VstInt32>(change.frame - done));
                done = change.frame;
            }
            // The normalised value picks one of ten programs: 0.35 gives 3, and 1.0 would give 10,
            // so it is held to 9. Any other id serves directly as the parameter index.
            if (change.id == programId)
                plugin.setProgram(std::min(9, static_cast<VstInt32>(change.value * 10)));
            else
                plugin.setParameter(static_cast<VstInt32>(change.id), static_cast<float>(change.value));
        }
        if (end > done)
            plugin.processReplacing(input.at(done), output.at(done), static_cast<VstInt32>(end - done));
    }
}
} // namespace vst3host
