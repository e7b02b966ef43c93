// A small CLAP host of the project's own: it loads a plug-in file through clap_entry, creates
// instances through the factory, answers the plug-in's calls to the host (and records them),
// offers the extensions a test chooses, runs a GUI's timers and file descriptors from its own
// event loop and drives processing with event lists. Tests and benchmarks use it so they see
// the CLAP editions exactly as a host does.
#pragma once

#include "ClapExtensions.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace clap_host
{
class Library
{
public:
    // Loads the file and calls its entry's init with the path.
    explicit Library(const std::string& path);
    // The entry's deinit, then unloads.
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    bool isLoaded() const { return entryRecord != nullptr; }
    // Why loading failed.
    const std::string& error() const { return loadError; }
    const clap::PluginEntry* entry() const { return entryRecord; }
    const clap::PluginFactory* factory() const;

private:
    const clap::PluginEntry* entryRecord = nullptr;
    std::string loadError;
};

// The events of one list, stored as the host hands them over: as an input list for process and
// flush, or as the output list the plug-in pushes to.
class EventList
{
public:
    EventList();
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    // A copy of the event, header->size bytes.
    void add(const clap::EventHeader& event);
    void paramValue(std::uint32_t time, clap::Id id, double value);
    void clear();

    std::uint32_t size() const { return static_cast<std::uint32_t>(offsets.size()); }
    const clap::EventHeader* at(std::uint32_t index) const;
    // Parameter value events only, as (time, id, value); gestures as +id (begin) and -id - 1 (end).
    struct Value
    {
        std::uint32_t time;
        clap::Id id;
        double value;
    };
    std::vector<Value> values() const;
    std::vector<long> gestures() const;

    const clap::InputEvents* input() const { return &inputList; }
    const clap::OutputEvents* output() const { return &outputList; }
    // When false, the output list refuses what is pushed to it (a host out of room).
    bool takesEvents = true;

private:
    std::vector<std::uint64_t> storage; // 8-byte words, so each event is aligned for its doubles
    std::vector<std::size_t> offsets;   // of each event, in words
    clap::InputEvents inputList;
    clap::OutputEvents outputList;
};

// The host extensions a host offers.
struct HostOffer
{
    bool threadCheck = false;
    bool params = true;
    bool gui = true;
    bool timers = true;
    bool fds = true;
};

// The host side of one instance.
class Host
{
public:
    using Offer = HostOffer;

    explicit Host(Offer offer = {});
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    const clap::Host* record() const { return &hostRecord; }
    const Offer offer;

    // For thread-check: the thread the host was made on is its main thread; the audio thread is
    // whichever a test names (none until then).
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<std::thread::id> audioThread{};

    // What the plug-in asked for, from any thread.
    std::atomic<int> rescans{0};
    std::atomic<std::uint32_t> lastRescanFlags{0};
    std::atomic<int> flushRequests{0};
    std::atomic<int> processRequests{0};
    std::atomic<int> callbackRequests{0};
    std::atomic<int> restartRequests{0};
    // Main thread only.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resizeRequests;
    bool acceptsResize = true;

    // The GUI's timers and descriptors, registered on the main thread.
    struct Timer
    {
        clap::Id id;
        std::chrono::milliseconds period;
        std::chrono::steady_clock::time_point due;
    };
    std::vector<Timer> timers;
    std::vector<int> fds;
    // One pass of the host's event loop: waits at most maxWait for a registered descriptor to
    // become readable or a timer to fall due, then calls the plug-in's on_fd and on_timer for
    // each; then runs a callback the plug-in requested.
    void runEvents(const clap::Plugin* plugin, std::chrono::milliseconds maxWait);

    static Host& of(const clap::Host* host) { return *static_cast<Host*>(host->hostData); }

private:
    clap::Host hostRecord;
};

// One instance, created and initialised through the library's factory, destroyed with the object
// (deactivated first).
class Instance
{
public:
    // The factory's first plug-in, or the one of id.
    Instance(const Library& library, Host& host, const char* id = nullptr);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool isOpen() const { return plugin != nullptr; }
    const clap::Plugin* record() const { return plugin; }
    Host& host() const { return owner; }
    template <class Extension> const Extension* extension(const char* id) const
    {
        return static_cast<const Extension*>(plugin->getExtension(plugin, id));
    }

    bool activate(double rate, std::uint32_t maxFrames = 4096);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    bool isActive() const { return active; }

    // One process call on stereo buffers (a null buffer pointer gives the plug-in none); out
    // collects the plug-in's events.
    clap::ProcessStatus process(const float* const* inputs, float* const* outputs, std::uint32_t frames,
                                const EventList& in, EventList& out, std::uint64_t inputConstantMask = 0);

    // The parameters extension's calls.
    double value(clap::Id id) const;
    std::string text(clap::Id id, double value) const;

    // The state extension through streams that take or give at most chunk bytes a call.
    std::vector<std::uint8_t> save(std::size_t chunk = SIZE_MAX) const;
    bool load(const std::vector<std::uint8_t>& bytes, std::size_t chunk = SIZE_MAX) const;

private:
    Host& owner;
    const clap::Plugin* plugin = nullptr;
    bool active = false;
    bool processing = false;
    std::int64_t steadyTime = 0;
};
} // namespace clap_host
