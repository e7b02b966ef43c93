// Every thread a CLAP host uses, at once, as the VST 2 rows run them (HostThreadsTest.cpp): the
// audio thread processes host blocks of 1 to 4096 frames, some in place, with automation as
// events inside them and a reset now and then; the main thread runs the GUI in a real window from
// the host's timer and X connection watch, drags knobs, clicks buttons and picks presets, reads
// every value and text, saves the state and loads saved ones, as a host's own preset list does.
// The host's thread-check names both threads, so a call on the wrong one would be refused.
// ThreadSanitizer (the tsan preset) must find no race. Afterwards the panel's gestures reached
// the host whole, and a program chosen in the panel's list reaches the effect and shows.
#include "ClapGuiHost.h"
#include "HostThreads.h"

#include <cstdio>

using namespace host_threads;
using clap_testing::GuiHost;

namespace
{
const clap_testing::Edition& editionOf(const PluginKind& kind)
{
    return clap_testing::kEditions[&kind == &testing_support::kDistortion ? 0 : 1];
}

// The audio thread: each call's automation as an event in its middle, the calls that are not
// replacing of a VST 2 host done in place, a reset where a VST 2 host suspends and resumes.
void runAudio(clap_host::Instance& instance, const PluginKind& kind, const std::vector<AudioCall>& plan, int pacing,
              AudioVerdict& verdict, clap_host::EventList& sent)
{
    instance.host().audioThread = std::this_thread::get_id();
    const clap::Plugin* plugin = instance.record();
    ASSERT_TRUE(plugin->startProcessing(plugin));
    const host::StereoBuffer input = testing_support::noise(kLongestHostBlock, 1.0f, 2);
    host::StereoBuffer output(kLongestHostBlock);
    clap_host::EventList in;
    for (const AudioCall& call : plan)
    {
        in.clear();
        if (call.automated >= 0)
        {
            const auto id = static_cast<clap::Id>(call.automated);
            const ParameterInfo& parameter = kind.description.parameters[id];
            const double value = parameter.steps ? std::floor(call.value * parameter.numSteps * 0.999)
                                 : id == static_cast<clap::Id>(kind.onOff) ? std::round(call.value)
                                                                           : call.value;
            in.paramValue(static_cast<std::uint32_t>(call.frames / 2), id, value);
        }
        if (call.replacing)
            instance.process(input.at(0).channels, output.at(0).channels, static_cast<std::uint32_t>(call.frames), in,
                             sent);
        else
        {
            for (int c = 0; c < 2; ++c)
                std::copy(input.channel[c].begin(), input.channel[c].begin() + call.frames, output.channel[c].begin());
            instance.process(output.at(0).channels, output.at(0).channels, static_cast<std::uint32_t>(call.frames), in,
                             sent);
        }
        verdict.judge(output, call.frames);
        if (call.suspendAfter)
            plugin->reset(plugin);
        pause(pacing);
    }
    plugin->stopProcessing(plugin);
}

// Each program's values as a state, saved by an instance of their own.
std::vector<std::vector<std::uint8_t>> programStates(const clap_testing::Edition& edition)
{
    std::vector<std::vector<std::uint8_t>> states;
    for (int program = 0; program < kNumPrograms; ++program)
    {
        clap_host::Host host;
        clap_host::Instance instance(clap_testing::library(edition), host);
        clap_host::EventList in, out;
        const std::vector<double> values = clap_testing::programValues(edition.kind->description, program);
        for (clap::Id id = 0; id < values.size(); ++id)
            in.paramValue(0, id, values[id]);
        instance.extension<clap::PluginParams>(clap::kExtParams)->flush(instance.record(), in.input(), out.output());
        states.push_back(instance.save());
    }
    return states;
}

// The main thread: the GUI's session, with the host's own reads and its preset list between
// the gestures.
class ClapEditorSession : public EditorSession
{
public:
    ClapEditorSession(GuiHost& gui, host::EditorWindow& window, const PluginKind& kind)
        : EditorSession(window, kind), gui(gui), states(programStates(editionOf(kind)))
    {
    }

