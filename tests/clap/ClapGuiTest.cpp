// The CLAP GUI in a real X11 window, as a host embeds it, held to the VST 2 editor in a window
// beside it: the same look at the scale set, the same pointer events giving the same values and
// gestures as the VST 2 editor's automation and edits, host changes shown as the VST 2 editor
// shows them. The program runs again with the panels at 2x, from the desktop and from the host
// (PanelFixture.h says how); pointer positions are given in panel pixels.
#include "BesideVstEditor.h"
#include "ClapGuiHost.h"
#include "OpenFiles.h"
#include "PanelScale.h"
#include "Signals.h"

#include <limits>

#include <sys/stat.h>

using namespace clap_testing;
using panel_test::EditCall;
using panel_test::hostFactor;
using panel_test::Piece;
using panel_test::pieceOf;

namespace
{
// The VST 2 editor and the CLAP GUI of one plug-in.
class ClapGuiTest : public panel_test::BesideVstEditorTest<const Edition*>
{
protected:
    ClapGuiTest() : BesideVstEditorTest("clap") {}

    void SetUp() override
    {
        gui.factor = hostFactor();
        BesideVstEditorTest::SetUp();
    }

    // The CLAP GUI of the host given opened, then what happens, then what its window shows; in a
    // window of the VST 2 editor's size unless told.
    template <class Session>
    host::Picture inClapGui(Session session, GuiHost& host, int windowWidth = 0, int windowHeight = 0)
    {
        return inWindowOf(host, session, windowWidth, windowHeight);
    }
    template <class Session> host::Picture inClapGui(Session session) { return inClapGui(session, gui); }

    GuiHost gui{*GetParam()};
};
} // namespace

// Embedded in the host's window at the panel's own size, run from the host's timer and its watch
// of the X connection, and looking as the VST 2 editor does.
TEST_P(ClapGuiTest, OpensAsTheVstEditorLooksAtItsFixedSizeFromTheHostsTimerAndFd)
{
    const host::Picture expected = inVstEditor([](host::EditorWindow&) {});
    unsigned children = 0;
    std::pair<int, int> shown;
    std::size_t timers = 0, fds = 0;
    const host::Picture actual = inClapGui([&](host::EditorWindow& window) {
        children = window.childWindows();
        shown = window.editorSize();
        timers = gui.host().timers.size();
        fds = gui.host().fds.size();
    });
    EXPECT_TRUE(same(expected, actual, "opened"));
    EXPECT_EQ(artworkMismatches(actual, scale), 0);
    EXPECT_EQ(std::make_pair(gui.width, gui.height),
              std::make_pair(static_cast<std::uint32_t>(panel().width * scale),
                             static_cast<std::uint32_t>(panel().height * scale)));
    EXPECT_EQ(shown, std::make_pair(panel().width * scale, panel().height * scale));
    EXPECT_EQ(children, 1u);
    EXPECT_EQ(timers, 1u);
    EXPECT_EQ(fds, 1u);
    // Fixed size: it cannot be resized and takes only its own size.
    EXPECT_FALSE(gui.gui()->canResize(gui.plugin()));
    EXPECT_EQ(gui.host().timers.size(), 0u);
    EXPECT_EQ(gui.host().fds.size(), 0u);
}

