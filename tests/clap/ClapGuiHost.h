// A CLAP host's side of a plug-in's GUI: it creates the GUI, sets the scale it was told, asks
// the size and embeds the GUI in a host::EditorWindow; each idle is one pass of the host's event
// loop (the GUI's timers fall due, its X connection is watched), and the flush the plug-in asks
// for is done by a process call while the instance processes, by flush otherwise. What the
// plug-in sends comes back in the VST 2 host's terms, as panel_test::EditCall records.
#pragma once

#include "ClapFixture.h"
#include "EditorWindow.h"
#include "PanelFixture.h"

namespace clap_testing
{
// Events a plug-in sent, in the VST 2 host's terms: gestures as begin and end of edit, values
// as automation in the effect's values.
inline std::vector<panel_test::EditCall> editCallsIn(const clap_host::EventList& sent,
                                                     const EffectDescription& description)
{
    std::vector<panel_test::EditCall> calls;
    for (std::uint32_t i = 0; i < sent.size(); ++i)
    {
        const clap::EventHeader* event = sent.at(i);
        const auto id = static_cast<VstInt32>(reinterpret_cast<const clap::ParamGestureEvent*>(event)->paramId);
        if (event->type == clap::kEventParamGestureBegin)
            calls.push_back({audioMasterBeginEdit, id, 0.0f});
        else if (event->type == clap::kEventParamGestureEnd)
            calls.push_back({audioMasterEndEdit, id, 0.0f});
        else if (event->type == clap::kEventParamValue)
        {
            const double value = reinterpret_cast<const clap::ParamValueEvent*>(event)->value;
            calls.push_back({audioMasterAutomate, id, effectValueOf(description, static_cast<clap::Id>(id), value)});
        }
    }
    return calls;
}

class GuiHost : public host::EmbeddedEditor
{
public:
    explicit GuiHost(const Edition& edition, clap_host::HostOffer offer = {}, bool processing = true)
        : edition(edition), running(edition, 44100.0, offer)
    {
        if (!processing)
            running.instance.deactivate();
    }
    ~GuiHost() override { close(); }

    const clap::PluginGui* gui() const { return running.instance.extension<clap::PluginGui>(clap::kExtGui); }
    const clap::Plugin* plugin() const { return running.instance.record(); }
    clap_host::Host& host() { return running.host; }
    clap_host::Instance& instance() { return running.instance; }

    VstIntPtr open(void* parent) override
    {
        close();
        if (!gui()->create(plugin(), clap::kWindowApiX11, false))
            return 0;
        created = true;
        if (factor != 0.0)
            scaleTaken = gui()->setScale(plugin(), factor);
        gui()->getSize(plugin(), &width, &height);
        clap::Window x11{};
        x11.api = clap::kWindowApiX11;
        x11.x11 = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(parent));
        if (!gui()->setParent(plugin(), &x11) || !gui()->show(plugin()))
            return 0;
        return 1;
    }
    void close() override
    {
        if (created)
            gui()->destroy(plugin());
        created = false;
    }
    void idle() override
    {
        for (clap_host::Host::Timer& timer : running.host.timers)
            timer.due = std::chrono::steady_clock::now();
        running.host.runEvents(plugin(), std::chrono::milliseconds(0));
        if (running.host.flushRequests.exchange(0) > 0 && deliversFlushes)
            deliver();
        // The callback a program choice asked for.
        running.host.runEvents(plugin(), std::chrono::milliseconds(0));
    }

    // One block with the host's changes, as the host sends automation.
    void send(const std::vector<clap_host::EventList::Value>& changes)
    {
        clap_host::EventList in;
        for (const auto& change : changes)
            in.paramValue(change.time, change.id, change.value);
        deliver(&in);
    }

    // What the plug-in sent.
    std::vector<panel_test::EditCall> heard() const { return editCallsIn(sent, edition.kind->description); }

    double factor = 0.0; // the scale set, 0 for none
    // False for a host whose audio thread processes on its own, which then takes the panel's events.
    bool deliversFlushes = true;
    bool scaleTaken = false;
    std::uint32_t width = 0, height = 0;
    int processCalls = 0;
    int flushCalls = 0;

private:
    void deliver(const clap_host::EventList* in = nullptr)
    {
        clap_host::EventList none;
        const clap_host::EventList& events = in ? *in : none;
        if (running.instance.isActive())
        {
            host::StereoBuffer silence(64), out(64);
            running.instance.process(silence.at(0).channels, out.at(0).channels, 64, events, sent);
            ++processCalls;
        }
        else
        {
            running.instance.extension<clap::PluginParams>(clap::kExtParams)
                ->flush(plugin(), events.input(), sent.output());
            ++flushCalls;
        }
    }

    const Edition& edition;
    Running running;
    clap_host::EventList sent;
    bool created = false;
};
} // namespace clap_testing
