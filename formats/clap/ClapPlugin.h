// One CLAP plug-in instance: the effect object hosted through formats/hosting, with the CLAP
// calls translated into it. Main-thread calls (init, activation, parameters' info, values and
// texts, state, the GUI) run on the host's main thread; process, start and stop, reset and flush
// while active on its audio thread. Where the host offers clap.thread-check, a call on the wrong
// thread is refused.
//
// The panel runs on a stand-in effect (ClapGui). What it does travels to the audio thread in a
// lock-free ring and is applied there, before the block's own events, and sent on to the host
// as parameter and gesture events; while the plug-in does not process, the host is asked to
// flush, which does the same.
#pragma once

#include "ClapExtensions.h"
#include "ClapParameters.h"
#include "EffectHost.h"
#include "PanelQueue.h"

#include <atomic>
#include <memory>

namespace clap_edition
{
class ClapGui;

// The host's extensions the plug-in uses; null where the host has none.
struct HostExtensions
{
    const clap::HostThreadCheck* threadCheck = nullptr;
    const clap::HostParams* params = nullptr;
    const clap::HostGui* gui = nullptr;
    const clap::HostTimerSupport* timers = nullptr;
    const clap::HostPosixFdSupport* fds = nullptr;
};

class ClapPlugin
{
public:
    ClapPlugin(const clap::Host* host, const clap::PluginDescriptor* descriptor, const EffectDescription& description);
    ~ClapPlugin();
    ClapPlugin(const ClapPlugin&) = delete;
    ClapPlugin& operator=(const ClapPlugin&) = delete;

    // False when the effect could not be made.
    bool isValid() const { return effect.isValid(); }
    const clap::Plugin* record() const { return &plugin; }
    // The instance behind a record the host hands back; null for a null record.
    static ClapPlugin* of(const clap::Plugin* plugin);

    // What the panel needs of it, all on the main thread.
    const clap::Host* host() const { return clapHost; }
    const HostExtensions& hostExtensions() const { return extensions; }
    const EffectDescription& effectDescription() const { return effect.effectDescription(); }
    hosting::EffectHost& effectHost() { return effect; }
    bool isMainThread() const;
    // Passes a panel event to the audio thread; false when the ring is full.
    bool fromPanel(const PanelEvent& event);
    // True once every panel event has reached the effect.
    bool panelEventsDone() const { return panelEvents.isEmpty(); }
    // The GUI, from init on.
    bool hasGui() const { return panel != nullptr; }
    ClapGui& gui() const { return *panel; }

private:
    static const clap::Plugin pluginFunctions;
    friend struct PluginCalls;

    bool isAudioThread() const;

    bool init();
    bool activate(double rate);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    clap::ProcessStatus process(const clap::Process* process);
    const void* extension(const char* id) const;
    void onMainThread();

    bool audioPortInfo(std::uint32_t index, bool isInput, clap::AudioPortInfo* info) const;

    bool parameterInfo(std::uint32_t index, clap::ParamInfo* info) const;
    bool parameterValue(clap::Id id, double* value) const;
    bool valueToText(clap::Id id, double value, char* text, std::uint32_t capacity) const;
    bool textToValue(clap::Id id, const char* text, double* value) const;
    void flush(const clap::InputEvents* in, const clap::OutputEvents* out);

    bool save(const clap::OutputStream* stream) const;
    bool load(const clap::InputStream* stream);

    // On the thread that processes: applies the panel's events to the effect and tells the host.
    void takePanelEvents(const clap::OutputEvents* out);
    void tellHost(const clap::OutputEvents* out, const PanelEvent& event);

    clap::Plugin plugin;
    const clap::Host* clapHost;
    HostExtensions extensions;
    hosting::EffectHost effect;
    const Parameters parameters;
    bool initialized = false;
    std::atomic<bool> active{false};
    std::atomic<bool> processing{false};

    PanelQueue panelEvents;
    // Set on the audio thread when a program the panel chose took effect: the main thread then
    // has the host read every value again.
    std::atomic<bool> programTaken{false};

    std::unique_ptr<ClapGui> panel;
};
} // namespace clap_edition
