// The VST 3 view in a real X11 window, as a Linux host embeds it: created by the controller,
// given the host's plug frame and content scale, attached to the parent window and run from the
// frame's run loop only; held to the VST 2 editor in a window beside it: the same pointer events
// give the same edits on the component handler as the VST 2 editor's automation and edits, and
// the same values show the same pixels. The program runs again with the panels at 2x, from the
// desktop and from the host (PanelFixture.h says how); pointer positions are in panel pixels.
#include "BesideVstEditor.h"
#include "OpenFiles.h"
#include "PanelScale.h"
#include "ViewHost.h"
#include "Vst3Fixture.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace testing_support;
using namespace vst3_testing;
using panel_test::EditCall;
using panel_test::hostFactor;
using panel_test::Piece;
using panel_test::pieceIn;
using panel_test::pieceOf;
using namespace vst3host;

namespace
{
// The component handler's edits as the VST 2 host's calls: begin and end of an edit, automation.
std::vector<EditCall> editsOf(const ComponentHandler& handler)
{
    std::vector<EditCall> calls;
    for (const ComponentHandler::Edit& edit : handler.edits)
    {
        const VstInt32 opcode = edit.call == ComponentHandler::Call::begin     ? audioMasterBeginEdit
                                : edit.call == ComponentHandler::Call::perform ? audioMasterAutomate
                                                                               : audioMasterEndEdit;
        calls.push_back({opcode, static_cast<VstInt32>(edit.id), static_cast<float>(edit.value)});
    }
    return calls;
}

// The VST 2 editor and the VST 3 view of one plug-in.
class Vst3ViewTest : public panel_test::BesideVstEditorTest<const Edition*>
{
protected:
    Vst3ViewTest() : BesideVstEditorTest("vst3") {}

    // The view of the host given opened, then what happens, then what its window shows; in a host
    // window of the VST 2 editor's size (or the size given), and with only the session's edits
    // left on the component handler.
    template <class Session>
    host::Picture inView(Session session, ViewHost& host, int windowWidth = 0, int windowHeight = 0)
    {
        return inWindowOf(
            host,
            [&](host::EditorWindow& window) {
                fx->handler().edits.clear();
                session(window);
            },
            windowWidth, windowHeight);
    }
    template <class Session> host::Picture inView(Session session) { return inView(session, view); }

    Vst3Instance fx{*GetParam()};
    ViewHost view{fx.plugin, hostFactor()};
};
} // namespace

// The view lives on the host's run loop: its X connection and one timer are registered while it
// is attached, and nothing once it is removed.
TEST_P(Vst3ViewTest, OpensAsTheVstEditorLooksAtThePanelsSizeOnTheHostsRunLoop)
{
    const host::Picture expected = inVstEditor([](host::EditorWindow&) {});
    unsigned children = 0;
    std::pair<int, int> shown;
    vst3host::ViewRect size{};
    std::size_t handlers = 0, timers = 0;
    tresult sameSize = kResultFalse, resizable = kResultTrue;
    const host::Picture actual = inView([&](host::EditorWindow& window) {
        children = window.childWindows();
        shown = window.editorSize();
        view.view()->getSize(&size);
        sameSize = view.view()->onSize(&size);
        resizable = view.view()->canResize();
        handlers = view.frame().handlers.size();
        timers = view.frame().timers.size();
    });
    EXPECT_TRUE(same(expected, actual, "opened"));
    EXPECT_EQ(artworkMismatches(actual, scale), 0);
    EXPECT_EQ(std::make_pair(size.right - size.left, size.bottom - size.top),
              std::make_pair(panel().width * scale, panel().height * scale));
    EXPECT_EQ(shown, std::make_pair(panel().width * scale, panel().height * scale));
    EXPECT_EQ(children, 1u);
    EXPECT_EQ(handlers, 1u);
    EXPECT_EQ(timers, 1u);
    EXPECT_TRUE(view.frame().handlers.empty());
    EXPECT_TRUE(view.frame().timers.empty());
    EXPECT_EQ(sameSize, kResultTrue);
    EXPECT_EQ(resizable, kResultFalse);
}

