// Every thread an LV2 host uses, at once, as the VST 2 rows run them (HostThreadsTest.cpp): the
// DSP instance (through lilv) runs on the audio thread in host calls of 1 to 4096 frames, some in
// place, with automation of its control ports between runs and a deactivation and activation now
// and then; the UI instance, in a real window on the X thread, hears the ports' changes as port
// events and writes ports as its knobs, buttons and preset list are used, and the host's own
// preset list on that thread loads presets. As LV2 hosts do, the threads hand port values to each
// other only through lock-free queues, and the audio thread alone touches the DSP's ports.
// ThreadSanitizer (the tsan preset) must find no race. Afterwards a program chosen in the panel's
// list must reach the ports, sound as a fresh instance on it does and show after one idle.
#include "HostThreads.h"
#include "Lv2World.h"
#include "UiHost.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

using namespace host_threads;
using lv2_testing::UiHost;
using testing_support::kChorus;

namespace
{
const LilvPlugin* pluginOf(const PluginKind& kind) { return lv2_testing::World::get().plugin(kind); }

struct PortValue
{
    std::uint32_t port;
    float value;
};

using PortQueue = ValueQueue<PortValue>;

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The host of one plug-in: its DSP instance and the two sides of its ports.
class Lv2Host
{
public:
    explicit Lv2Host(const PluginKind& kind)
        : dsp(pluginOf(kind), kSampleRate), numPorts(static_cast<std::uint32_t>(kind.numParams) + 1)
    {
        // The reading's port holds what the plug-in last wrote there: nothing before the first run.
        dsp.control(numPorts - 1) = 0.0f;
        for (std::uint32_t port = 0; port < numPorts; ++port)
            notified[port] = shown[port] = dsp.control(port);
        dsp.activate();
    }

    // The audio thread's side. The DSP's ports, read and written only there (and by the main
    // thread before and after the threads run).
    lv2_testing::Instance dsp;
    // The values the UI's side wrote since the last call, into the control ports.
    void takeWrites()
    {
        PortValue change;
        while (toDsp.pop(change))
            dsp.control(change.port) = change.value;
    }
    // The control ports and the reading that changed since they were last sent, to the UI's side;
    // what the queue cannot take now goes with the next call.
    void notifyChanges()
    {
        for (std::uint32_t port = 0; port < numPorts; ++port)
        {
            const float value = dsp.control(port);
            if (sameBits(value, notified[port]))
                continue;
            if (!toUi.push({port, value}))
                return;
            notified[port] = value;
        }
    }

