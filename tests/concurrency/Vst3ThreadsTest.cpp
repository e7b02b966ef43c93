// Every thread a VST 3 host uses, at once, as the VST 2 rows run them (HostThreadsTest.cpp): the
// processor runs on the audio thread in host calls of 1 to 4096 frames with parameter queues (the
// plan's automation, and whatever the interface thread edited since the last call), with a
// deactivation and activation now and then; the interface thread meanwhile runs the view in a real
// window from its run loop, with its knobs, buttons and preset list used, the host's own preset
// list and a state saved and restored while the processor runs (as Ardour saves and reloads a
// session), and hears the processor's output values; without a display it edits values and
// chooses programs on the controller as a host's controls do. As VST 3 hosts do, the threads hand
// values to each other only through lock-free queues. ThreadSanitizer (the tsan preset) must find
// no race. Afterwards the final program must sound as a fresh instance on it does.
#include "HostThreads.h"
#include "ViewHost.h"
#include "Vst3Host.h"

#include <cstdint>
#include <cstdlib>

using namespace host_threads;
using vst3host::ParamID;
using vst3host::ParamValue;

namespace
{
constexpr ParamID kProgramId = 100;
constexpr ParamID kReadingId = 101;

struct Value
{
    ParamID id;
    ParamValue value;
};

const vst3host::Module& moduleOf(const PluginKind& kind)
{
    static const vst3host::Module distortion(DISTORTION_VST3);
    static const vst3host::Module chorus(CHORUS_VST3);
    return &kind == &testing_support::kDistortion ? distortion : chorus;
}

// One instance, set up and activated as a host does, with the queues between its threads.
struct Vst3Host
{
    vst3host::Plugin plugin;
    // Interface thread -> audio thread: edits; audio thread -> interface thread: outputs.
    ValueQueue<Value> toAudio, toInterface;

    explicit Vst3Host(const PluginKind& kind) : plugin(moduleOf(kind))
    {
        EXPECT_TRUE(plugin.isOpen());
        plugin.setup(kSampleRate, kLongestHostBlock);
        plugin.activate(true);
    }

    // Interface thread: an edit, on the controller and for the processor's next call.
    void edit(ParamID id, ParamValue value)
    {
        plugin.controllerPart()->setParamNormalized(id, value);
        send(id, value);
    }
    // Interface thread: a value for the processor's next call only.
    void send(ParamID id, ParamValue value)
    {
        while (!toAudio.push({id, value}))
            pause(100);
    }
    // Interface thread: what the processor sent, to the controller.
    void deliverOutputs()
    {
        Value output;
        while (toInterface.pop(output))
            plugin.controllerPart()->setParamNormalized(output.id, output.value);
    }
};

// The audio thread: the edits at the start of each call, the automation in its middle, then the
// processor's outputs to the interface thread (what the queue cannot take is dropped, as a host
// drops a meter's value).
void runAudio(Vst3Host& host, const std::vector<AudioCall>& plan, const PluginKind& kind, int pacing,
              AudioVerdict& verdict)
{
    const host::StereoBuffer input = testing_support::noise(kLongestHostBlock, 1.0f, 2);
    host::StereoBuffer output(kLongestHostBlock);
    vst3host::ParameterChangeList changes;
    for (const AudioCall& call : plan)
    {
        changes.clear();
        Value edit;
        while (host.toAudio.pop(edit))
            changes.add(edit.id, 0, edit.value);
        if (call.automated >= 0)
            changes.add(static_cast<ParamID>(call.automated), call.frames / 2, call.value);
        host.plugin.process(input.at(0), output.at(0), call.frames, &changes);
        verdict.judge(output, call.frames);
        host.toInterface.push({kReadingId, host.plugin.lastOutput(kReadingId)});
        for (int i = 0; i < kind.numParams; ++i)
        {
            const ParamValue value = host.plugin.lastOutput(static_cast<ParamID>(i));
            if (value >= 0.0)
                host.toInterface.push({static_cast<ParamID>(i), value});
        }
        if (call.suspendAfter)
        {
            host.plugin.activate(false);
            host.plugin.activate(true);
        }
        pause(pacing);
    }
}

// The interface thread while the audio thread runs: a host's controls and session handling.
void runInterface(Vst3Host& host, const PluginKind& kind, const std::atomic<bool>& audioDone)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int> percent(0, 99), parameter(0, kind.numParams - 1), program(0, 9);
    std::uniform_real_distribution<double> value(0.0, 1.0);
    vst3host::IEditController* controller = host.plugin.controllerPart();
    std::vector<std::uint8_t> saved = host.plugin.state();
    while (!audioDone.load())
    {
        host.deliverOutputs();
        const int what = percent(random);
        if (what < 40)
            host.edit(static_cast<ParamID>(parameter(random)), value(random));
        else if (what < 50)
            host.edit(kProgramId, program(random) / 9.0);
        else if (what < 60)
            saved = host.plugin.state();
        else if (what < 65)
        {
            EXPECT_EQ(host.plugin.setState(saved), vst3host::kResultOk);
        }
        vst3host::String128 text{};
        for (int i = 0; i < kind.numParams; ++i)
            controller->getParamStringByValue(static_cast<ParamID>(i),
                                              controller->getParamNormalized(static_cast<ParamID>(i)), text);
        pause(500);
    }
    host.deliverOutputs();
}

