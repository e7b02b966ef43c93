/*
 * Drives CLAP plug-ins from the host's side and keeps a record of much of what they ask for.
 * Library starts a file's entry, and Instance creates a plug-in from its factory and takes it
 * through init, activate, process and back down. Host holds the callbacks the plug-in is given;
 * these plain functions find their object again through Host::of or the ctx pointer of a list or
 * stream. Requests such as timers, descriptors and main-thread callbacks are only noted when they
 * arrive. runEvents acts on them, one turn of an event loop per call.
 */
#include "ClapHost.h"

#include "Host.h"

#include <algorithm>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <poll.h>
#endif

namespace clap_host
{
namespace
{
// Libraries stay loaded for the whole program, as a host keeps the files it scanned.
host::PluginLibrary& loaded(const std::string& path)
{
    // Held by pointer so that the reference returned stays valid when later calls grow the vector.
    // The same path given twice adds a second entry.
    static std::vector<std::unique_ptr<host::PluginLibrary>> libraries;
    libraries.push_back(std::make_unique<host::PluginLibrary>(path));
    return *libraries.back();
}

const void* CLAP_CALL hostExtension(const clap::Host* record, const char* id);
void CLAP_CALL requestRestart(const clap::Host* record) { ++Host::of(record).restartRequests; }
void CLAP_CALL requestProcess(const clap::Host* record) { ++Host::of(record).processRequests; }
// Only counted here; the next runEvents answers any number of requests with one onMainThread.
void CLAP_CALL requestCallback(const clap::Host* record) { ++Host::of(record).callbackRequests; }

bool CLAP_CALL isMainThread(const clap::Host* record)
{
    return std::this_thread::get_id() == Host::of(record).mainThread;
}
bool CLAP_CALL isAudioThread(const clap::Host* record)
{
    return std::this_thread::get_id() == Host::of(record).audioThread.load();
}
const clap::HostThreadCheck kThreadCheck = {isMainThread, isAudioThread};

void CLAP_CALL rescan(const clap::Host* record, std::uint32_t flags)
{
    // Only the latest flags are kept, while the counter tells how many rescans there were.
    Host::of(record).lastRescanFlags = flags;
    ++Host::of(record).rescans;
}
void CLAP_CALL clearParameter(const clap::Host*, clap::Id, std::uint32_t) {}
void CLAP_CALL requestFlush(const clap::Host* record) { ++Host::of(record).flushRequests; }
const clap::HostParams kParams = {rescan, clearParameter, requestFlush};

void CLAP_CALL resizeHintsChanged(const clap::Host*) {}
bool CLAP_CALL requestResize(const clap::Host* record, std::uint32_t width, std::uint32_t height)
{
    Host& host = Host::of(record);
    // Noted whether or not it is accepted. Nothing is resized here; the answer is the one set in
    // acceptsResize.
    host.resizeRequests.emplace_back(width, height);
    return host.acceptsResize;
}
bool CLAP_CALL requestShow(const clap::Host*) { return false; }
bool CLAP_CALL requestHide(const clap::Host*) { return false; }
void CLAP_CALL guiClosed(const clap::Host*, bool) {}
const clap::HostGui kGui = {resizeHintsChanged, requestResize, requestShow, requestHide, guiClosed};

bool CLAP_CALL registerTimer(const clap::Host* record, std::uint32_t periodMs, clap::Id* id)
{
    if (!id || !isMainThread(record))
        return false;
    Host& host = Host::of(record);
    // A period of 0 is raised to 1 ms, since such a timer would be due at all times and runEvents
    // would never wait.
    const std::chrono::milliseconds period(std::max<std::uint32_t>(periodMs, 1));
    *id = static_cast<clap::Id>(host.timers.size() + 1000);
    // Moves the id past those still in use, as the count alone can clash. With 1000, 1001 and 1002
    // registered and 1000 removed, the count gives 1002, which is taken, so the new timer gets
    // 1003.
    for (const Host::Timer& timer : host.timers)
        *id = std::max(*id, timer.id + 1);
    // The first call comes a full period from now, not at once.
    host.timers.push_back({*id, period, std::chrono::steady_clock::now() + period});
    return true;
}
bool CLAP_CALL unregisterTimer(const clap::Host* record, clap::Id id)
{
    Host& host = Host::of(record);
    const auto found = std::find_if(host.timers.begin(), host.timers.end(), [id](const auto& t) { return t.id == id; });
    if (found == host.timers.end() || !isMainThread(record))
        return false;
    host.timers.erase(found);
    return true;
}
const clap::HostTimerSupport kTimers = {registerTimer, unregisterTimer};

bool CLAP_CALL registerFd(const clap::Host* record, int fd, std::uint32_t)
{
    Host& host = Host::of(record);
    // A descriptor already registered is refused, so runEvents watches each one once. The flags
    // are not used: runEvents asks poll for readability whatever they say.
    if (fd < 0 || !isMainThread(record) || std::count(host.fds.begin(), host.fds.end(), fd))
        return false;
    host.fds.push_back(fd);
    return true;
}
bool CLAP_CALL modifyFd(const clap::Host* record, int fd, std::uint32_t)
{
    // Changes nothing and only tells whether the descriptor is registered.
    return std::count(Host::of(record).fds.begin(), Host::of(record).fds.end(), fd) > 0;
}
bool CLAP_CALL unregisterFd(const clap::Host* record, int fd)
{
    Host& host = Host::of(record);
    const auto found = std::find(host.fds.begin(), host.fds.end(), fd);
    if (found == host.fds.end() || !isMainThread(record))
        return false;
    host.fds.erase(found);
    return true;
}
const clap::HostPosixFdSupport kFds = {registerFd, modifyFd, unregisterFd};

const void* CLAP_CALL hostExtension(const clap::Host* record, const char* id)
{
    // An extension switched off in offer is answered with null, just as by a host that lacks it,
    // so a plug-in's fallbacks can be exercised. The records returned are constants that last as
    // long as the program.
    const Host::Offer& offer = Host::of(record).offer;
    if (!id)
        return nullptr;
    if (offer.threadCheck && std::strcmp(id, clap::kExtThreadCheck) == 0)
        return &kThreadCheck;
    if (offer.params && std::strcmp(id, clap::kExtParams) == 0)
        return &kParams;
    if (offer.gui && std::strcmp(id, clap::kExtGui) == 0)
        return &kGui;
    if (offer.timers && std::strcmp(id, clap::kExtTimerSupport) == 0)
        return &kTimers;
    if (offer.fds && std::strcmp(id, clap::kExtPosixFdSupport) == 0)
        return &kFds;
    return nullptr;
}

std::uint32_t CLAP_CALL inputSize(const clap::InputEvents* list)
{
    return static_cast<const EventList*>(list->ctx)->size();
}
const clap::EventHeader* CLAP_CALL inputAt(const clap::InputEvents* list, std::uint32_t index)
{
    return static_cast<const EventList*>(list->ctx)->at(index);
}
bool CLAP_CALL outputPush(const clap::OutputEvents* list, const clap::EventHeader* event)
{
    auto* events = static_cast<EventList*>(list->ctx);
    // With takesEvents off, the list refuses events as a full one would. An event smaller than its
    // own header is refused because add copies as many bytes as the size field says.
    if (!event || !events->takesEvents || event->size < sizeof(clap::EventHeader))
        return false;
    events->add(*event);
    return true;
}

// Streams over a byte vector, a chunk at a time at most.
struct StreamBytes
{
    std::vector<std::uint8_t>* bytes;
    std::size_t chunk;
    // Moved by readChunk only; writeChunk appends at the end of bytes.
    std::size_t position = 0;
};
std::int64_t CLAP_CALL readChunk(const clap::InputStream* stream, void* buffer, std::uint64_t size)
{
    auto* source = static_cast<StreamBytes*>(stream->ctx);
    // The smallest of the room offered, the chunk and what is left. Ten bytes with a chunk of 4
    // are read as 4, 4 and 2, and then 0, which tells the plug-in that the stream has ended.
    const std::size_t n = static_cast<std::size_t>(
        std::min<std::uint64_t>({size, source->chunk, source->bytes->size() - source->position}));
    // An empty vector may have a null data pointer, which memcpy must not be given even for no
    // bytes.
    if (n > 0)
        std::memcpy(buffer, source->bytes->data() + source->position, n);
    source->position += n;
    return static_cast<std::int64_t>(n);
}
std::int64_t CLAP_CALL writeChunk(const clap::OutputStream* stream, const void* buffer, std::uint64_t size)
{
    auto* sink = static_cast<StreamBytes*>(stream->ctx);
    // Takes less than offered when size exceeds the chunk, so the plug-in has to call again with
    // the rest: ten bytes with a chunk of 4 need three calls.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, sink->chunk));
    const auto* from = static_cast<const std::uint8_t*>(buffer);
    sink->bytes->insert(sink->bytes->end(), from, from + n);
    return static_cast<std::int64_t>(n);
}
} // namespace

Library::Library(const std::string& path)
{
    host::PluginLibrary& library = loaded(path);
    if (!library.isLoaded())
    {
        loadError = library.error();
        return;
    }
    // The export is a data record and not a function, so the symbol's address is the entry itself.
    const auto* entry = static_cast<const clap::PluginEntry*>(library.symbol(clap::kEntrySymbol));
    // The version is checked before init is called, and entryRecord is set only once init has
    // answered true. So deinit in the destructor is paired with an init that succeeded.
    if (!entry)
        loadError = path + " exports no " + clap::kEntrySymbol;
    else if (!clap::isCompatible(entry->clapVersion) || !entry->init || !entry->init(path.c_str()))
        loadError = path + ": its entry refused to start";
    else
        entryRecord = entry;
}

Library::~Library()
{
    // Instances must be gone by now, as their code may rely on the entry. The file itself stays
    // loaded.
    if (entryRecord)
        entryRecord->deinit();
}

const clap::PluginFactory* Library::factory() const
{
    return entryRecord ? static_cast<const clap::PluginFactory*>(entryRecord->getFactory(clap::kPluginFactoryId))
                       : nullptr;
}

// Both records hold this object's address, so they are good only while the list stays where it is.
EventList::EventList() : inputList{this, inputSize, inputAt}, outputList{this, outputPush} {}

void EventList::add(const clap::EventHeader& event)
{
    // Offsets count words and are kept instead of pointers because resize may move the storage.
    // For the same reason a pointer from at() does not survive the next add.
    offsets.push_back(storage.size());
    // Rounds up to whole 8-byte words so that the next event starts aligned: an event of 20 bytes
    // takes (20 + 7) / 8 = 3 words.
    const std::size_t words = (event.size + 7) / 8;
    storage.resize(storage.size() + words);
    // The header is the start of a larger event, so this reads on past it, and the whole event
    // must lie in memory behind the reference.
    std::memcpy(storage.data() + offsets.back(), &event, event.size);
}

// Events stay in the order they were added. CLAP expects input events sorted by time, so callers
// add them that way.
void EventList::paramValue(std::uint32_t time, clap::Id id, double value)
{
    // The four -1 fields are wildcards for note, port, channel and key, so the value applies to
    // the parameter as a whole.
    const clap::ParamValueEvent event{
        {sizeof event, time, clap::kCoreEventSpace, clap::kEventParamValue, 0}, id, nullptr, -1, -1, -1, -1, value};
    add(event.header);
}

void EventList::clear()
{
    storage.clear();
    offsets.clear();
}

const clap::EventHeader* EventList::at(std::uint32_t index) const
{
    return index < offsets.size() ? reinterpret_cast<const clap::EventHeader*>(storage.data() + offsets[index])
                                  : nullptr;
}

std::vector<EventList::Value> EventList::values() const
{
    std::vector<Value> found;
    for (std::uint32_t i = 0; i < size(); ++i)
        if (at(i)->type == clap::kEventParamValue)
        {
            const auto* event = reinterpret_cast<const clap::ParamValueEvent*>(at(i));
            found.push_back({event->header.time, event->paramId, event->value});
        }
    return found;
}

// One number per gesture event, in order: a begin gives the id, an end gives -id - 1. Parameter 3
// gives 3 and -4. The extra 1 keeps the begin and end of parameter 0 apart, as 0 and -1.
std::vector<long> EventList::gestures() const
{
    std::vector<long> found;
    for (std::uint32_t i = 0; i < size(); ++i)
    {
        // The cast comes before the type is known, but paramId is read only once the type has
        // proved to be a gesture.
        const auto* event = reinterpret_cast<const clap::ParamGestureEvent*>(at(i));
        if (at(i)->type == clap::kEventParamGestureBegin)
            found.push_back(static_cast<long>(event->paramId));
        if (at(i)->type == clap::kEventParamGestureEnd)
            found.push_back(-static_cast<long>(event->paramId) - 1);
    }
    return found;
}

// The record carries this as the host's own data, so the object must stay at its address and
// outlive the plug-ins that hold the record.
Host::Host(Offer offer)
    : offer(offer), hostRecord{clap::kVersion, this,          "karvo test host", "KARVO",        "",
                               "1.0",          hostExtension, requestRestart,    requestProcess, requestCallback}
{
}

void Host::runEvents(const clap::Plugin* plugin, std::chrono::milliseconds maxWait)
{
    const auto now = std::chrono::steady_clock::now();
    auto wakeAt = now + maxWait;
    // The wait ends at the earliest timer: with maxWait 20 ms and a timer due in 5 ms, it lasts at
    // most 5 ms.
    for (const Timer& timer : timers)
        wakeAt = std::min(wakeAt, timer.due);
    // An overdue timer gives a negative span, raised to 0 because poll takes a negative timeout as
    // no limit. The cast drops fractions of a millisecond, so the wait may end just before a timer
    // is due; that timer then runs on a later call.
    const int waitMs = static_cast<int>(
        std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - now).count()));
