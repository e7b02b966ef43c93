/*
 * Implements the plug-in record a host calls, from init through processing to destroy, and joins
 * the effect, its parameters, its state and its panel. Static functions find the instance behind a
 * record and forward the call, and the methods check the calling thread where the host offers a
 * way to ask. Panel edits are queued on the main thread and taken in process or flush, which apply
 * them to the effect and report them to the host. Activation and processing are atomic flags,
 * because the main and audio threads both use them. init must come before activate, and activate
 * before startProcessing and process.
 */
#include "ClapPlugin.h"

#include "ClapGui.h"
#include "ClapState.h"
#include "PluginEntry.h"

#include <cstdio>
#include <cstring>

namespace clap_edition
{
namespace
{
// Null when the host lacks the extension or has no lookup function at all, so callers test the
// result before using it.
template <typename Extension> const Extension* hostExtension(const clap::Host* host, const char* id)
{
    return host->getExtension ? static_cast<const Extension*>(host->getExtension(host, id)) : nullptr;
}

// The result is ignored: an event the host does not take is not sent again.
void pushEvent(const clap::OutputEvents* out, const clap::EventHeader& event)
{
    if (out && out->tryPush)
        out->tryPush(out, &event);
}

void pushGesture(const clap::OutputEvents* out, std::uint16_t type, int index)
{
    // Time 0 puts the event at the start of the block, which is where the panel's changes are
    // applied.
    const clap::ParamGestureEvent event{{sizeof event, 0, clap::kCoreEventSpace, type, 0},
                                        static_cast<clap::Id>(index)};
    pushEvent(out, event.header);
}

void pushValue(const clap::OutputEvents* out, int index, double value)
{
    // The null is the cookie, which is optional. The four -1 values are CLAP's wildcards for note,
    // port, channel and key, so the value applies to the whole plug-in.
    const clap::ParamValueEvent event{{sizeof event, 0, clap::kCoreEventSpace, clap::kEventParamValue, 0},
                                      static_cast<clap::Id>(index),
                                      nullptr,
                                      -1,
                                      -1,
                                      -1,
                                      -1,
                                      value};
    pushEvent(out, event.header);
}

// A channel of a buffer the host gave, or null (silence in, nowhere out).
template <typename Channels>
Channels channelOf(const clap::AudioBuffer* buffers, std::uint32_t count, std::uint32_t channel)
{
    // Looks at the first port only. A host that gives a mono port gets null for channel 1, and one
    // that fills just 64-bit buffers gets null for both.
    if (!buffers || count == 0 || !buffers[0].data32 || channel >= buffers[0].channelCount)
        return nullptr;
    return buffers[0].data32[channel];
}
} // namespace

// The record's functions: each finds its instance and refuses a record it does not know.
struct PluginCalls
{
    static bool CLAP_CALL init(const clap::Plugin* p) { return ClapPlugin::of(p) && ClapPlugin::of(p)->init(); }
    static void CLAP_CALL destroy(const clap::Plugin* p)
    {
        // A call from the wrong thread is ignored and the instance lives on, since deleting it
        // also takes down the panel.
        ClapPlugin* instance = ClapPlugin::of(p);
        if (instance && instance->isMainThread())
            delete instance;
    }
    // The host's smallest and largest block sizes are not used; process passes on whatever frame
    // count it is given.
    static bool CLAP_CALL activate(const clap::Plugin* p, double rate, std::uint32_t, std::uint32_t)
    {
        return ClapPlugin::of(p) && ClapPlugin::of(p)->activate(rate);
    }
    static void CLAP_CALL deactivate(const clap::Plugin* p)
    {
        if (ClapPlugin::of(p))
            ClapPlugin::of(p)->deactivate();
    }
    static bool CLAP_CALL startProcessing(const clap::Plugin* p)
    {
        return ClapPlugin::of(p) && ClapPlugin::of(p)->startProcessing();
    }
    static void CLAP_CALL stopProcessing(const clap::Plugin* p)
    {
        if (ClapPlugin::of(p))
            ClapPlugin::of(p)->stopProcessing();
    }
    static void CLAP_CALL reset(const clap::Plugin* p)
    {
        if (ClapPlugin::of(p))
            ClapPlugin::of(p)->reset();
    }
    static clap::ProcessStatus CLAP_CALL process(const clap::Plugin* p, const clap::Process* process)
    {
        return ClapPlugin::of(p) ? ClapPlugin::of(p)->process(process) : clap::kProcessError;
    }
    static const void* CLAP_CALL extension(const clap::Plugin* p, const char* id)
    {
        return ClapPlugin::of(p) && id ? ClapPlugin::of(p)->extension(id) : nullptr;
    }
    static void CLAP_CALL onMainThread(const clap::Plugin* p)
    {
        if (ClapPlugin::of(p))
            ClapPlugin::of(p)->onMainThread();
    }

