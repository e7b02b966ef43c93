// The LV2 UI in a real X11 window, as a host embeds it: instantiated with a parent window and
// idled, and held to the VST 2 editor in a window beside it: the same pointer events give the
// same port writes and gestures as the VST 2 editor's automation and edits, and the same state
// shows the same pixels. The program runs again with the panels at 2x, from the desktop and from
// the host (PanelFixture.h says how); pointer positions are given in panel pixels.
#include "BesideVstEditor.h"
#include "OpenFiles.h"
#include "PanelScale.h"
#include "UiHost.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

using namespace testing_support;
using lv2_testing::Heard;
using lv2_testing::ScaleOffer;
using lv2_testing::UiHost;
using panel_test::hostFactor;
using panel_test::Piece;
using panel_test::pieceIn;
using panel_test::pieceOf;

namespace
{
// The VST 2 editor and the LV2 UI of one plug-in.
class Lv2UiTest : public panel_test::BesideVstEditorTest<const PluginKind*>
{
protected:
    Lv2UiTest() : BesideVstEditorTest("lv2") {}

    void SetUp() override
    {
        ui.scale.factor = hostFactor();
        BesideVstEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NE(ui.entry(), nullptr);
    }

    // The LV2 UI of the UiHost given opened, then what happens, then what its window shows; in a
    // host window of the size given (by default the VST 2 editor's).
    template <class Session>
    host::Picture inLv2Ui(Session session, UiHost& host, int windowWidth = 0, int windowHeight = 0)
    {
        return inWindowOf(host, session, windowWidth, windowHeight);
    }
    template <class Session> host::Picture inLv2Ui(Session session) { return inLv2Ui(session, ui); }

    UiHost ui{*GetParam()};
};
} // namespace

TEST_P(Lv2UiTest, OpensAsTheVstEditorLooksAtItsFixedSizeAndWithTheHostsWindowAsParent)
{
    const host::Picture expected = inVstEditor([](host::EditorWindow&) {});
    unsigned children = 0;
    std::pair<int, int> shown;
    const host::Picture actual = inLv2Ui([&](host::EditorWindow& window) {
        children = window.childWindows();
        shown = window.editorSize();
    });
    EXPECT_TRUE(same(expected, actual, "opened"));
    EXPECT_EQ(artworkMismatches(actual, scale), 0);
    // The panel's own size, without the margin the VST 2 editor's rectangle adds for its hosts.
    EXPECT_EQ(ui.requestedWidth, panel().width * scale);
    EXPECT_EQ(ui.requestedHeight, panel().height * scale);
    EXPECT_EQ(shown, std::make_pair(panel().width * scale, panel().height * scale));
    EXPECT_NE(ui.widget, nullptr);
    EXPECT_EQ(children, 1u);
}

// The host's ui:scaleFactor decides when it gives one as the option says (a float for the
// instance, with the map that names it), by the scale rule; anything else leaves the desktop's.
// The panel at 1 and 2 is then drawn from the artwork of that scale.
TEST_P(Lv2UiTest, TheHostsScaleFactorOptionGivesThePanelAtTheNearestQuarterFromOneToThree)
{
    struct Case
    {
        ScaleOffer offer;
        double scale; // 0: the desktop's
    };
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{1.0f}, 1.0},
        {{1.25f}, 1.25},
        {{1.5f}, 1.5},
        {{1.75f}, 1.75},
        {{2.0f}, 2.0},
        {{2.5f}, 2.5},
        {{3.0f}, 3.0},
        {{10.0f}, 3.0},
        {{1.1f}, 1.0},
        {{0.5f}, 1.0},
        {{0.0f}, 0.0},
        {{}, 0.0},
        {{-2.0f}, 0.0},
        {{kNaN}, 0.0},
        {{std::numeric_limits<float>::infinity()}, 0.0},
        {{2.0f, LV2_ATOM__Double}, 0.0},
        {{2.0f, LV2_ATOM__Float, LV2_OPTIONS_PORT}, 0.0},
        {{2.0f, LV2_ATOM__Float, LV2_OPTIONS_INSTANCE, false}, 0.0},
    };
    for (const Case& c : cases)
    {
        const double expected = c.scale != 0.0 ? c.scale : panel_test::desktopScale();
        const auto panelAt =
            std::make_pair(scaledLength(panel().width, expected), scaledLength(panel().height, expected));
        UiHost offered(kind());
        offered.scale = c.offer;
        std::pair<int, int> shown;
        const host::Picture picture = inLv2Ui([&](host::EditorWindow& window) { shown = window.editorSize(); }, offered,
                                              panel().width * 3, panel().height * 3);
        SCOPED_TRACE(::testing::Message() << "factor " << c.offer.factor << " of " << c.offer.type << ", context "
                                          << c.offer.context << (c.offer.withMap ? "" : ", no map"));
        EXPECT_EQ(std::make_pair(offered.requestedWidth, offered.requestedHeight), panelAt);
        EXPECT_EQ(shown, panelAt);
        if (expected == 1.0 || expected == 2.0)
        {
            EXPECT_EQ(artworkMismatches(picture, static_cast<int>(expected)), 0);
        }
    }
}