// set_scale decides by the editors' one rule (1 to 3 in quarters); a factor no window has is
// refused and leaves the desktop's. At 1 and 2 the panel is the committed artwork's.
TEST_P(ClapGuiTest, TheHostsScaleGivesThePanelAtTheNearestQuarterFromOneToThree)
{
    struct Case
    {
        double factor;
        double scale; // 0: refused, the desktop's
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {{1.0, 1.0}, {1.25, 1.25}, {1.5, 1.5},  {1.75, 1.75}, {2.0, 2.0},
                          {2.5, 2.5}, {3.0, 3.0},   {10.0, 3.0}, {1e300, 3.0}, {1.1, 1.0},
                          {0.5, 1.0}, {-2.0, 0.0},  {0.0, 0.0},  {nan, 0.0},   {HUGE_VAL, 0.0}};
    for (const Case& c : cases)
    {
        const double expected = c.scale != 0.0 ? c.scale : panel_test::desktopScale();
        const auto panelAt =
            std::make_pair(scaledLength(panel().width, expected), scaledLength(panel().height, expected));
        GuiHost scaled(*GetParam());
        scaled.factor = c.factor;
        std::pair<int, int> shown;
        const host::Picture picture = inClapGui([&](host::EditorWindow& window) { shown = window.editorSize(); },
                                                scaled, panel().width * 3, panel().height * 3);
        SCOPED_TRACE(::testing::Message() << "factor " << c.factor);
        EXPECT_EQ(scaled.scaleTaken, c.scale != 0.0);
        EXPECT_EQ(std::make_pair(static_cast<int>(scaled.width), static_cast<int>(scaled.height)), panelAt);
        EXPECT_EQ(shown, panelAt);
        if (expected == 1.0 || expected == 2.0)
        {
            EXPECT_EQ(artworkMismatches(picture, static_cast<int>(expected)), 0);
        }
    }

    // A new scale while shown asks the host for the new size, and is shown once it agrees.
    GuiHost host(*GetParam());
    host.factor = 1.0;
    std::pair<int, int> shown;
    bool watched = false;
    inClapGui(
        [&](host::EditorWindow& window) {
            EXPECT_TRUE(host.gui()->setScale(host.plugin(), 2.5));
            window.idle();
            shown = window.editorSize();
            // The panel shown anew has a connection of its own, which the host now watches.
            struct stat info = {};
            watched = host.host().fds.size() == 1 && fstat(host.host().fds[0], &info) == 0 && S_ISSOCK(info.st_mode);
        },
        host, panel().width * 3, panel().height * 3);
    const auto panelAt = std::make_pair(scaledLength(panel().width, 2.5), scaledLength(panel().height, 2.5));
    ASSERT_EQ(host.host().resizeRequests.size(), 1u);
    EXPECT_EQ(host.host().resizeRequests[0],
              std::make_pair(static_cast<std::uint32_t>(panelAt.first), static_cast<std::uint32_t>(panelAt.second)));
    EXPECT_EQ(shown, panelAt);
    EXPECT_TRUE(watched);
}

// The same pointer events send the host what the VST 2 editor automates, bracketed by gestures,
// and the effect takes the values: with the next block while processing, by flush otherwise.
TEST_P(ClapGuiTest, PointerEditsSendTheValuesTheVstEditorAutomatesBetweenGestures)
{
    const host::Picture expected = inVstEditor(edits(scale));
    const host::Picture actual = inClapGui(edits(scale));
    const std::vector<EditCall> vstEdits = panel_test::editCallsOf(vst.host);
    ASSERT_GE(vstEdits.size(), 6u);
    EXPECT_EQ(gui.heard(), vstEdits);
    EXPECT_TRUE(same(expected, actual, "edited"));
    EXPECT_GT(gui.processCalls, 0);
    for (int i = 0; i < kind().numParams; ++i)
        EXPECT_EQ(effectValueOf(kind().description, static_cast<clap::Id>(i), gui.instance().value(i)),
                  vst->getParameter(i))
            << i;

    GuiHost idle(*GetParam(), {}, false);
    idle.factor = hostFactor();
    inClapGui(edits(scale), idle);
    EXPECT_EQ(idle.heard(), vstEdits);
    EXPECT_GT(idle.flushCalls, 0);
    EXPECT_EQ(idle.processCalls, 0);
}

// Host changes show on the next timer tick as the VST 2 editor shows the same values; the
// reading lights the meter or LED.
TEST_P(ClapGuiTest, HostChangesShowOnTheNextTickAsTheVstEditorShowsThem)
{
    const double values[] = {0.9f, 0.05f, 0.6f};
    const int onOff = kind().onOff;
    const bool chorus = &kind() == &testing_support::kChorus;
    const host::Picture expected = inVstEditor([&](host::EditorWindow& window) {
        for (int i = 0; i < 3; ++i)
            vst->setParameter(i, static_cast<float>(values[i]));
        vst->setParameter(onOff, 0.0f);
        if (chorus)
            vst->setParameter(3, kChorusModes[2].value);
        window.idle();
    });
    // Sent by flush: no block runs, so the reading stays where the VST 2 editor's is.
    GuiHost idle(*GetParam(), {}, false);
    idle.factor = hostFactor();
    bool redrawn = false;
    const host::Picture actual = inClapGui(
        [&](host::EditorWindow& window) {
            const host::Picture before = window.capture();
            std::vector<clap_host::EventList::Value> changes;
            for (clap::Id i = 0; i < 3; ++i)
                changes.push_back({10 * i, i, values[i]});
            changes.push_back({40, static_cast<clap::Id>(onOff), 0.0});
            if (chorus)
                changes.push_back({50, 3, 2.0});
            idle.send(changes);
            window.idle();
            redrawn = before.pixels != window.capture().pixels;
        },
        idle);
    EXPECT_TRUE(redrawn);
    EXPECT_TRUE(same(expected, actual, "host-changes"));

    // A loud block lights the reading.
    const Piece& display = pieceOf(kind(), ControlKind::display, kind().reading);
    host::Picture dark, lit;
    inClapGui([&](host::EditorWindow& window) {
        dark = panel_test::pieceIn(window.capture(), display, scale);
        const host::StereoBuffer loud = testing_support::noise(8192, 1.0f, 3);
        host::StereoBuffer out(8192);
        clap_host::EventList none, sent;
        gui.instance().process(loud.at(0).channels, out.at(0).channels, 8192, none, sent);
        window.idle();
        lit = panel_test::pieceIn(window.capture(), display, scale);
    });
    EXPECT_NE(dark.pixels, lit.pixels);
}

// The panel's preset list sends every value of the program and has the host read the values
// again; the effect takes the program as the VST 2 plug-in does, name included.
TEST_P(ClapGuiTest, ThePresetListSendsEveryValueOfTheProgramAndAsksTheHostToRescan)
{
    // Taken by flush: no block runs, so the reading stays where the VST 2 editor's is.
    GuiHost idle(*GetParam(), {}, false);
    idle.factor = hostFactor();
    const host::Picture expected = inVstEditor([&](host::EditorWindow& window) { choose(window, 6); });
    const host::Picture actual = inClapGui([&](host::EditorWindow& window) { choose(window, 6); }, idle);
    ASSERT_EQ(vst->program(), 6);
    std::vector<EditCall> written;
    for (int i = 0; i < kind().numParams; ++i)
        written.push_back({audioMasterAutomate, i, vst->getParameter(i)});
    EXPECT_EQ(idle.heard(), written);
    EXPECT_GE(idle.host().rescans.load(), 1);
    EXPECT_TRUE(idle.host().lastRescanFlags & clap::kParamRescanValues);
    EXPECT_EQ(valuesOf(idle.instance(), kind()), programValues(kind().description, 6));
    EXPECT_TRUE(same(expected, actual, "preset-list"));

    // A state the host loads shows at once, program and name included.
    testing_support::Instance other(kind());
    clap_host::Host sourceHost;
    clap_host::Instance source(library(*GetParam()), sourceHost);
    clap_host::EventList in, out;
    const std::vector<double> program2 = programValues(kind().description, 2);
    for (clap::Id i = 0; i < program2.size(); ++i)
        in.paramValue(0, i, program2[i]);
    source.extension<clap::PluginParams>(clap::kExtParams)->flush(source.record(), in.input(), out.output());
    const std::vector<std::uint8_t> state = source.save();
    const host::Picture loaded = inVstEditor([&](host::EditorWindow& window) {
        vst->setProgram(0);
        for (int i = 0; i < kind().numParams; ++i)
            vst->setParameter(i, static_cast<float>(effectValueOf(kind().description, static_cast<clap::Id>(i),
                                                                  program2[static_cast<std::size_t>(i)])));
        window.idle();
    });
    const host::Picture followed = inClapGui(
        [&](host::EditorWindow& window) {
            EXPECT_TRUE(idle.instance().load(state));
            window.idle();
        },
        idle);
    EXPECT_TRUE(same(loaded, followed, "state"));
}

// No GUI without the host's timer or X connection watch, floating, in another window system, or
// in a parent that is no window.
TEST_P(ClapGuiTest, IsRefusedWhereTheHostCannotRunItOrGivesNoWindow)
{
    for (int missing = 0; missing < 2; ++missing)
    {
        clap_host::HostOffer offer;
        (missing == 0 ? offer.timers : offer.fds) = false;
        GuiHost host(*GetParam(), offer);
        EXPECT_TRUE(host.gui()->isApiSupported(host.plugin(), clap::kWindowApiX11, false));
        EXPECT_FALSE(host.gui()->create(host.plugin(), clap::kWindowApiX11, false)) << missing;
    }
    const clap::PluginGui* api = gui.gui();
    const clap::Plugin* plugin = gui.plugin();
    EXPECT_FALSE(api->isApiSupported(plugin, clap::kWindowApiX11, true));
    EXPECT_FALSE(api->isApiSupported(plugin, clap::kWindowApiWayland, false));
    EXPECT_FALSE(api->isApiSupported(plugin, nullptr, false));
    const char* preferred = nullptr;
    bool floating = true;
    ASSERT_TRUE(api->getPreferredApi(plugin, &preferred, &floating));
    EXPECT_STREQ(preferred, clap::kWindowApiX11);
    EXPECT_FALSE(floating);
    EXPECT_FALSE(api->create(plugin, clap::kWindowApiX11, true));
    EXPECT_FALSE(api->create(plugin, clap::kWindowApiCocoa, false));
    std::uint32_t w = 0, h = 0;
    EXPECT_FALSE(api->getSize(plugin, &w, &h));
    EXPECT_FALSE(api->setScale(plugin, 2.0));
    clap::Window window{};
    window.api = clap::kWindowApiX11;
    window.x11 = 0x7fffff0;
    EXPECT_FALSE(api->setParent(plugin, &window));

    ASSERT_TRUE(api->create(plugin, clap::kWindowApiX11, false));
    EXPECT_FALSE(api->create(plugin, clap::kWindowApiX11, false));
    EXPECT_FALSE(api->setParent(plugin, nullptr));
    EXPECT_FALSE(api->setParent(plugin, &window));
    window.api = clap::kWindowApiWin32;
    EXPECT_FALSE(api->setParent(plugin, &window));
    EXPECT_FALSE(api->setTransient(plugin, &window));
    EXPECT_FALSE(api->getSize(plugin, nullptr, &h));
    ASSERT_TRUE(api->getSize(plugin, &w, &h));
    EXPECT_TRUE(api->setSize(plugin, w, h));
    EXPECT_FALSE(api->setSize(plugin, w + 1, h));
    EXPECT_EQ(gui.host().timers.size(), 0u);
    api->destroy(plugin);
    api->destroy(plugin);
}

TEST_P(ClapGuiTest, FiveHundredOpensAndClosesLeaveNoFilesWindowsTimersOrWatches)
{
    inClapGui([&](host::EditorWindow& window) {
        window.close();
        const int files = openFileCount();
        ASSERT_NO_FATAL_FAILURE(panel_test::openAndClose(window, 500));
        window.sync();
        EXPECT_EQ(openFileCount(), files);
        EXPECT_EQ(window.childWindows(), 0u);
        EXPECT_EQ(gui.host().timers.size(), 0u);
        EXPECT_EQ(gui.host().fds.size(), 0u);
        window.open();
    });
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ClapGuiTest, ::testing::Values(&kEditions[0], &kEditions[1]), editionName);