#if defined(_WIN32)
    // Sleep is not cut short by messages; those that arrive meanwhile are handled right after it.
    Sleep(static_cast<DWORD>(waitMs));
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
#else
    std::vector<pollfd> watched;
    for (int fd : fds)
        watched.push_back({fd, POLLIN, 0});
    if (poll(watched.data(), watched.size(), waitMs) > 0)
    {
        const auto* support =
            static_cast<const clap::PluginPosixFdSupport*>(plugin->getExtension(plugin, clap::kExtPosixFdSupport));
        // Walks the copy made for poll, so onFd may register or unregister descriptors. Whatever
        // poll reports, errors and hang-ups included, is passed on as readable.
        for (const pollfd& fd : watched)
            if (fd.revents && support)
                support->onFd(plugin, fd.fd, clap::kPosixFdRead);
    }
#endif
    const auto* timerSupport =
        static_cast<const clap::PluginTimerSupport*>(plugin->getExtension(plugin, clap::kExtTimerSupport));
    // A copy: on_timer may register or unregister timers.
    const std::vector<Timer> due = timers;
    for (const Timer& timer : due)
        if (timer.due <= std::chrono::steady_clock::now() && timerSupport)
        {
            // The next time is set in the live list before the call, as onTimer may remove the
            // timer. It counts from now, so a timer several periods late runs once and does not
            // catch up.
            for (Timer& kept : timers)
                if (kept.id == timer.id)
                    kept.due = std::chrono::steady_clock::now() + kept.period;
            timerSupport->onTimer(plugin, timer.id);
        }
    // Reading and zeroing in one step loses no request made from another thread. One made inside
    // onMainThread waits for the next turn.
    if (callbackRequests.exchange(0) > 0)
        plugin->onMainThread(plugin);
}

