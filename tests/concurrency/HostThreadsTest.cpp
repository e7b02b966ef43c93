// Every thread a host uses, at once, each running a bounded plan from a fixed seed: the audio
// thread processes host blocks of 1 to 4096 frames, plays automation between them and now and
// then suspends and resumes; the interface thread changes programs, sets and reads parameters
// (pseudo-parameters and bad indices too) and reads every text; the X thread drags knobs,
// clicks buttons, picks presets and closes and reopens the editor in a real window.
// ThreadSanitizer (the tsan preset) must find no race. Afterwards, one program change must
// leave the instance answering, sounding and looking like a fresh one on that program.
#include "HostThreads.h"

#include <cstdio>

using namespace host_threads;
using namespace panel_test;
using testing_support::Instance;
using testing_support::noise;

namespace
{
constexpr int kInterfaceSteps = 2000;

void changeProgram(host::Plugin& fx, int program)
{
    fx.dispatch(effBeginSetProgram);
    fx.setProgram(program);
    fx.dispatch(effEndSetProgram);
}

// pacing: microseconds the engine waits for the next period after each call.
void runAudio(host::Plugin& fx, const std::vector<AudioCall>& plan, int pacing, AudioVerdict& verdict)
{
    const host::StereoBuffer input = noise(kLongestHostBlock, 1.0f, 2);
    host::StereoBuffer output(kLongestHostBlock);
    host::ChannelPointers in = input.at(0), out = output.at(0);
    for (const AudioCall& call : plan)
    {
        if (call.automated >= 0)
            fx.setParameter(call.automated, call.value);
        if (call.replacing)
            fx.processReplacing(in, out, call.frames);
        else
        {
            for (auto& channel : output.channel)
                std::fill(channel.begin(), channel.begin() + call.frames, 0.0f);
            fx.process(in, out, call.frames);
        }
        verdict.judge(output, call.frames);
        if (call.suspendAfter)
        {
            fx.suspend();
            fx.resume();
        }
        pause(pacing);
    }
}

// The host's interface thread: its generic parameter view, its program list and menu with
// renaming, and a host that also reaches past the parameters (the dump request aside: it writes
// a file).
void runInterface(host::Plugin& fx, const PluginKind& kind, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> percent(0, 99), program(0, fx.effect()->numPrograms - 1);
    std::uniform_int_distribution<int> anyIndex(-1, kind.refresh + 1);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    for (int step = 0; step < kInterfaceSteps; ++step)
    {
        const int what = percent(random);
        if (what < 10)
            changeProgram(fx, program(random));
        else if (what < 40)
        {
            const int index = anyIndex(random);
            if (index != kind.dump)
                fx.setParameter(index, value(random));
        }
        else if (what < 45)
        {
            // The user renames the program in the host's list while the editor may be filling its own.
            char name[kVstMaxProgNameLen] = {};
            std::snprintf(name, sizeof(name), "%.14s %d", what % 2 ? "verse" : "a longer chorus", step);
            fx.dispatch(effSetProgramName, 0, 0, name);
        }
        else
        {
            for (int i = 0; i < kind.numParams; ++i)
            {
                fx.getParameter(i);
                fx.parameterName(i);
                fx.parameterLabel(i);
                fx.parameterDisplay(i);
            }
            fx.getParameter(kind.reading);
            fx.getParameter(kind.program);
            fx.getParameter(kind.refresh);
            fx.program();
            fx.programName();
            char name[kVstMaxProgNameLen + 1] = {};
            fx.dispatch(effGetProgramNameIndexed, program(random), 0, name);
        }
        pause(1800);
    }
}

// The VST 2 host's X thread, which asks for the editor's rectangle after opening it, as Ardour
// does.
class VstEditorSession : public EditorSession
{
public:
    VstEditorSession(host::Plugin& fx, host::EditorWindow& window, const PluginKind& kind)
        : EditorSession(window, kind), fx(fx)
    {
    }

    bool open() override
    {
        ERect* rect = nullptr;
        return EditorSession::open() && fx.dispatch(effEditGetRect, 0, 0, &rect) == 1 && rect;
    }

private:
    host::Plugin& fx;
};

// Brings an instance to a state that depends only on the program and on how many blocks it has
// run (the sign of the denormal offset alternates by block). Suspend and resume put the chorus's
// lines back to their first position. A tenth of a second of NaN with every parameter infinite
// then runs every state the chains keep into their recovery, which puts it back as constructed:
// the audio path's at once, the chorus's LFOs at every block, so that their delay targets fall to
// the shortest and each voice's delay smoother soon reads the NaN its own block writes. The
// program change sets the targets, which the smoothed values, not being finite, take at once.
// Letting the states converge on the same input instead is not enough: the chorus's LFO
// smoothers can stay a unit in the last place apart for good.
void bringToCommonState(host::Plugin& fx, const PluginKind& kind, int program)
{
    fx.suspend();
    fx.resume();
    for (int i = 0; i < kind.numParams; ++i)
        fx.setParameter(i, std::numeric_limits<float>::infinity());
    host::StereoBuffer nan(kNaNFrames, kNaN), out(kNaNFrames);
    host::render(fx, nan, out, kNaNHostBlock);
    changeProgram(fx, program);
}

// A fresh instance that has run as many host calls of the same lengths as the plan's, on
// silence, so that its denormal offset stands where the stressed one's does.
struct FreshInstance
{
    Instance instance;

