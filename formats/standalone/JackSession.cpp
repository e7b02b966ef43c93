#include "JackSession.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace standalone
{
namespace
{
constexpr const char* kInputNames[2] = {"in_L", "in_R"};
constexpr const char* kOutputNames[2] = {"out_L", "out_R"};

// The program tells its own story in one line per problem; JACK's library would add several.
void quiet(const char*) {}

// The port of others that channel c uses: a single port serves both channels.
const std::string& portFor(const std::vector<std::string>& others, int c)
{
    return others[std::min<std::size_t>(static_cast<std::size_t>(c), others.size() - 1)];
}
} // namespace

JackSession::JackSession(hosting::EffectHost& host) : host(host) {}

JackSession::~JackSession() { close(); }

JackSession::Opened JackSession::open(const std::string& name)
{
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    jack_status_t status{};
    jackClient = jack_client_open(name.c_str(), JackNoStartServer, &status);
    if (!jackClient)
        return Opened::noServer;
    for (int c = 0; c < 2; ++c)
    {
        inputPorts[c] = jack_port_register(jackClient, kInputNames[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        outputPorts[c] = jack_port_register(jackClient, kOutputNames[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        if (!inputPorts[c] || !outputPorts[c])
        {
            close();
            return Opened::noPorts;
        }
    }
    jack_set_process_callback(jackClient, processPeriod, this);
    jack_set_sample_rate_callback(
        jackClient,
        [](jack_nframes_t rate, void* session) {
            static_cast<JackSession*>(session)->serverRate.store(static_cast<float>(rate), std::memory_order_relaxed);
            return 0;
        },
        this);
    jack_set_xrun_callback(
        jackClient,
        [](void* session) {
            static_cast<JackSession*>(session)->xrunCount.fetch_add(1, std::memory_order_relaxed);
            return 0;
        },
        this);
    jack_set_port_connect_callback(
        jackClient,
        [](jack_port_id_t, jack_port_id_t, int, void* session) {
            static_cast<JackSession*>(session)->connectionsChanged.store(true, std::memory_order_relaxed);
        },
        this);
    jack_on_info_shutdown(
        jackClient,
        [](jack_status_t, const char*, void* session) {
            static_cast<JackSession*>(session)->gone.store(true, std::memory_order_relaxed);
        },
        this);

    rateInUse = static_cast<float>(jack_get_sample_rate(jackClient));
    periodInUse = jack_get_buffer_size(jackClient);
    serverRate.store(rateInUse, std::memory_order_relaxed);
    host.setSampleRate(rateInUse);
    host.effectObject().setBlockSize(static_cast<VstInt32>(periodInUse));
    return Opened::yes;
}

bool JackSession::start() { return jack_activate(jackClient) == 0; }

void JackSession::connect(jack_port_t* const ports[2], const std::vector<std::string>& others, bool fromOthers,
                          std::vector<std::string>& problems)
{
    for (const std::string& other : others)
        if (!jack_port_by_name(jackClient, other.c_str()))
            problems.push_back("no port " + other + " to connect to (jack_lsp lists them)");
    for (int c = 0; c < 2; ++c)
    {
        const std::string& other = portFor(others, c);
        if (!jack_port_by_name(jackClient, other.c_str()))
            continue;
        const char* own = jack_port_name(ports[c]);
        const int result =
            fromOthers ? jack_connect(jackClient, other.c_str(), own) : jack_connect(jackClient, own, other.c_str());
        if (result != 0 && result != EEXIST)
            problems.push_back("cannot connect " + (fromOthers ? other + " to " + own : own + (" to " + other)));
    }
}

void JackSession::connectInputs(const std::vector<std::string>& sources, std::vector<std::string>& problems)
{
    connect(inputPorts, sources, true, problems);
}

void JackSession::connectOutputs(const std::vector<std::string>& targets, std::vector<std::string>& problems)
{
    connect(outputPorts, targets, false, problems);
}

std::vector<std::string> JackSession::physicalPorts(bool capture) const
{
    // Capture ports are the sound card's outputs into the graph, playback ports its inputs.
    const unsigned long flags = JackPortIsPhysical | (capture ? JackPortIsOutput : JackPortIsInput);
    std::vector<std::string> names;
    if (const char** ports = jack_get_ports(jackClient, nullptr, JACK_DEFAULT_AUDIO_TYPE, flags))
    {
        for (const char** port = ports; *port && names.size() < 2; ++port)
            names.push_back(*port);
        jack_free(ports);
    }
    return names;
}

void JackSession::startEffect()
{
    // The server puts a changed graph in use when a period starts, so the period after next is the
    // first that surely has the connections just made: the effect's first period reaches them.
    // A server that stopped running periods gets the effect at once after a while.
    const std::uint64_t from = periods.load(std::memory_order_relaxed);
    for (int waited = 0; periods.load(std::memory_order_relaxed) < from + 2 && waited < 2000 && !serverGone(); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    host.activate();
}

void JackSession::close()
{
    if (!jackClient)
        return;
    // A server that is gone took the ports with it.
    if (!serverGone())
    {
        jack_deactivate(jackClient);
        for (jack_port_t* port : {inputPorts[0], inputPorts[1], outputPorts[0], outputPorts[1]})
            if (port)
                jack_port_unregister(jackClient, port);
    }
    jack_client_close(jackClient);
    jackClient = nullptr;
}

bool JackSession::anyConnected(jack_port_t* const ports[2]) const
{
    return jack_port_connected(ports[0]) > 0 || jack_port_connected(ports[1]) > 0;
}

bool JackSession::anyInputConnected() const { return anyConnected(inputPorts); }

bool JackSession::anyOutputConnected() const { return anyConnected(outputPorts); }

int JackSession::processPeriod(jack_nframes_t frames, void* argument)
{
    auto& session = *static_cast<JackSession*>(argument);
    session.periods.fetch_add(1, std::memory_order_relaxed);
    const float* inputs[2];
    float* outputs[2];
    for (int c = 0; c < 2; ++c)
    {
        inputs[c] = static_cast<const float*>(jack_port_get_buffer(session.inputPorts[c], frames));
        outputs[c] = static_cast<float*>(jack_port_get_buffer(session.outputPorts[c], frames));
    }
    hosting::EffectHost& host = session.host;
    if (!host.isActive())
    {
        for (float* output : outputs)
            std::fill(output, output + frames, 0.0f);
        return 0;
    }
    // A new rate or period is what a VST 2 host meets as a new rate or block size: it suspends the
    // effect, tells it, and resumes it, here before this period.
    const float rate = session.serverRate.load(std::memory_order_relaxed);
    if (frames != session.periodInUse || rate != session.rateInUse)
    {
        host.restart();
        host.setSampleRate(rate);
        host.effectObject().setBlockSize(static_cast<VstInt32>(frames));
        session.periodInUse = frames;
        session.rateInUse = rate;
    }
    host.process(inputs, outputs, frames);
    return 0;
}
} // namespace standalone