    // The X thread's side: a value the UI or the host's own controls set, for the DSP's port at
    // its next run. The X thread may wait for room; the audio thread never does. A session's
    // writes (a few per gesture) fit in the queue even once the audio thread has stopped.
    void write(std::uint32_t port, float value)
    {
        shown[port] = value;
        while (!toDsp.push({port, value}))
            pause(100);
    }
    // What the audio thread sent, as port events to the UI (which hears nothing while closed).
    void deliverTo(UiHost& ui)
    {
        PortValue change;
        while (toUi.pop(change))
        {
            shown[change.port] = change.value;
            ui.portEvent(change.port, change.value);
        }
    }
    // Every port as the UI's side knows it, to a UI that has just opened.
    void sendAllTo(UiHost& ui) const
    {
        for (std::uint32_t port = 0; port < numPorts; ++port)
            ui.portEvent(port, shown[port]);
    }

private:
    // The parameters' control ports and the reading's output port, which follows them.
    const std::uint32_t numPorts;
    // Audio thread: the values last sent to the UI's side.
    float notified[kMaxParameters + 1] = {};
    // X thread: the ports as the UI's side last heard or set them.
    float shown[kMaxParameters + 1] = {};
    // X thread to audio thread, and back.
    PortQueue toDsp, toUi;
};

// The host's UI on the X thread: what it writes goes to the DSP through the host, and is heard.
class HostedUi : public UiHost
{
public:
    HostedUi(const PluginKind& kind, Lv2Host& host) : UiHost(kind), host(host) {}

protected:
    void written(std::uint32_t port, float value) override
    {
        UiHost::written(port, value);
        host.write(port, value);
    }

private:
    Lv2Host& host;
};

// The audio thread: host calls of the plan's lengths, a non-replacing call of a VST 2 host as a
// run in place; the UI's writes land before each run, the automation after them, and the changed
// ports go to the UI's side after it.
void runAudio(Lv2Host& host, const std::vector<AudioCall>& plan, int pacing, AudioVerdict& verdict)
{
    const host::StereoBuffer input = testing_support::noise(kLongestHostBlock, 1.0f, 2);
    host::StereoBuffer output(kLongestHostBlock);
    host::ChannelPointers in = input.at(0), out = output.at(0);
    for (const AudioCall& call : plan)
    {
        host.takeWrites();
        if (call.automated >= 0)
            host.dsp.control(static_cast<std::uint32_t>(call.automated)) = call.value;
        if (call.replacing)
            host.dsp.run(in, out, static_cast<std::uint32_t>(call.frames));
        else
        {
            for (int c = 0; c < 2; ++c)
                std::copy(input.channel[c].begin(), input.channel[c].begin() + call.frames, output.channel[c].begin());
            host.dsp.run(out, out, static_cast<std::uint32_t>(call.frames));
        }
        verdict.judge(output, call.frames);
        if (call.suspendAfter)
        {
            host.dsp.deactivate();
            host.dsp.activate();
        }
        host.notifyChanges();
        pause(pacing);
    }
}

// Every program's port values, by the index the panel's list and the host's own list give it.
std::vector<std::vector<PortValue>> presetPorts(const PluginKind& kind, const lv2_testing::Instance& dsp)
{
    std::vector<std::vector<PortValue>> ports(kNumPrograms);
    for (int program = 0; program < kNumPrograms; ++program)
        if (const auto preset = lv2_testing::World::get().preset(kind, program))
            for (const auto& [symbol, value] : preset->values)
                ports[static_cast<std::size_t>(program)].push_back({dsp.portIndex(symbol), value});
    return ports;
}

// The LV2 host's X thread: it tells a UI it opens every port's value, and before each idle passes
// on what the audio thread sent; its own preset list applies a preset's values to the DSP's ports
// and the UI, as the panel's list does.
class Lv2EditorSession : public EditorSession
{
public:
    Lv2EditorSession(Lv2Host& host, HostedUi& ui, host::EditorWindow& window, const PluginKind& kind,
                     const std::vector<std::vector<PortValue>>& presets)
        : EditorSession(window, kind), host(host), ui(ui), presets(presets)
    {
    }

    bool open() override
    {
        if (!EditorSession::open())
            return false;
        host.sendAllTo(ui);
        return true;
    }
    void idle() override
    {
        host.deliverTo(ui);
        window.idle();
    }

protected:
    bool hostChoosesPreset(int entry) override
    {
        for (const PortValue& port : presets[static_cast<std::size_t>(entry)])
        {
            host.write(port.port, port.value);
            ui.portEvent(port.port, port.value);
        }
        return true;
    }

private:
    Lv2Host& host;
    HostedUi& ui;
    const std::vector<std::vector<PortValue>>& presets;
};

// A fresh instance that has run as many host calls of the same lengths as the plan's, on
// silence, so that its denormal offset stands where the stressed one's does.
struct FreshInstance
{
    lv2_testing::Instance dsp;

    FreshInstance(const PluginKind& kind, const std::vector<AudioCall>& plan) : dsp(pluginOf(kind), kSampleRate)
    {
        dsp.activate();
        runPlanOnSilence(plan, [this](float** in, float** out, int frames) {
            dsp.run(in, out, static_cast<std::uint32_t>(frames));
        });
    }
};

// The VST 2 rows' common state through the ports: a deactivation and activation (the DSP resumes
// at the next run, after taking that run's port values), every control infinite over the stretch
// of NaN; the program's values then follow.
void bringToCommonState(lv2_testing::Instance& dsp, const PluginKind& kind)
{
    dsp.deactivate();
    dsp.activate();
    for (int i = 0; i < kind.numParams; ++i)
        dsp.control(static_cast<std::uint32_t>(i)) = std::numeric_limits<float>::infinity();
    host::StereoBuffer nan(kNaNFrames, kNaN), out(kNaNFrames);
    dsp.render(nan, out, kNaNHostBlock);
}

void setProgram(lv2_testing::Instance& dsp, const std::vector<float>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        dsp.control(static_cast<std::uint32_t>(i)) = values[i];
}

std::vector<float> controlValues(lv2_testing::Instance& dsp, const PluginKind& kind)
{
    std::vector<float> values;
    for (int i = 0; i < kind.numParams; ++i)
        values.push_back(dsp.control(static_cast<std::uint32_t>(i)));
    return values;
}

class Lv2HostThreads : public StressTest
{
protected:
    void SetUp() override { ASSERT_NE(pluginOf(kind()), nullptr); }