    void idle() override
    {
        EditorSession::idle();
        clap_host::Instance& instance = gui.instance();
        for (clap::Id id = 0; id < static_cast<clap::Id>(kind.numParams); ++id)
            instance.text(id, instance.value(id));
        EXPECT_FALSE(instance.save().empty());
    }

protected:
    bool hostChoosesPreset(int entry) override
    {
        EXPECT_TRUE(gui.instance().load(states[static_cast<std::size_t>(entry)]));
        return true;
    }

private:
    GuiHost& gui;
    const std::vector<std::vector<std::uint8_t>> states;
};

class ClapHostThreads : public StressTest
{
};
} // namespace

TEST_P(ClapHostThreads, AllAtOnceLeaveTheGesturesWholeAndThePanelOnTheProgramChosen)
{
    clap_host::HostOffer offer;
    offer.threadCheck = true;
    GuiHost gui(editionOf(kind()), offer);
    ASSERT_TRUE(gui.instance().isOpen());
    gui.deliversFlushes = false;
    const PanelDescription& panel = kind().description.panel;
    host::EditorWindow window(gui, panel.width, panel.height);
    const bool withEditor = window.isAvailable();
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
    {
        ASSERT_TRUE(withEditor) << "no window on display " << display;
    }
    ClapEditorSession session(gui, window, kind());

    const std::vector<AudioCall> plan = audioPlan(kind(), kAudioCalls, 1);
    AudioVerdict verdict;
    clap_host::EventList sent;
    double audioTime = 0.0, editorTime = 0.0;
    // The instance was made and activated on this thread, the host's main thread.
    std::thread audio(
        [&] { audioTime = timed([&] { runAudio(gui.instance(), kind(), plan, kAudioPacing, verdict, sent); }); });
    if (withEditor)
        editorTime = timed([&] { session.run(3, kLv2UiGestures); });
    audio.join();
    std::printf("%s (CLAP): %d audio calls in %.1f s, ", kind().name, kAudioCalls, audioTime);
    if (withEditor)
        std::printf("%d GUI gestures in %.1f s\n", kLv2UiGestures, editorTime);
    else
        std::printf("no GUI (no display)\n");
    EXPECT_TRUE(verdict.finite);
    EXPECT_TRUE(verdict.bounded);
    if (!withEditor)
        return;

    // The last gestures' events came with blocks after the GUI's last idle, or come with the next.
    host::StereoBuffer silence(64), out(64);
    clap_host::EventList none;
    gui.instance().host().audioThread = std::this_thread::get_id();
    const auto block = [&] {
        ASSERT_TRUE(gui.instance().startProcessing());
        gui.instance().process(silence.at(0).channels, out.at(0).channels, 64, none, sent);
        gui.instance().stopProcessing();
    };
    block();
    expectWholeGestures(clap_testing::editCallsIn(sent, kind().description));

    session.choosePreset(finalProgram());
    block();
    session.idle();
    EXPECT_EQ(clap_testing::valuesOf(gui.instance(), kind()),
              clap_testing::programValues(kind().description, finalProgram()));
    testing_support::Instance vst(kind());
    vst->setProgram(finalProgram());
    panel_test::Artwork art(kind());
    // The reading shows what the blocks left it at: whichever of its frames that is.
    const panel_test::Piece& meter = panel_test::pieceOf(kind(), ControlKind::display, kind().reading);
    int fewest = std::numeric_limits<int>::max();
    for (int frame = 0; frame < meter.frames; ++frame)
    {
        const auto valueOf = [&](long tag) {
            if (tag == kind().reading)
                return static_cast<float>(frame) / static_cast<float>(meter.frames - 1);
            return tag >= 0 && tag < kind().numParams ? vst->getParameter(static_cast<VstInt32>(tag)) : 0.0f;
        };
        const int lit = &kind() == &testing_support::kChorus ? chorusModeIndex(valueOf(kMode)) : -1;
        fewest = std::min(fewest, art.mismatches(window.capture(), kind(), panel_test::framesOf(kind(), valueOf, lit)));
    }
    EXPECT_EQ(fewest, 0);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ClapHostThreads, ::testing::ValuesIn(kCases), caseName);