    // The answer is the same for inputs and outputs: one port each way.
    static std::uint32_t CLAP_CALL audioPortCount(const clap::Plugin* p, bool) { return ClapPlugin::of(p) ? 1 : 0; }
    static bool CLAP_CALL audioPortInfo(const clap::Plugin* p, std::uint32_t index, bool isInput,
                                        clap::AudioPortInfo* info)
    {
        return ClapPlugin::of(p) && ClapPlugin::of(p)->audioPortInfo(index, isInput, info);
    }

    static std::uint32_t CLAP_CALL parameterCount(const clap::Plugin* p)
    {
        return ClapPlugin::of(p) ? ClapPlugin::of(p)->parameters.count() : 0;
    }
    static bool CLAP_CALL parameterInfo(const clap::Plugin* p, std::uint32_t index, clap::ParamInfo* info)
    {
        return ClapPlugin::of(p) && ClapPlugin::of(p)->parameterInfo(index, info);
    }
    static bool CLAP_CALL parameterValue(const clap::Plugin* p, clap::Id id, double* value)
    {
        return ClapPlugin::of(p) && ClapPlugin::of(p)->parameterValue(id, value);
    }
    static bool CLAP_CALL valueToText(const clap::Plugin* p, clap::Id id, double value, char* text,
                                      std::uint32_t capacity)
    {
        return ClapPlugin::of(p) && ClapPlugin::of(p)->valueToText(id, value, text, capacity);
    }
    static bool CLAP_CALL textToValue(const clap::Plugin* p, clap::Id id, const char* text, double* value)
    {
        return ClapPlugin::of(p) && ClapPlugin::of(p)->textToValue(id, text, value);
    }
    static void CLAP_CALL flush(const clap::Plugin* p, const clap::InputEvents* in, const clap::OutputEvents* out)
    {
        if (ClapPlugin::of(p))
            ClapPlugin::of(p)->flush(in, out);
    }

    static bool CLAP_CALL save(const clap::Plugin* p, const clap::OutputStream* stream)
    {
        return ClapPlugin::of(p) && ClapPlugin::of(p)->save(stream);
    }
    static bool CLAP_CALL load(const clap::Plugin* p, const clap::InputStream* stream)
    {
        return ClapPlugin::of(p) && ClapPlugin::of(p)->load(stream);
    }

