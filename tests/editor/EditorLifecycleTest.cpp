// The editor's life as a host sees it: its rectangle, open and close in any order, idle calls
// at any time, and the requests a host may get wrong.
#include "GoldenValues.h"
#include "OpenFiles.h"
#include "PanelFixture.h"

#include <cstdlib>
#include <optional>

using namespace panel_test;
using testing_support::kChorus;
using testing_support::kDistortion;

namespace
{
// Unsets an environment variable for the life of the guard.
class WithoutVariable
{
public:
    // Only the pointer to the name is kept, and the destructor reads it again, so the string must
    // outlive the guard; a literal does.
    explicit WithoutVariable(const char* name) : name(name)
    {
        // The value is copied before unsetenv, which may invalidate the pointer getenv returned.
        if (const char* value = std::getenv(name))
            saved = value;
        unsetenv(name);
    }
    ~WithoutVariable()
    {
        // A variable that was not set at the start stays unset.
        if (saved)
            setenv(name, saved->c_str(), 1);
    }

private:
    const char* name;
    // Empty when the variable was not set, which differs from a variable set to an empty string.
    std::optional<std::string> saved;
};
} // namespace

class EditorRect : public ::testing::TestWithParam<const PluginKind*>
{
};

TEST_P(EditorRect, IsThePanelWithAMarginOfSixRightAndThreeBelow)
{
    testing_support::Instance fx(*GetParam());
    const PanelDescription& panel = GetParam()->description.panel;
    // The effect points this at a rectangle of its own; the caller does not free it.
    ERect* rect = nullptr;
    ASSERT_EQ(fx->dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->top, 0);
    // The margin is scaled along with the panel: at a scale of 2 the six pixels on the right
    // become twelve.
    EXPECT_EQ(rect->right, (panel.width + testing_support::kEditorMarginRight) * desktopScale());
    EXPECT_EQ(rect->bottom, (panel.height + testing_support::kEditorMarginBelow) * desktopScale());
}

INSTANTIATE_TEST_SUITE_P(Panels, EditorRect, kBothPlugins, testing_support::kindName);

class EditorWithoutWindow : public ::testing::TestWithParam<const PluginKind*>
{
protected:
    // Idle calls must neither call the host nor serve the refresh request the host's last
    // parameter change raised.
    void expectIdleDoesNothing(testing_support::Instance& fx)
    {
        // The parameter change comes before clearCalls, so that any call recorded afterwards can
        // only come from the idles. It also raises the refresh request, which must still read 1 at
        // the end: an editor that served it would have cleared it.
        fx->setParameter(1, 0.8f);
        fx.host.clearCalls();
        for (int i = 0; i < 3; ++i)
            fx->dispatch(effEditIdle);
        EXPECT_TRUE(fx.host.calls().empty());
        EXPECT_EQ(fx->getParameter(GetParam()->refresh), 1.0f);
    }
};

TEST_P(EditorWithoutWindow, IdleBeforeAnyOpenDoesNothing)
{
    testing_support::Instance fx(*GetParam());
    expectIdleDoesNothing(fx);
}

TEST_P(EditorWithoutWindow, NullParentIsRefusedAndTheEditorStaysClosed)
{
    testing_support::Instance fx(*GetParam());
    EXPECT_EQ(fx->dispatch(effEditOpen, 0, 0, nullptr), 0);
    expectIdleDoesNothing(fx);
    // Closing an editor that never opened, even twice, must be harmless.
    fx->dispatch(effEditClose);
    fx->dispatch(effEditClose);
}

TEST_P(EditorWithoutWindow, WithoutADisplayTheEffectStillWorksAndOpenAnswersZero)
{
    // Declared before the instance, so the display is missing while the effect is built and, as
    // locals are destroyed in reverse order, comes back only after the effect is gone.
    WithoutVariable noDisplay("DISPLAY");
    testing_support::Instance fx(*GetParam());
    ASSERT_TRUE(fx.plugin->isOpen());
    // The pointer argument carries a window number, not an address. It is not null, so the open
    // cannot be refused merely for lacking a parent.
    EXPECT_EQ(fx->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x200001ul)), 0);
    expectIdleDoesNothing(fx);
    fx->dispatch(effEditClose);

    host::StereoBuffer in(4096, 0.25f);
    host::StereoBuffer out(4096);
    host::render(*fx.plugin, in, out, 512);
    double energy = 0.0;
    for (float sample : out.channel[0])
        energy += static_cast<double>(sample) * sample;
    // The sum shows that the effect puts out sound. An infinite sample would pass this check,
    // which is why finiteness is tested as well.
    EXPECT_GT(energy, 0.0);
    EXPECT_TRUE(std::isfinite(energy));
}