    FreshInstance(const PluginKind& kind, const std::vector<AudioCall>& plan) : instance(kind, kSampleRate)
    {
        runPlanOnSilence(plan,
                         [this](float** in, float** out, int frames) { instance->processReplacing(in, out, frames); });
    }
};

class HostThreads : public StressTest
{
protected:
    void bringToCommonState(host::Plugin& fx, host::Plugin& fresh)
    {
        for (host::Plugin* instance : {&fx, &fresh})
            ::bringToCommonState(*instance, kind(), finalProgram());
    }
};
} // namespace

// The sequence the stress test compares through: an instance with a past of automation, program
// changes and suspends must render like one that only ran as many host calls of the same
// lengths on silence once both went through it, and not before.
TEST_P(HostThreads, TheCommonStateLeavesNothingOfThePast)
{
    const std::vector<AudioCall> plan = audioPlan(kind(), 300, 1);
    Instance fx(kind(), kSampleRate);
    AudioVerdict verdict;
    runAudio(*fx.plugin, plan, 0, verdict);
    for (int program = 0; program < fx.plugin->effect()->numPrograms; ++program)
        changeProgram(*fx.plugin, program);
    FreshInstance fresh(kind(), plan);
    for (host::Plugin* instance : {fx.plugin.get(), fresh.instance.plugin.get()})
        changeProgram(*instance, finalProgram());
    EXPECT_NE(nextBlocks(*fx.plugin).channel[0], nextBlocks(*fresh.instance.plugin).channel[0]);

    bringToCommonState(*fx.plugin, *fresh.instance.plugin);
    expectAlikeNext(*fx.plugin, *fresh.instance.plugin);
}

TEST_P(HostThreads, AllAtOnceLeaveNoTraceOnceTheyStop)
{
    Instance fx(kind(), kSampleRate);
    host::EditorWindow window(*fx.plugin);
    const bool withEditor = window.isAvailable();
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
    {
        ASSERT_TRUE(withEditor) << "no editor window on display " << display;
    }
    Artwork art(kind());

    const std::vector<AudioCall> plan = audioPlan(kind(), kAudioCalls, 1);
    AudioVerdict verdict;
    // Seconds each thread took, for the log.
    double audioTime = 0.0, interfaceTime = 0.0, editorTime = 0.0;
    std::thread audio([&] { audioTime = timed([&] { runAudio(*fx.plugin, plan, kAudioPacing, verdict); }); });
    std::thread interface([&] { interfaceTime = timed([&] { runInterface(*fx.plugin, kind(), 2); }); });
    std::thread editor([&] {
        if (withEditor)
            editorTime = timed([&] { VstEditorSession(*fx.plugin, window, kind()).run(3); });
    });
    audio.join();
    interface.join();
    editor.join();
    std::printf("%s: %d audio calls in %.1f s, %d interface steps in %.1f s, ", kind().name, kAudioCalls, audioTime,
                kInterfaceSteps, interfaceTime);
    if (withEditor)
        std::printf("%d editor gestures in %.1f s\n", kEditorGestures, editorTime);
    else
        std::printf("no editor (no display)\n");
    EXPECT_TRUE(verdict.finite);
    EXPECT_TRUE(verdict.bounded);
    if (withEditor)
        expectWholeGestures(fx.host.calls());

    FreshInstance fresh(kind(), plan);
    bringToCommonState(*fx.plugin, *fresh.instance.plugin);
    EXPECT_EQ(fx->program(), finalProgram());
    EXPECT_EQ(fx->getParameter(kind().program), static_cast<float>(finalProgram()));
    EXPECT_EQ(testing_support::parameterValues(*fx.plugin, kind()),
              testing_support::programValues(kind(), finalProgram()));
    if (withEditor)
    {
        window.idle();
        const std::vector<int> frames = framesFor(kind(), *fx.plugin, litModeButtonOf(kind(), *fx.plugin));
        EXPECT_EQ(art.mismatches(window.capture(), kind(), frames), 0);
    }
    expectAlikeNext(*fx.plugin, *fresh.instance.plugin);
}

INSTANTIATE_TEST_SUITE_P(BothPlugins, HostThreads, ::testing::ValuesIn(kCases), caseName);