    static std::uint32_t CLAP_CALL latency(const clap::Plugin*) { return 0; }
};

// The template copied into each instance. The two nulls are the descriptor and instance pointers,
// which the constructor fills in. The init entry also serves as the mark by which of recognises
// its own records.
const clap::Plugin ClapPlugin::pluginFunctions = {
    nullptr,
    nullptr,
    PluginCalls::init,
    PluginCalls::destroy,
    PluginCalls::activate,
    PluginCalls::deactivate,
    PluginCalls::startProcessing,
    PluginCalls::stopProcessing,
    PluginCalls::reset,
    PluginCalls::process,
    PluginCalls::extension,
    PluginCalls::onMainThread,
};

namespace
{
const clap::PluginAudioPorts kAudioPorts = {PluginCalls::audioPortCount, PluginCalls::audioPortInfo};
const clap::PluginParams kParams = {PluginCalls::parameterCount, PluginCalls::parameterInfo,
                                    PluginCalls::parameterValue, PluginCalls::valueToText,
                                    PluginCalls::textToValue,    PluginCalls::flush};
const clap::PluginState kState = {PluginCalls::save, PluginCalls::load};
const clap::PluginLatency kLatency = {PluginCalls::latency};
} // namespace

// The effect needs no host callback: its own panel, the only thing that calls one, stays closed.
ClapPlugin::ClapPlugin(const clap::Host* host, const clap::PluginDescriptor* descriptor,
                       const EffectDescription& description)
    : plugin(pluginFunctions), clapHost(host), effect(createEffectInstance(nullptr), description),
      parameters(description)
{
    // Only the pointer is kept, so the descriptor must outlive the instance.
    plugin.desc = descriptor;
    plugin.pluginData = this;
}

ClapPlugin::~ClapPlugin()
{
    // The panel first: it reads the effect.
    panel.reset();
    // Covers a host that destroys the plug-in without deactivating it first.
    if (active.load(std::memory_order_relaxed))
        effect.deactivate();
}

// A record made elsewhere has another init function, so its pluginData is not taken for a
// ClapPlugin. Null gives null.
ClapPlugin* ClapPlugin::of(const clap::Plugin* plugin)
{
    return plugin && plugin->init == pluginFunctions.init ? static_cast<ClapPlugin*>(plugin->pluginData) : nullptr;
}

// Without the thread-check extension there is no way to ask, so any thread is accepted. Refusing
// instead would make the plug-in unusable in such hosts.
bool ClapPlugin::isMainThread() const
{
    return !extensions.threadCheck || extensions.threadCheck->isMainThread(clapHost);
}

bool ClapPlugin::isAudioThread() const
{
    return !extensions.threadCheck || extensions.threadCheck->isAudioThread(clapHost);
}

// Host extensions are looked up here and not in the constructor, as CLAP allows asking for them
// from init on. A second call is refused, which keeps the existing panel object from being
// replaced.
bool ClapPlugin::init()
{
    if (initialized)
        return false;
    // Fetched before the others because isMainThread on the next line depends on it.
    extensions.threadCheck = hostExtension<clap::HostThreadCheck>(clapHost, clap::kExtThreadCheck);
    if (!isMainThread())
        return false;
    extensions.params = hostExtension<clap::HostParams>(clapHost, clap::kExtParams);
    extensions.gui = hostExtension<clap::HostGui>(clapHost, clap::kExtGui);
    extensions.timers = hostExtension<clap::HostTimerSupport>(clapHost, clap::kExtTimerSupport);
    extensions.fds = hostExtension<clap::HostPosixFdSupport>(clapHost, clap::kExtPosixFdSupport);
    // This makes the GUI object only. The panel itself is built when the host calls create, which
    // reads the extensions found above.
    panel = std::make_unique<ClapGui>(*this);
    initialized = true;
    return true;
}

bool ClapPlugin::activate(double rate)
{
    if (!initialized || active.load(std::memory_order_relaxed) || !isMainThread())
        return false;
    // The rate is set while the effect is still inactive, so it starts with the right one.
    effect.setSampleRate(rate);
    effect.activate();
    // The release pairs with the acquire loads in startProcessing, reset and flush: an audio
    // thread that sees the flag set also sees the activated effect.
    active.store(true, std::memory_order_release);
    return true;
}

void ClapPlugin::deactivate()
{
    if (!active.load(std::memory_order_relaxed) || !isMainThread())
        return;
    // Cleared here too, in case the host did not call stopProcessing. Otherwise processing would
    // still be set after the next activate, before startProcessing had been called.
    processing.store(false, std::memory_order_relaxed);
    active.store(false, std::memory_order_release);
    effect.deactivate();
}

// Refused unless active, so process, which tests just the processing flag, cannot pass that test
// before activate.
bool ClapPlugin::startProcessing()
{
    if (!active.load(std::memory_order_acquire) || !isAudioThread())
        return false;
    processing.store(true, std::memory_order_relaxed);
    return true;
}

void ClapPlugin::stopProcessing()
{
    if (isAudioThread())
        processing.store(false, std::memory_order_relaxed);
}

// As a VST 2 host resets an effect: suspend, then resume on the next block.
void ClapPlugin::reset()
{
    if (!active.load(std::memory_order_acquire) || !isAudioThread())
        return;
    effect.restart();
}

clap::ProcessStatus ClapPlugin::process(const clap::Process* block)
{
    // The block is refused before any buffer or event is touched, so panel edits stay queued for a
    // later call.
    if (!block || !processing.load(std::memory_order_relaxed) || !isAudioThread())
        return clap::kProcessError;
    const float* inputs[2];
    float* outputs[2];
    for (std::uint32_t c = 0; c < 2; ++c)
    {
        inputs[c] = channelOf<const float*>(block->audioInputs, block->audioInputsCount, c);
        outputs[c] = channelOf<float*>(block->audioOutputs, block->audioOutputsCount, c);
    }
    // Constant inputs still hold every sample; the output is never constant.
    if (block->audioOutputs && block->audioOutputsCount > 0)
        block->audioOutputs[0].constantMask = 0;

    // A state the host restored comes before the edits made since.
    effect.takeRestoredState();
    // Panel edits apply at the start of the block, ahead of the host's timed changes. If both set
    // the same parameter, the host's value comes later and stands.
    takePanelEvents(block->outEvents);
    // The list is not copied. The effect draws changes from it one by one during process, with
    // their times in the block.
    InputChanges changes(block->inEvents, parameters);
    effect.process(inputs, outputs, block->framesCount, &changes);
    return clap::kProcessContinue;
}

// An ID that is none of these goes to the GUI's lookup, which answers null when it does not know
// it either.
const void* ClapPlugin::extension(const char* id) const
{
    if (std::strcmp(id, clap::kExtAudioPorts) == 0)
        return &kAudioPorts;
    if (std::strcmp(id, clap::kExtParams) == 0)
        return &kParams;
    if (std::strcmp(id, clap::kExtState) == 0)
        return &kState;
    if (std::strcmp(id, clap::kExtLatency) == 0)
        return &kLatency;
    return ClapGui::extension(id);
}

void ClapPlugin::onMainThread()
{
    if (!isMainThread())
        return;
    // The exchange clears the flag, so several program changes before this callback lead to one
    // rescan. It asks the host to read the values again after a program replaced them all.
    if (programTaken.exchange(false, std::memory_order_acquire) && extensions.params && extensions.params->rescan)
        extensions.params->rescan(clapHost, clap::kParamRescanValues);
}

bool ClapPlugin::audioPortInfo(std::uint32_t index, bool isInput, clap::AudioPortInfo* info) const
{
    if (index != 0 || !info || !isMainThread())
        return false;
    std::memset(info, 0, sizeof *info);
    // The input and output ports both have ID 0. They are separate lists, and inPlacePair below
    // names the port with that ID on the other side.
    info->id = 0;
    std::snprintf(info->name, sizeof info->name, "%s", isInput ? "Input" : "Output");
    info->flags = clap::kAudioPortIsMain;
    info->channelCount = 2;
    info->portType = clap::kPortStereo;
    // The effect reads a block before it writes it, so the host may process in place.
    info->inPlacePair = 0;
    return true;
}

bool ClapPlugin::parameterInfo(std::uint32_t index, clap::ParamInfo* info) const
{
    return info && isMainThread() && parameters.info(index, *info);
}

bool ClapPlugin::parameterValue(clap::Id id, double* value) const
{
    // The ID is checked before it is used as an index into the state's values.
    if (!value || !parameters.exists(id) || !isMainThread())
        return false;
    // A state restored while active is the value from now on, though the effect takes it later.
    *value = parameters.clapValue(id, effect.state().values[id]);
    return true;
}

bool ClapPlugin::valueToText(clap::Id id, double value, char* text, std::uint32_t capacity) const
{
    return isMainThread() && parameters.valueToText(id, value, text, capacity);
}

bool ClapPlugin::textToValue(clap::Id id, const char* text, double* value) const
{
    return value && isMainThread() && parameters.textToValue(id, text, *value);
}

// Never beside process: while active on the audio thread, otherwise on the main thread. The
// values become the next block's block-start values.
void ClapPlugin::flush(const clap::InputEvents* in, const clap::OutputEvents* out)
{
    if (!(active.load(std::memory_order_acquire) ? isAudioThread() : isMainThread()))
        return;
    // The same order as in process: restored state, then panel edits, then the host's values, so
    // the newest source is applied last.
    effect.takeRestoredState();
    takePanelEvents(out);
    // Event times are dropped, as there is no block to place them in. When a parameter appears
    // twice, the later event stands.
    InputChanges changes(in, parameters);
    hosting::ParameterChange change{};
    while (changes.next(change))
        effect.setParameter(change.index, change.value);
}

// Saves the effect's state as the host should see it, including one just restored that the effect
// has not taken yet. Saving straight after a load therefore gives back what was loaded.
bool ClapPlugin::save(const clap::OutputStream* stream) const
{
    if (!isMainThread())
        return false;
    return writeState(effect.state(), effect.effectDescription(), stream);
}

bool ClapPlugin::load(const clap::InputStream* stream)
{
    // Read into a local first, so a stream that cannot be read leaves both effect and panel
    // unchanged.
    hosting::EffectState state;
    if (!isMainThread() || !readState(effect.effectDescription(), stream, state))
        return false;
    effect.restore(state);
    panel->restore(state);
    // Taken at the next process or, while the host does not process, at the flush asked for.
    if (effect.isActive() && extensions.params && extensions.params->requestFlush)
        extensions.params->requestFlush(clapHost);
    return true;
}

// Queues the edit and does not touch the effect, which the audio thread may be using. When the
// queue does not take the event, the result is false and the host is not asked for anything.
bool ClapPlugin::fromPanel(const PanelEvent& event)
{
    if (!panelEvents.push(event))
        return false;
    // The host then calls process or, while it does not process, flush.
    if (extensions.params && extensions.params->requestFlush)
        extensions.params->requestFlush(clapHost);
    else if (clapHost->requestProcess)
        clapHost->requestProcess(clapHost);
    return true;
}

// Runs in process or flush, where the effect may be changed. Begin and end of an edit alter
// nothing in the effect and are only passed on to the host.
void ClapPlugin::takePanelEvents(const clap::OutputEvents* out)
{
    PanelEvent event{};
    while (panelEvents.front(event))
    {
        if (event.kind == PanelEvent::Kind::value)
            effect.setParameter(event.index, event.value);
        else if (event.kind == PanelEvent::Kind::program)
            effect.selectProgram(event.index);
        tellHost(out, event);
        // Removed last, so the event counts as waiting until the effect has its value.
        // followEffect relies on this: otherwise it could put the older value back on the panel.
        panelEvents.done();
    }
}

void ClapPlugin::tellHost(const clap::OutputEvents* out, const PanelEvent& event)
{
    const EffectDescription& description = effect.effectDescription();
    switch (event.kind)
    {
    case PanelEvent::Kind::beginEdit:
        pushGesture(out, clap::kEventParamGestureBegin, event.index);
        break;
    case PanelEvent::Kind::value:
        // The panel works in the effect's values and the host in CLAP's. For a stepped parameter,
        // the value belonging to the second step is sent as 1.
        pushValue(out, event.index, parameters.clapValue(static_cast<clap::Id>(event.index), event.value));
        break;
    case PanelEvent::Kind::endEdit:
        pushGesture(out, clap::kEventParamGestureEnd, event.index);
        break;
    case PanelEvent::Kind::program:
        // Hosts have no programs: they learn of one through its values.
        for (int i = 0; i < description.numParams; ++i)
            pushValue(
                out, i,
                parameters.clapValue(static_cast<clap::Id>(i), description.factoryPrograms[event.index].value(i)));
        // Set before the callback is requested, so onMainThread finds it. The rescan must be made
        // on the main thread, while this code may be running on the audio thread.
        programTaken.store(true, std::memory_order_release);
        if (clapHost->requestCallback)
            clapHost->requestCallback(clapHost);
        break;
    }
}
} // namespace clap_edition