// The host's content scale decides the panel's scale by the editors' one rule (1 to 3 in
// quarters); a factor that is no scale is refused and leaves the desktop's. At 1 and 2 the panel
// is the committed artwork's.
TEST_P(Vst3ViewTest, TheHostsContentScaleGivesThePanelAtTheNearestQuarterFromOneToThree)
{
    struct Case
    {
        float factor;
        double scale; // 0: the desktop's
    };
    const Case cases[] = {{1.0f, 1.0},
                          {1.25f, 1.25},
                          {1.5f, 1.5},
                          {1.75f, 1.75},
                          {2.0f, 2.0},
                          {2.5f, 2.5},
                          {3.0f, 3.0},
                          {10.0f, 3.0},
                          {1.1f, 1.0},
                          {0.5f, 1.0},
                          {0.0f, 0.0},
                          {-2.0f, 0.0},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0},
                          {std::numeric_limits<float>::infinity(), 0.0}};
    for (const Case& c : cases)
    {
        const double expected = c.scale != 0.0 ? c.scale : panel_test::desktopScale();
        const auto panelAt =
            std::make_pair(scaledLength(panel().width, expected), scaledLength(panel().height, expected));
        Vst3Instance own(*GetParam());
        ViewHost offered(own.plugin, c.factor);
        std::pair<int, int> shown;
        vst3host::ViewRect size{};
        const host::Picture picture = inView(
            [&](host::EditorWindow& window) {
                shown = window.editorSize();
                offered.view()->getSize(&size);
            },
            offered, panel().width * 3, panel().height * 3);
        SCOPED_TRACE(::testing::Message() << "factor " << c.factor);
        EXPECT_EQ(std::make_pair(size.right, size.bottom), panelAt);
        EXPECT_EQ(shown, panelAt);
        if (expected == 1.0 || expected == 2.0)
        {
            EXPECT_EQ(artworkMismatches(picture, static_cast<int>(expected)), 0);
        }
    }
}

// A scale given while the view is shown asks the host for the new size and shows the panel at it,
// still on the run loop.
TEST_P(Vst3ViewTest, AScaleChangeWhileShownResizesThroughThePlugFrame)
{
    inView(
        [&](host::EditorWindow& window) {
            auto support = vst3host::query<vst3host::IPlugViewContentScaleSupport>(view.view());
            ASSERT_TRUE(support);
            for (const double other : {scale == 2 ? 1.0 : 2.0, 1.5, 2.5})
            {
                SCOPED_TRACE(other);
                const auto panelAt =
                    std::make_pair(scaledLength(panel().width, other), scaledLength(panel().height, other));
                ASSERT_EQ(support->setContentScaleFactor(static_cast<float>(other)), kResultOk);
                ASSERT_FALSE(view.frame().resizes.empty());
                EXPECT_EQ(std::make_pair(view.frame().resizes.back().right, view.frame().resizes.back().bottom),
                          panelAt);
                window.idle();
                EXPECT_EQ(window.editorSize(), panelAt);
                EXPECT_EQ(view.frame().handlers.size(), 1u);
                EXPECT_EQ(view.frame().timers.size(), 1u);
            }
        },
        view, panel().width * 3, panel().height * 3);
}

TEST_P(Vst3ViewTest, PointerEditsAreTheVstEditorsAutomationAsEditsOnTheComponentHandler)
{
    const host::Picture expected = inVstEditor(edits(scale));
    const host::Picture actual = inView(edits(scale));
    const std::vector<EditCall> vstEdits = panel_test::editCallsOf(vst.host);
    ASSERT_GE(vstEdits.size(), 6u);
    EXPECT_EQ(editsOf(fx->handler()), vstEdits);
    EXPECT_TRUE(same(expected, actual, "edited"));
}

TEST_P(Vst3ViewTest, PointerEditsAtTwiceTheScaleEditWhatTheyEditAtOne)
{
    Vst3Instance normal(*GetParam()), doubled(*GetParam());
    ViewHost normalView(normal.plugin, 1.0f), doubledView(doubled.plugin, 2.0f);
    inView(edits(1), normalView, panel().width, panel().height);
    inView(edits(2), doubledView, panel().width * 2, panel().height * 2);
    ASSERT_GE(normal->handler().edits.size(), 6u);
    EXPECT_EQ(editsOf(doubled->handler()), editsOf(normal->handler()));
}