    std::vector<float> programValues() const { return testing_support::programValues(kind(), finalProgram()); }
};
} // namespace

// The comparison holds through the ports too: a past of automation, runs in place and
// reactivations leaves nothing once both instances went through the common state, and not before.
TEST_P(Lv2HostThreads, TheCommonStateLeavesNothingOfThePast)
{
    const std::vector<AudioCall> plan = audioPlan(kind(), 300, 1);
    Lv2Host host(kind());
    AudioVerdict verdict;
    runAudio(host, plan, 0, verdict);
    FreshInstance fresh(kind(), plan);
    for (lv2_testing::Instance* dsp : {&host.dsp, &fresh.dsp})
        setProgram(*dsp, programValues());
    EXPECT_NE(nextBlocks(host.dsp).channel[0], nextBlocks(fresh.dsp).channel[0]);

    for (lv2_testing::Instance* dsp : {&host.dsp, &fresh.dsp})
    {
        bringToCommonState(*dsp, kind());
        setProgram(*dsp, programValues());
    }
    expectAlikeNext(host.dsp, fresh.dsp);
}

TEST_P(Lv2HostThreads, AllAtOnceLeaveNoTraceOnceTheyStop)
{
    Lv2Host host(kind());
    HostedUi ui(kind(), host);
    ASSERT_NE(ui.entry(), nullptr);
    const PanelDescription& panel = kind().description.panel;
    host::EditorWindow window(ui, panel.width, panel.height);
    const bool withEditor = window.isAvailable();
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
    {
        ASSERT_TRUE(withEditor) << "no window on display " << display;
    }
    panel_test::Artwork art(kind());
    const std::vector<std::vector<PortValue>> presets = presetPorts(kind(), host.dsp);
    Lv2EditorSession session(host, ui, window, kind(), presets);

    const std::vector<AudioCall> plan = audioPlan(kind(), kAudioCalls, 1);
    AudioVerdict verdict;
    // Seconds each thread took, for the log.
    double audioTime = 0.0, editorTime = 0.0;
    std::thread audio([&] { audioTime = timed([&] { runAudio(host, plan, kAudioPacing, verdict); }); });
    std::thread editor([&] {
        if (withEditor)
            editorTime = timed([&] { session.run(3, kLv2UiGestures); });
    });
    audio.join();
    editor.join();
    // What the audio thread sent after the UI's last gesture.
    if (withEditor)
        session.idle();
    std::printf("%s (LV2): %d audio runs in %.1f s, ", kind().name, kAudioCalls, audioTime);
    if (withEditor)
        std::printf("%d UI gestures in %.1f s\n", kLv2UiGestures, editorTime);
    else
        std::printf("no UI (no display)\n");
    EXPECT_TRUE(verdict.finite);
    EXPECT_TRUE(verdict.bounded);
    if (withEditor)
        expectWholeGestures(ui.heard);

    // What the UI wrote last lands on the next run, before the common state; then the final
    // program, from the panel's list where there is one.
    FreshInstance fresh(kind(), plan);
    host.takeWrites();
    bringToCommonState(host.dsp, kind());
    bringToCommonState(fresh.dsp, kind());
    if (withEditor)
    {
        session.choosePreset(finalProgram());
        host.takeWrites();
    }
    else
        setProgram(host.dsp, programValues());
    setProgram(fresh.dsp, programValues());
    EXPECT_EQ(controlValues(host.dsp, kind()), programValues());
    expectAlikeNext(host.dsp, fresh.dsp);

    if (withEditor)
    {
        host.notifyChanges();
        session.idle();
        // A piece shows its parameter's port or the reading's; the preset selector shows no port.
        const auto valueOf = [&](long tag) {
            if (tag == kind().reading)
                return host.dsp.control(static_cast<std::uint32_t>(kind().numParams));
            return tag >= 0 && tag < kind().numParams ? host.dsp.control(static_cast<std::uint32_t>(tag)) : 0.0f;
        };
        const int lit = &kind() == &kChorus ? chorusModeIndex(valueOf(kMode)) : -1;
        EXPECT_EQ(art.mismatches(window.capture(), kind(), panel_test::framesOf(kind(), valueOf, lit)), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, Lv2HostThreads, ::testing::ValuesIn(kCases), caseName);