Instance::Instance(const Library& library, Host& host, const char* id) : owner(host)
{
    const clap::PluginFactory* factory = library.factory();
    if (!factory || factory->getPluginCount(factory) == 0)
        return;
    // Without an id, the first plug-in in the factory is created.
    const char* wanted = id ? id : factory->getPluginDescriptor(factory, 0)->id;
    const clap::Plugin* created = factory->createPlugin(factory, host.record(), wanted);
    if (!created)
        return;
    // A plug-in whose init fails must still be destroyed. The member stays null, so the destructor
    // has nothing to undo.
    if (!created->init(created))
    {
        created->destroy(created);
        return;
    }
    plugin = created;
}

Instance::~Instance()
{
    if (!plugin)
        return;
    deactivate();
    plugin->destroy(plugin);
}

bool Instance::activate(double rate, std::uint32_t maxFrames)
{
    // Blocks of 1 to maxFrames frames are announced, so process must be called within that range.
    active = plugin->activate(plugin, rate, 1, maxFrames);
    return active;
}

void Instance::deactivate()
{
    if (!active)
        return;
    // CLAP wants processing stopped before deactivation, and deactivation before the destroy in
    // the destructor.
    stopProcessing();
    plugin->deactivate(plugin);
    active = false;
}

bool Instance::startProcessing()
{
    processing = plugin->startProcessing(plugin);
    return processing;
}