// A host that changes ui:scaleFactor while the UI is open (the options interface's set) gets the
// panel at the new scale at once, in the window it was handed, asked for at its new size.
TEST_P(Lv2UiTest, ANewScaleFactorWhileOpenResizesThePanelInTheSameWindow)
{
    UiHost offered(kind());
    offered.scale.factor = 1.0f;
    inLv2Ui(
        [&](host::EditorWindow& window) {
            const LV2UI_Widget widget = offered.widget;
            for (const float factor : {1.5f, 2.5f, 0.0f, 1.0f})
            {
                SCOPED_TRACE(factor);
                const double shown = factor == 0.0f ? 2.5 : factor;
                const auto panelAt =
                    std::make_pair(scaledLength(panel().width, shown), scaledLength(panel().height, shown));
                EXPECT_TRUE(offered.changeScale(factor));
                window.idle();
                EXPECT_EQ(std::make_pair(offered.requestedWidth, offered.requestedHeight), panelAt);
                EXPECT_EQ(window.editorSize(), panelAt);
                EXPECT_EQ(offered.widget, widget);
                EXPECT_EQ(window.childWindows(), 1u);
            }
            EXPECT_EQ(artworkMismatches(window.capture(), 1), 0);
        },
        offered, panel().width * 3, panel().height * 3);
}

// Under GDK_SCALE the host's toolkit takes the size asked for in its own pixels, each that many
// device pixels: the panel, at the desktop's 2x, asks for its size in those, and fills its window.
TEST_P(Lv2UiTest, UnderGdkScaleTheSizeAskedForIsInTheToolkitsPixels)
{
    const char* saved = std::getenv("GDK_SCALE");
    const std::string previous = saved ? saved : "";
    setenv("GDK_SCALE", "2", 1);
    UiHost desktop(kind());
    std::pair<int, int> shown;
    inLv2Ui([&](host::EditorWindow& window) { shown = window.editorSize(); }, desktop, panel().width * 2,
            panel().height * 2);
    if (saved)
        setenv("GDK_SCALE", previous.c_str(), 1);
    else
        unsetenv("GDK_SCALE");
    EXPECT_EQ(shown, std::make_pair(panel().width * 2, panel().height * 2));
    EXPECT_EQ(std::make_pair(desktop.requestedWidth, desktop.requestedHeight),
              std::make_pair(panel().width, panel().height));
}

TEST_P(Lv2UiTest, PointerEditsWriteThePortsTheVstEditorAutomatesBracketedByTouches)
{
    const host::Picture expected = inVstEditor(edits(scale));
    const host::Picture actual = inLv2Ui(edits(scale));
    const std::vector<Heard> vstEdits = panel_test::editCallsOf<Heard>(vst.host);
    ASSERT_GE(vstEdits.size(), 6u);
    EXPECT_TRUE(ui.heard == vstEdits) << ui.heard.size() << " heard from the LV2 UI, " << vstEdits.size()
                                      << " from the VST 2 editor";
    EXPECT_TRUE(same(expected, actual, "edited"));

    // Without the host's touch feature the writes are the same, with no gestures.
    UiHost untouched(kind(), false);
    untouched.scale.factor = hostFactor();
    inLv2Ui(edits(scale), untouched);
    std::vector<Heard> writes;
    for (const Heard& h : vstEdits)
        if (h.opcode == audioMasterAutomate)
            writes.push_back(h);
    EXPECT_TRUE(untouched.heard == writes);
}

// The same gestures in panel pixels write the same values and touches at either scale.
TEST_P(Lv2UiTest, PointerEditsAtTwiceTheScaleWriteWhatTheyWriteAtOne)
{
    UiHost normal(kind()), doubled(kind());
    normal.scale.factor = 1.0f;
    doubled.scale.factor = 2.0f;
    inLv2Ui(edits(1), normal, panel().width, panel().height);
    inLv2Ui(edits(2), doubled, panel().width * 2, panel().height * 2);
    ASSERT_GE(normal.heard.size(), 6u);
    EXPECT_TRUE(doubled.heard == normal.heard)
        << doubled.heard.size() << " heard at 2x, " << normal.heard.size() << " at 1x";
}