INSTANTIATE_TEST_SUITE_P(Panels, EditorWithoutWindow, kBothPlugins, testing_support::kindName);

using EditorLifecycle = EditorWindowTest;

TEST_P(EditorLifecycle, OpensPaintedWithTheCurrentStateAndReopensWithTheHostsChanges)
{
    fx->setParameter(0, 0.1f);
    fx->setParameter(1, 0.7f);
    fx->setParameter(2, 0.95f);
    fx->setParameter(onOffIndex(), 0.0f);
    openEditor();
    EXPECT_EQ(window->childWindows(), 1u);
    // The panel fills the rectangle asked for before the open but its margin, and the rectangle
    // has not changed.
    EXPECT_EQ(window->editorSize(), std::make_pair(window->width() - testing_support::kEditorMarginRight * scale(),
                                                   window->height() - testing_support::kEditorMarginBelow * scale()));
    // Asked again while the editor is open, to compare with the size the host window took before.
    ERect* rect = nullptr;
    ASSERT_EQ(fx->dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(std::make_pair(rect->right - rect->left, rect->bottom - rect->top),
              std::make_pair(window->width(), window->height()));
    // No idle yet: the first paint is complete, the mode buttons all dark.
    EXPECT_EQ(art.mismatches(window->capture(), kind(), expectedFrames(-1)), 0);
    // The first idle lights the button of the current mode, where the plug-in has one; until then
    // all are expected dark.
    window->idle();
    EXPECT_EQ(art.mismatches(window->capture(), kind(), expectedFrames(litModeButton())), 0);

    window->close();
    EXPECT_EQ(window->childWindows(), 0u);
    // Changed while no editor exists, so the next open must read the state afresh. The program
    // comes first because loading it would overwrite the single parameter set after it.
    fx->setProgram(6);
    fx->setParameter(2, 0.33f);
    openEditor();
    EXPECT_EQ(art.mismatches(window->capture(), kind(), expectedFrames(-1)), 0);
    // Compares the knob with the frame worked out from 0.33 itself, the value set on top of the
    // program.
    EXPECT_EQ(art.shownFrame(window->capture(), pieceOf(kind(), ControlKind::knob, 2)), knobFrameOf(2, 0.33f));
}

TEST_P(EditorLifecycle, IdleAndCloseAfterCloseDoNothing)
{
    openEditor();
    window->idle();
    window->close();
    window->close();
    EXPECT_EQ(window->childWindows(), 0u);
    // Raises a request that a closed editor must leave pending. The host's record is cleared
    // afterwards, so that it holds nothing but calls made by the idle.
    fx->setParameter(1, 0.8f);
    hostSide().clearCalls();
    window->idle();
    EXPECT_TRUE(hostSide().calls().empty());
    EXPECT_EQ(fx->getParameter(kind().refresh), 1.0f);
}

TEST_P(EditorLifecycle, AParentThatIsNoWindowIsRefused)
{
    // Not null, but the number of no existing window, so the refusal has to come from looking the
    // parent up.
    EXPECT_EQ(fx->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x7ffffffful)), 0);
    EXPECT_EQ(window->childWindows(), 0u);
    fx->setParameter(1, 0.8f);
    window->idle();
    EXPECT_EQ(fx->getParameter(kind().refresh), 1.0f);
    window->close();
}

TEST_P(EditorLifecycle, ASecondOpenReplacesTheFirst)
{
    openEditor();
    // Opened again with no close between. One child window must remain, and the single close below
    // must be enough to remove it.
    openEditor();
    EXPECT_EQ(window->childWindows(), 1u);
    window->idle();
    window->close();
    EXPECT_EQ(window->childWindows(), 0u);
}

TEST_P(EditorLifecycle, FiveHundredOpensAndClosesLeaveNoFilesOrWindows)
{
    // One round before counting, so that files opened on first use and kept open are part of the
    // baseline and not taken for a leak. After that, even one file left per round would show as
    // 500 more.
    openEditor();
    window->close();
    const int files = openFileCount();
    // A fatal failure inside the helper would only end the helper; this wrapper ends the test too.
    ASSERT_NO_FATAL_FAILURE(openAndClose(*window, 500));
    EXPECT_EQ(openFileCount(), files);
    EXPECT_EQ(window->childWindows(), 0u);
}

