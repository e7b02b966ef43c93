// Every thread a host uses, at once, each running a bounded plan from a fixed seed: the audio
// thread processes host blocks of 1 to 4096 frames, plays automation between them and now and
// then suspends and resumes; the interface thread changes programs, sets and reads parameters
// (pseudo-parameters and bad indices too) and reads every text; the X thread drags knobs,
// clicks buttons, picks presets and closes and reopens the editor in a real window.
// ThreadSanitizer (the tsan preset) must find no race. Afterwards, one program change must
// leave the instance answering, sounding and looking like a fresh one on that program.
#include "PanelFixture.h"
#include "Signals.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <thread>

using namespace panel_test;
using testing_support::Instance;
using testing_support::kChorus;
using testing_support::kDistortion;
using testing_support::noise;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Ardour's rate.
constexpr float kSampleRate = 48000.0f;
constexpr int kLongestHostBlock = 4096;

constexpr int kAudioCalls = 2000;
constexpr int kInterfaceSteps = 2000;
constexpr int kEditorGestures = 40;

void pause(int microseconds) { std::this_thread::sleep_for(std::chrono::microseconds(microseconds)); }

template <class Work> double timed(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One processing call of the audio thread, with what the host does around it.
struct AudioCall
{
    int frames;
    bool replacing;
    int automated; // parameter set just before the call, or -1
    float value;
    bool suspendAfter; // a suspend and resume after the call, as around an export
};

// Mostly short calls, with a long one now and then.
std::vector<AudioCall> audioPlan(const PluginKind& kind, int calls, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> longCall(1, kLongestHostBlock), shortCall(1, 128);
    std::uniform_int_distribution<int> percent(0, 99), parameter(0, kind.numParams - 1);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    std::vector<AudioCall> plan;
    for (int i = 0; i < calls; ++i)
    {
        AudioCall call{percent(random) < 25 ? longCall(random) : shortCall(random), percent(random) < 70, -1, 0.0f,
                       percent(random) < 2};
        if (percent(random) < 30)
        {
            call.automated = parameter(random);
            call.value = value(random);
        }
        plan.push_back(call);
    }
    return plan;
}

// What the audio thread saw of the output: finite, and within the output clippers' +-1.
struct AudioVerdict
{
    bool finite = true;
    bool bounded = true;
};

// pacing: microseconds the engine waits for the next period after each call.
void runAudio(host::Plugin& fx, const std::vector<AudioCall>& plan, int pacing, AudioVerdict& verdict)
{
    const host::StereoBuffer input = noise(kLongestHostBlock, 1.0f, 2);
    host::StereoBuffer output(kLongestHostBlock);
    float* in[2] = {const_cast<float*>(input.channel[0].data()), const_cast<float*>(input.channel[1].data())};
    float* out[2] = {output.channel[0].data(), output.channel[1].data()};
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
        for (const auto& channel : output.channel)
            for (int j = 0; j < call.frames; ++j)
            {
                verdict.finite = verdict.finite && std::isfinite(channel[j]);
                verdict.bounded = verdict.bounded && std::fabs(channel[j]) <= 1.0f;
            }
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
        {
            fx.dispatch(effBeginSetProgram);
            fx.setProgram(program(random));
            fx.dispatch(effEndSetProgram);
        }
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

// The host's X thread: the editor opened in the window (and then asked for its rectangle, as
// Ardour does), idled about every millisecond between gestures and every few during them, closed
// and opened again now and then.
class EditorSession
{
public:
    EditorSession(host::Plugin& fx, host::EditorWindow& window, const PluginKind& kind)
        : fx(fx), window(window), kind(kind)
    {
    }

    void run(unsigned seed)
    {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> percent(0, 99), knob(0, 2), modeButton(0, 3), entry(0, 9);
        std::uniform_int_distribution<int> offset(-40, 40);
        ASSERT_TRUE(open());
        for (int gesture = 0; gesture < kEditorGestures; ++gesture)
        {
            const int what = percent(random);
            if (what < 50)
                drag(pieceOf(kind, ControlKind::knob, knob(random)), offset(random), offset(random));
            else if (what < 65)
                click(pieceOf(kind, ControlKind::onOffButton, kind.onOff));
            else if (what < 80 && &kind == &kChorus)
                click(pieceOf(kind, ControlKind::modeButton, modeButton(random)));
            else
                choosePreset(entry(random));
            for (int i = 0; i < 5; ++i)
            {
                window.idle();
                pause(1000);
            }
            if (gesture % 10 == 9)
            {
                window.close();
                window.idle();
                ASSERT_TRUE(open());
            }
        }
        window.idle();
    }

private:
    bool open()
    {
        ERect* rect = nullptr;
        return window.open() == 1 && fx.dispatch(effEditGetRect, 0, 0, &rect) == 1 && rect;
    }
    // From the knob's right edge around toward the given offset from its centre.
    void drag(const Piece& piece, int dx, int dy)
    {
        const Point centre = centreOf(piece);
        window.moveTo(centre.x + 20, centre.y);
        window.press();
        window.moveTo(centre.x + dx, centre.y + dy);
        window.release();
    }
    void click(const Piece& piece)
    {
        const Point at = centreOf(piece);
        window.click(at.x, at.y);
    }
    void choosePreset(int entry)
    {
        click(selectorOf(kind));
        const Point at = presetEntryOf(kind, entry);
        window.moveTo(at.x, at.y);
        window.press();
        window.release();
    }

    host::Plugin& fx;
    host::EditorWindow& window;
    const PluginKind& kind;
};

// The editor's gestures reached the host: automation, and every begin of an edit closed by an
// end of the same parameter before another begins.
void expectWholeGestures(const host::Host& host)
{
    int held = -1;
    int automated = 0;
    for (const host::Host::Call& call : host.calls())
        if (call.opcode == audioMasterBeginEdit)
        {
            EXPECT_EQ(held, -1) << "edit of " << call.index << " begun inside one of " << held;
            held = call.index;
        }
        else if (call.opcode == audioMasterEndEdit)
        {
            EXPECT_EQ(held, call.index) << "end of an edit of " << call.index;
            held = -1;
        }
        else if (call.opcode == audioMasterAutomate)
            ++automated;
    EXPECT_EQ(held, -1);
    EXPECT_GT(automated, 0);
}

void changeProgram(host::Plugin& fx, int program)
{
    fx.dispatch(effBeginSetProgram);
    fx.setProgram(program);
    fx.dispatch(effEndSetProgram);
}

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
    const std::size_t frames = static_cast<std::size_t>(kSampleRate / 10);
    host::StereoBuffer nan(frames, kNaN), out(frames);
    host::render(fx, nan, out, 64);
    changeProgram(fx, program);
}

// The next blocks: half a second of noise in host calls that do not fall on the chains' blocks.
host::StereoBuffer nextBlocks(host::Plugin& fx)
{
    const host::StereoBuffer input = noise(static_cast<std::size_t>(kSampleRate / 2), 1.0f, 11);
    host::StereoBuffer output(input.frames());
    host::render(fx, input, output, 333);
    return output;
}

bool allFinite(const host::StereoBuffer& buffer)
{
    for (const auto& channel : buffer.channel)
        for (float s : channel)
            if (!std::isfinite(s))
                return false;
    return true;
}

// A fresh instance that has run as many host calls of the same lengths as the plan's, on
// silence, so that its denormal offset stands where the stressed one's does.
struct FreshInstance
{
    Instance instance;

    FreshInstance(const PluginKind& kind, const std::vector<AudioCall>& plan) : instance(kind, kSampleRate)
    {
        host::StereoBuffer silence(kLongestHostBlock), out(kLongestHostBlock);
        float* in[2] = {silence.channel[0].data(), silence.channel[1].data()};
        float* o[2] = {out.channel[0].data(), out.channel[1].data()};
        for (const AudioCall& call : plan)
            instance->processReplacing(in, o, call.frames);
    }
};

struct StressCase
{
    const PluginKind* kind;
    int finalProgram;
};

const StressCase kCases[] = {{&kDistortion, 3}, {&kChorus, 5}};

std::string caseName(const ::testing::TestParamInfo<StressCase>& info) { return info.param.kind->name; }
void PrintTo(const StressCase& c, std::ostream* out) { *out << c.kind->name << ", program " << c.finalProgram; }

class HostThreads : public ::testing::TestWithParam<StressCase>
{
protected:
    const PluginKind& kind() const { return *GetParam().kind; }
    int finalProgram() const { return GetParam().finalProgram; }

    void bringToCommonState(host::Plugin& fx, host::Plugin& fresh)
    {
        for (host::Plugin* instance : {&fx, &fresh})
            ::bringToCommonState(*instance, kind(), finalProgram());
    }
    void expectAlikeNext(host::Plugin& fx, host::Plugin& fresh)
    {
        const host::StereoBuffer heard = nextBlocks(fx);
        const host::StereoBuffer expected = nextBlocks(fresh);
        EXPECT_TRUE(allFinite(heard));
        EXPECT_EQ(heard.channel[0], expected.channel[0]);
        EXPECT_EQ(heard.channel[1], expected.channel[1]);
    }
};
} // namespace

// The sequence the stress test compares through: an instance with a past of automation, program
// changes and suspends must render like one that only ran as many host calls of the same
// lengths on silence once both went through it, and not before.
TEST_P(HostThreads, theCommonStateLeavesNothingOfThePast)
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

TEST_P(HostThreads, allAtOnceLeaveNoTraceOnceTheyStop)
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
    std::thread audio([&] { audioTime = timed([&] { runAudio(*fx.plugin, plan, 1500, verdict); }); });
    std::thread interface([&] { interfaceTime = timed([&] { runInterface(*fx.plugin, kind(), 2); }); });
    std::thread editor([&] {
        if (withEditor)
            editorTime = timed([&] { EditorSession(*fx.plugin, window, kind()).run(3); });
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
        expectWholeGestures(fx.host);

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