// Host changes arrive as port events and show on the next idle, each knob and the on/off plate
// as the VST 2 editor shows the same values; the reading follows its output port.
TEST_P(Lv2UiTest, PortEventsShowOnTheNextIdleAsTheVstEditorShowsTheSameValues)
{
    const float values[] = {0.9f, 0.05f, 0.6f};
    const int onOff = kind().onOff;
    const bool chorus = &kind() == &kChorus;
    const host::Picture expected = inVstEditor([&](host::EditorWindow& window) {
        for (int i = 0; i < 3; ++i)
            vst->setParameter(i, values[i]);
        vst->setParameter(onOff, 0.0f);
        // The chorus's Mode as a host's automation leaves it, between the buttons' values.
        if (chorus)
            vst->setParameter(3, 0.5f);
        window.idle();
    });
    bool redrawn = false;
    host::Picture reading, lit;
    const host::Picture actual = inLv2Ui([&](host::EditorWindow& window) {
        const host::Picture before = window.capture();
        for (int i = 0; i < 3; ++i)
            ui.portEvent(static_cast<std::uint32_t>(i), values[i]);
        ui.portEvent(static_cast<std::uint32_t>(onOff), 0.0f);
        if (chorus)
            ui.portEvent(3, 0.5f);
        window.idle();
        redrawn = before.pixels != window.capture().pixels;
    });
    EXPECT_TRUE(redrawn) << "nothing redrawn on the idle after the port events";
    EXPECT_TRUE(same(expected, actual, "port-events"));

    // The reading lights the meter or LED without any DSP instance.
    const Piece& display = pieceOf(kind(), ControlKind::display, kind().reading);
    inLv2Ui([&](host::EditorWindow& window) {
        reading = pieceIn(window.capture(), display, scale);
        ui.portEvent(static_cast<std::uint32_t>(kind().numParams), 0.95f);
        window.idle();
        lit = pieceIn(window.capture(), display, scale);
    });
    EXPECT_NE(reading.pixels, lit.pixels);
}

// The panel's preset list writes every value of the chosen program to its port, and shows the
// program whose values the ports hold, also when the host loads a preset.
TEST_P(Lv2UiTest, ThePresetListWritesEveryPortOfTheProgramAndShowsTheProgramThePortsHold)
{
    const host::Picture expected = inVstEditor([&](host::EditorWindow& window) { choose(window, 6); });
    const host::Picture actual = inLv2Ui([&](host::EditorWindow& window) { choose(window, 6); });
    ASSERT_EQ(vst->program(), 6);
    std::vector<Heard> written;
    for (int i = 0; i < kind().numParams; ++i)
        written.push_back({audioMasterAutomate, i, vst->getParameter(i)});
    EXPECT_TRUE(ui.heard == written);
    EXPECT_TRUE(same(expected, actual, "preset-list"));

    // A host loading program 2's values port by port: the list follows once they all match.
    const host::Picture loaded = inVstEditor([&](host::EditorWindow& window) {
        vst->setProgram(2);
        window.idle();
    });
    const host::Picture followed = inLv2Ui([&](host::EditorWindow& window) {
        for (int i = 0; i < kind().numParams; ++i)
            ui.portEvent(static_cast<std::uint32_t>(i), vst->getParameter(i));
        window.idle();
    });
    EXPECT_TRUE(same(loaded, followed, "host-preset"));
}

TEST_P(Lv2UiTest, IsRefusedWithoutAParentWindowOrForAnotherPlugin)
{
    inLv2Ui([&](host::EditorWindow& window) {
        const LV2_Feature idle{LV2_UI__idleInterface, nullptr};
        const LV2_Feature* noParent[] = {&idle, nullptr};
        EXPECT_EQ(ui.instantiateWith(noParent), nullptr);
        EXPECT_EQ(ui.instantiateWith(nullptr), nullptr);
        const LV2_Feature nullParent{LV2_UI__parent, nullptr};
        const LV2_Feature* withNullParent[] = {&nullParent, nullptr};
        EXPECT_EQ(ui.instantiateWith(withNullParent), nullptr);
        const LV2_Feature parent{LV2_UI__parent, window.parent()};
        const LV2_Feature* features[] = {&parent, nullptr};
        EXPECT_EQ(ui.instantiateWith(features, "urn:karvo:lv2:none"), nullptr);
        // A window id that is no window.
        const LV2_Feature stale{LV2_UI__parent, reinterpret_cast<void*>(0x7fffff0)};
        const LV2_Feature* staleParent[] = {&stale, nullptr};
        EXPECT_EQ(ui.instantiateWith(staleParent), nullptr);
    });
}

TEST_P(Lv2UiTest, FiveHundredOpensAndClosesLeaveNoFilesOrWindows)
{
    inLv2Ui([&](host::EditorWindow& window) {
        window.close();
        const int files = openFileCount();
        ASSERT_NO_FATAL_FAILURE(panel_test::openAndClose(window, 500));
        window.sync();
        EXPECT_EQ(openFileCount(), files);
        EXPECT_EQ(window.childWindows(), 0u);
        window.open();
    });
}

INSTANTIATE_TEST_SUITE_P(BothEditions, Lv2UiTest, ::testing::Values(&kDistortion, &kChorus), kindName);
