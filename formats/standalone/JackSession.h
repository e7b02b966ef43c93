// The JACK client of the standalone program: two inputs and two outputs, and the process
// callback that hosts the effect through formats/hosting at the server's rate and period.
//
// Threads: open, start, connections, startEffect and close on the main thread; processPeriod on
// JACK's process thread; the shutdown, xrun, rate and connection callbacks on JACK's other
// threads, which only store into atomics that the main thread reads.
#pragma once

#include "EffectHost.h"

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace standalone
{
class JackSession
{
public:
    explicit JackSession(hosting::EffectHost& host);
    // Closes the client if open.
    ~JackSession();
    JackSession(const JackSession&) = delete;
    JackSession& operator=(const JackSession&) = delete;

    enum class Opened
    {
        yes,
        noServer,
        noPorts
    };
    // A client called name with its four ports, on the server JACK's environment names; never
    // starts a server. Gives the effect the server's rate and period.
    Opened open(const std::string& name);
    jack_client_t* client() const { return jackClient; }

    // Starts the process callback; until startEffect the outputs play silence.
    bool start();
    // Connects the inputs from sources (one port feeds both) or the outputs to targets (one
    // port takes both); the problems, one line each, for what could not be connected.
    void connectInputs(const std::vector<std::string>& sources, std::vector<std::string>& problems);
    void connectOutputs(const std::vector<std::string>& targets, std::vector<std::string>& problems);
    // The first two physical capture (or playback) ports, one when there is only one.
    std::vector<std::string> physicalPorts(bool capture) const;
    // The effect starts on a period whose connections are all in place (those just made too).
    void startEffect();
    // Stops the callback, unregisters the ports and closes the client; harmless twice.
    void close();

    // What the window shows: whether any input, any output is connected; xruns so far; the
    // server gone. Main thread.
    bool anyInputConnected() const;
    bool anyOutputConnected() const;
    unsigned xruns() const { return xrunCount.load(std::memory_order_relaxed); }
    bool serverGone() const { return gone.load(std::memory_order_relaxed); }
    // Whether connections changed since the last call.
    bool takeConnectionChange() { return connectionsChanged.exchange(false, std::memory_order_relaxed); }

    // The process callback: JACK's period, hosted as a VST 2 host would process a block.
    static int processPeriod(jack_nframes_t frames, void* session);

private:
    void connect(jack_port_t* const ports[2], const std::vector<std::string>& others, bool fromOthers,
                 std::vector<std::string>& problems);
    bool anyConnected(jack_port_t* const ports[2]) const;

    hosting::EffectHost& host;
    jack_client_t* jackClient = nullptr;
    jack_port_t* inputPorts[2] = {};
    jack_port_t* outputPorts[2] = {};

    // Written by JACK's other threads, read on the main thread (the rate on the process thread).
    std::atomic<float> serverRate{0.0f};
    std::atomic<unsigned> xrunCount{0};
    std::atomic<bool> gone{false};
    std::atomic<bool> connectionsChanged{true};
    // Counted on the process thread, read on the main thread.
    std::atomic<std::uint64_t> periods{0};
    // Process thread only, after open sets them before the thread starts: what the effect runs at.
    jack_nframes_t periodInUse = 0;
    float rateInUse = 0.0f;
};
} // namespace standalone