void Instance::stopProcessing()
{
    if (processing)
        plugin->stopProcessing(plugin);
    processing = false;
}

clap::ProcessStatus Instance::process(const float* const* inputs, float* const* outputs, std::uint32_t frames,
                                      const EventList& in, EventList& out, std::uint64_t inputConstantMask)
{
    // One stereo port of 32-bit samples, with null where 64-bit channels would go. Bit n of the
    // mask marks channel n as constant over the block, so 3 marks both.
    const clap::AudioBuffer input{const_cast<float**>(inputs), nullptr, 2, 0, inputConstantMask};
    clap::AudioBuffer output{const_cast<float**>(outputs), nullptr, 2, 0, 0};
    const clap::Process block{steadyTime, frames, nullptr, &input, &output, 1, 1, in.input(), out.output()};
    // Advanced after the block has taken its start time: two blocks of 64 frames start at 0 and
    // 64.
    steadyTime += frames;
    return plugin->process(plugin, &block);
}

double Instance::value(clap::Id id) const
{
    const auto* params = extension<clap::PluginParams>(clap::kExtParams);
    // Also the answer when the extension is missing or the id is refused, so a parameter that
    // really stands at -1 looks the same.
    double value = -1.0;
    return params && params->getValue(plugin, id, &value) ? value : -1.0;
}

std::string Instance::text(clap::Id id, double value) const
{
    const auto* params = extension<clap::PluginParams>(clap::kExtParams);
    char text[clap::kNameSize] = {};
    return params && params->valueToText(plugin, id, value, text, sizeof text) ? text : "(refused)";
}

std::vector<std::uint8_t> Instance::save(std::size_t chunk) const
{
    std::vector<std::uint8_t> bytes;
    StreamBytes sink{&bytes, chunk};
    const clap::OutputStream stream{&sink, writeChunk};
    const auto* state = extension<clap::PluginState>(clap::kExtState);
    // A failed save may have written part of the state; clearing it makes an empty result mean
    // failure.
    if (!state || !state->save(plugin, &stream))
        bytes.clear();
    return bytes;
}

bool Instance::load(const std::vector<std::uint8_t>& bytes, std::size_t chunk) const
{
    // StreamBytes points to a vector it could also write to, so the const argument is copied.
    std::vector<std::uint8_t> copy = bytes;
    StreamBytes source{&copy, chunk};
    const clap::InputStream stream{&source, readChunk};
    const auto* state = extension<clap::PluginState>(clap::kExtState);
    return state && state->load(plugin, &stream);
}
} // namespace clap_host