// The host's interface thread with the view open: each idle runs the plug frame's run loop, passes
// the view's edits on to the processor, brings the processor's outputs to the controller, and
// now and then saves and restores the state while the processor runs.
class Vst3EditorSession : public EditorSession
{
public:
    Vst3EditorSession(Vst3Host& host, host::EditorWindow& window, const PluginKind& kind)
        : EditorSession(window, kind), host(host)
    {
    }

    void idle() override
    {
        window.idle();
        const auto& edits = host.plugin.handler().edits;
        for (; forwarded < edits.size(); ++forwarded)
            if (edits[forwarded].call == vst3host::ComponentHandler::Call::perform)
                host.send(edits[forwarded].id, edits[forwarded].value);
        host.deliverOutputs();
        if (++idles % 40 == 0)
        {
            EXPECT_EQ(host.plugin.setState(host.plugin.state()), vst3host::kResultOk);
        }
    }

protected:
    bool hostChoosesPreset(int entry) override
    {
        host.edit(kProgramId, entry / 9.0);
        return true;
    }

private:
    Vst3Host& host;
    std::size_t forwarded = 0;
    int idles = 0;
};

// What the host heard of the view's gestures, as the VST 2 rows' calls.
struct HeardCall
{
    VstInt32 opcode;
    VstInt32 index;
};

std::vector<HeardCall> heardOf(const vst3host::ComponentHandler& handler)
{
    std::vector<HeardCall> calls;
    for (const auto& edit : handler.edits)
        calls.push_back({edit.call == vst3host::ComponentHandler::Call::begin     ? audioMasterBeginEdit
                         : edit.call == vst3host::ComponentHandler::Call::perform ? audioMasterAutomate
                                                                                  : audioMasterEndEdit,
                         static_cast<VstInt32>(edit.id)});
    return calls;
}

// The VST 2 rows' common state: a deactivation and activation, every parameter infinite at the
// first frame after it, the stretch of NaN.
void bringToCommonState(vst3host::Plugin& plugin, const PluginKind& kind)
{
    plugin.activate(false);
    plugin.activate(true);
    std::vector<vst3host::Change> infinite;
    for (int i = 0; i < kind.numParams; ++i)
        infinite.push_back({0, static_cast<ParamID>(i), std::numeric_limits<double>::infinity()});
    host::StereoBuffer nan(kNaNFrames, kNaN), out(kNaNFrames);
    plugin.render(nan, out, kNaNHostBlock, infinite);
}

class Vst3HostThreads : public StressTest
{
};
} // namespace

TEST_P(Vst3HostThreads, AudioAndInterfaceThreadsShareNothingButTheHostsQueues)
{
    const std::vector<AudioCall> plan = audioPlan(kind(), kAudioCalls, 3);
    Vst3Host host(kind());
    vst3host::ViewHost view(host.plugin);
    const PanelDescription& panel = kind().description.panel;
    host::EditorWindow window(view, panel.width, panel.height);
    const bool withEditor = window.isAvailable();
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
    {
        ASSERT_TRUE(withEditor) << "no window on display " << display;
    }
    Vst3EditorSession session(host, window, kind());
    AudioVerdict verdict;
    std::atomic<bool> audioDone{false};
    std::thread audio([&] {
        runAudio(host, plan, kind(), withEditor ? kAudioPacing : kAudioPacing / 4, verdict);
        audioDone.store(true);
    });
    if (withEditor)
        session.run(3, kLv2UiGestures);
    else
        runInterface(host, kind(), audioDone);
    audio.join();
    if (withEditor)
    {
        session.idle();
        expectWholeGestures(heardOf(host.plugin.handler()));
    }
    EXPECT_TRUE(verdict.finite);
    EXPECT_TRUE(verdict.bounded);

    // The final program, chosen on the controller, after both went through the common state.
    vst3host::Plugin fresh(moduleOf(kind()));
    fresh.setup(kSampleRate, kLongestHostBlock);
    fresh.activate(true);
    runPlanOnSilence(plan, [&](float* const* in, float* const* out, int frames) { fresh.process(in, out, frames); });
    for (vst3host::Plugin* plugin : {&host.plugin, &fresh})
    {
        bringToCommonState(*plugin, kind());
        plugin->controllerPart()->setParamNormalized(kProgramId, finalProgram() / 9.0);
        vst3host::ParameterChangeList choice;
        choice.add(kProgramId, 0, finalProgram() / 9.0);
        host::StereoBuffer none(1);
        plugin->process(none.at(0), none.at(0), 0, &choice);
    }
    EXPECT_EQ(host.plugin.state(), fresh.state());
    expectAlikeNext(host.plugin, fresh);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, Vst3HostThreads, ::testing::ValuesIn(kCases), caseName);