TEST_P(EditorLifecycle, AHostProgramChangeIsShownAfterOneIdle)
{
    openEditor();
    window->idle();
    const Piece& selector = selectorOf(kind());
    // Cuts the preset selector out of a whole-window picture, so that knobs moved by the program
    // change do not count as a change of the field.
    const auto fieldOf = [&](const host::Picture& screen) { return pieceIn(screen, selector, scale()); };
    const host::Picture before = fieldOf(window->capture());

    fx->setProgram(3);
    window->idle();
    const host::Picture after = window->capture();
    EXPECT_EQ(art.mismatches(after, kind(), expectedFrames(litModeButton())), 0);
    const host::Picture field = fieldOf(after);
    EXPECT_NE(field.pixels, before.pixels);

    // The field reads as it does in an editor opened on that program.
    window->close();
    // Captured without an idle, so this is the first paint, which must show the same field as the
    // idle drew in the earlier editor.
    openEditor();
    EXPECT_EQ(fieldOf(window->capture()).pixels, field.pixels);
}

INSTANTIATE_TEST_SUITE_P(Panels, EditorLifecycle, kBothPlugins, testing_support::kindName);

// The distortion redraws its controls when the effect asks for it, the chorus on every idle.
using DistortionFollowing = EditorWindowTest;

TEST_P(DistortionFollowing, HostAutomationMovesTheKnobOnTheNextIdleThroughTheRefreshRequest)
{
    openEditor();
    window->idle();
    fx->setParameter(1, 0.9f);
    EXPECT_EQ(fx->getParameter(kind().refresh), 1.0f);
    window->idle();
    EXPECT_EQ(shownFrame(ControlKind::knob, 1), knobFrameOf(1, 0.9f));
    // Serving the request clears it, which is what keeps later idles from redrawing.
    EXPECT_EQ(fx->getParameter(kind().refresh), 0.0f);

    // Without a request the following idles leave the controls alone.
    fx->setParameter(1, 0.2f);
    // Setting the knob's parameter raised the request again, so it is withdrawn before any idle
    // can serve it. The parameter then stands at 0.2 while the panel still shows 0.9, until the
    // request is raised by hand below.
    fx->setParameter(kind().refresh, 0.0f);
    for (int i = 0; i < 3; ++i)
        window->idle();
    EXPECT_EQ(shownFrame(ControlKind::knob, 1), knobFrameOf(1, 0.9f));
    fx->setParameter(kind().refresh, 1.0f);
    window->idle();
    EXPECT_EQ(shownFrame(ControlKind::knob, 1), knobFrameOf(1, 0.2f));
}

INSTANTIATE_TEST_SUITE_P(Panel, DistortionFollowing, ::testing::Values(&kDistortion), testing_support::kindName);

using ChorusFollowing = EditorWindowTest;

TEST_P(ChorusFollowing, HostAutomationMovesTheKnobOnTheNextIdleWithoutARequest)
{
    openEditor();
    window->idle();
    fx->setParameter(1, 0.9f);
    // Withdraws the request raised by the line before, so the knob can only move because this
    // panel reads its parameters on every idle.
    fx->setParameter(kind().refresh, 0.0f);
    window->idle();
    EXPECT_EQ(shownFrame(ControlKind::knob, 1), knobFrameOf(1, 0.9f));
}

TEST_P(ChorusFollowing, TheModeGroupLightsTheButtonOfTheAutomatedMode)
{
    openEditor();
    struct Case
    {
        float mode;
        int lit;
    };
    // The cases agree with the value times 3, cut to a whole number: 0.5 gives 1.5 and button 1,
    // 0.99 gives 2.97 and button 2, and the last button needs exactly 1. The closing 0 checks that
    // the light also goes back from the last button to the first.
    for (const Case& c : {Case{0.2f, 0}, Case{0.5f, 1}, Case{0.99f, 2}, Case{1.0f, 3}, Case{0.0f, 0}})
    {
        fx->setParameter(kMode, c.mode);
        window->idle();
        const host::Picture screen = window->capture();
        // Looks at every button, not just the lit one, so a light left on from the previous case
        // fails. Frame 1 is lit, frame 0 dark.
        for (int button = 0; button < kNumChorusModes; ++button)
            EXPECT_EQ(art.shownFrame(screen, pieceOf(kind(), ControlKind::modeButton, button)), button == c.lit ? 1 : 0)
                << "Mode " << c.mode << ", button " << button;
    }
}

INSTANTIATE_TEST_SUITE_P(Panel, ChorusFollowing, ::testing::Values(&kChorus), testing_support::kindName);