// Host changes (automation, a program, a state) reach the controller and show on the next idle,
// each knob and the on/off plate as the VST 2 editor shows the same values; the reading follows
// the processor's output parameter.
TEST_P(Vst3ViewTest, HostChangesShowOnTheNextIdleAsTheVstEditorShowsTheSameValues)
{
    const float values[] = {0.9f, 0.05f, 0.6f};
    const int onOff = kind().onOff;
    const bool chorus = &kind() == &kChorus;
    const host::Picture expected = inVstEditor([&](host::EditorWindow& window) {
        for (int i = 0; i < 3; ++i)
            vst->setParameter(i, values[i]);
        vst->setParameter(onOff, 0.0f);
        if (chorus)
            vst->setParameter(3, 0.5f);
        window.idle();
    });
    IEditController* controller = fx->controllerPart();
    bool redrawn = false;
    const host::Picture actual = inView([&](host::EditorWindow& window) {
        const host::Picture before = window.capture();
        for (int i = 0; i < 3; ++i)
            controller->setParamNormalized(static_cast<ParamID>(i), values[i]);
        controller->setParamNormalized(static_cast<ParamID>(onOff), 0.0);
        if (chorus)
            controller->setParamNormalized(3, 0.5f);
        window.idle();
        redrawn = before.pixels != window.capture().pixels;
    });
    EXPECT_TRUE(redrawn) << "nothing redrawn on the idle after the host's changes";
    EXPECT_TRUE(same(expected, actual, "host-changes"));

    const host::Picture loaded = inVstEditor([&](host::EditorWindow& window) {
        vst->setProgram(2);
        window.idle();
    });
    const host::Picture followed = inView([&](host::EditorWindow& window) {
        controller->setParamNormalized(kProgramId, programValue(2));
        window.idle();
    });
    EXPECT_TRUE(same(loaded, followed, "host-program"));

    const Piece& display = pieceOf(kind(), ControlKind::display, kind().reading);
    host::Picture dark, lit;
    inView([&](host::EditorWindow& window) {
        controller->setParamNormalized(kReadingId, 0.0);
        window.idle();
        dark = pieceIn(window.capture(), display, scale);
        controller->setParamNormalized(kReadingId, 0.95);
        window.idle();
        lit = pieceIn(window.capture(), display, scale);
    });
    EXPECT_NE(dark.pixels, lit.pixels);
}

// The panel's preset list chooses through the program change, as one whole edit.
TEST_P(Vst3ViewTest, ThePresetListChoosesThroughTheProgramChange)
{
    const host::Picture expected = inVstEditor([&](host::EditorWindow& window) { choose(window, 6); });
    const host::Picture actual = inView([&](host::EditorWindow& window) { choose(window, 6); });
    const float six = static_cast<float>(programValue(6));
    EXPECT_EQ(editsOf(fx->handler()), (std::vector<EditCall>{{audioMasterBeginEdit, kProgramId, 0.0f},
                                                             {audioMasterAutomate, kProgramId, six},
                                                             {audioMasterEndEdit, kProgramId, 0.0f}}));
    EXPECT_EQ(fx->controllerPart()->getParamNormalized(kProgramId), programValue(6));
    EXPECT_TRUE(same(expected, actual, "preset-list"));
}

// A view needs a window of its platform's type and a host run loop to live on.
TEST_P(Vst3ViewTest, IsRefusedWithoutAParentWindowOrARunLoop)
{
    inView([&](host::EditorWindow& window) {
        Ref<IPlugView> other(fx->controllerPart()->createView("editor"));
        ASSERT_TRUE(other);
        EXPECT_EQ(other->isPlatformTypeSupported("HWND"), kResultFalse);
        EXPECT_EQ(other->attached(nullptr, kPlatformTypeX11EmbedWindowID), kInvalidArgument);
        EXPECT_EQ(other->attached(window.parent(), "HWND"), kInvalidArgument);
        EXPECT_EQ(other->attached(window.parent(), nullptr), kInvalidArgument);
        EXPECT_EQ(other->removed(), kResultFalse);
        EXPECT_EQ(other->getSize(nullptr), kInvalidArgument);
        // No plug frame, so no run loop.
        EXPECT_EQ(other->attached(window.parent(), kPlatformTypeX11EmbedWindowID), kResultFalse);
    });
}

TEST_P(Vst3ViewTest, FiveHundredOpensAndClosesLeaveNoFilesOrWindows)
{
    inView([&](host::EditorWindow& window) {
        window.close();
        const int files = openFileCount();
        ASSERT_NO_FATAL_FAILURE(panel_test::openAndClose(window, 500));
        window.sync();
        EXPECT_EQ(openFileCount(), files);
        EXPECT_EQ(window.childWindows(), 0u);
        EXPECT_TRUE(view.frame().handlers.empty());
        EXPECT_TRUE(view.frame().timers.empty());
        window.open();
    });
}

INSTANTIATE_TEST_SUITE_P(BothEditions, Vst3ViewTest, ::testing::Values(&kEditions[0], &kEditions[1]), editionName);
