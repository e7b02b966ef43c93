// The editor's life as a host sees it: its rectangle, open and close in any order, idle calls
// at any time, and the requests a host may get wrong.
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
    explicit WithoutVariable(const char* name) : name(name)
    {
        if (const char* value = std::getenv(name))
            saved = value;
        unsetenv(name);
    }
    ~WithoutVariable()
    {
        if (saved)
            setenv(name, saved->c_str(), 1);
    }

private:
    const char* name;
    std::optional<std::string> saved;
};

struct RectCase
{
    const PluginKind* kind;
    int width, height;
};
} // namespace

class EditorRect : public ::testing::TestWithParam<RectCase>
{
};

TEST_P(EditorRect, isThePanelWithAMarginOfSixRightAndThreeBelow)
{
    testing_support::Instance fx(*GetParam().kind);
    ERect* rect = nullptr;
    ASSERT_EQ(fx->dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->right, GetParam().width * desktopScale());
    EXPECT_EQ(rect->bottom, GetParam().height * desktopScale());
}

INSTANTIATE_TEST_SUITE_P(Panels, EditorRect,
                         ::testing::Values(RectCase{&kDistortion, 240, 359}, RectCase{&kChorus, 240, 358}),
                         [](const auto& info) { return std::string(info.param.kind->name); });

class EditorWithoutWindow : public ::testing::TestWithParam<const PluginKind*>
{
protected:
    // Idle calls must neither call the host nor serve the refresh request the host's last
    // parameter change raised.
    void expectIdleDoesNothing(testing_support::Instance& fx)
    {
        fx->setParameter(1, 0.8f);
        fx.host.clearCalls();
        for (int i = 0; i < 3; ++i)
            fx->dispatch(effEditIdle);
        EXPECT_TRUE(fx.host.calls().empty());
        EXPECT_EQ(fx->getParameter(GetParam()->refresh), 1.0f);
    }
};

TEST_P(EditorWithoutWindow, idleBeforeAnyOpenDoesNothing)
{
    testing_support::Instance fx(*GetParam());
    expectIdleDoesNothing(fx);
}

TEST_P(EditorWithoutWindow, nullParentIsRefusedAndTheEditorStaysClosed)
{
    testing_support::Instance fx(*GetParam());
    EXPECT_EQ(fx->dispatch(effEditOpen, 0, 0, nullptr), 0);
    expectIdleDoesNothing(fx);
    fx->dispatch(effEditClose);
    fx->dispatch(effEditClose);
}

TEST_P(EditorWithoutWindow, withoutADisplayTheEffectStillWorksAndOpenAnswersZero)
{
    WithoutVariable noDisplay("DISPLAY");
    testing_support::Instance fx(*GetParam());
    ASSERT_TRUE(fx.plugin->isOpen());
    EXPECT_EQ(fx->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x200001ul)), 0);
    expectIdleDoesNothing(fx);
    fx->dispatch(effEditClose);

    host::StereoBuffer in(4096, 0.25f);
    host::StereoBuffer out(4096);
    host::render(*fx.plugin, in, out, 512);
    double energy = 0.0;
    for (float sample : out.channel[0])
        energy += static_cast<double>(sample) * sample;
    EXPECT_GT(energy, 0.0);
    EXPECT_TRUE(std::isfinite(energy));
}

INSTANTIATE_TEST_SUITE_P(Panels, EditorWithoutWindow, kBothPlugins, testing_support::kindName);

using EditorLifecycle = EditorWindowTest;

TEST_P(EditorLifecycle, opensPaintedWithTheCurrentStateAndReopensWithTheHostsChanges)
{
    fx->setParameter(0, 0.1f);
    fx->setParameter(1, 0.7f);
    fx->setParameter(2, 0.95f);
    fx->setParameter(isChorus() ? 4 : 3, 0.0f);
    openEditor();
    EXPECT_EQ(window->childWindows(), 1u);
    // The panel fills the rectangle asked for before the open but its margin, and the rectangle
    // has not changed.
    EXPECT_EQ(window->editorSize(), std::make_pair(window->width() - 6 * scale(), window->height() - 3 * scale()));
    ERect* rect = nullptr;
    ASSERT_EQ(fx->dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(std::make_pair(rect->right - rect->left, rect->bottom - rect->top),
              std::make_pair(window->width(), window->height()));
    // No idle yet: the first paint is complete, the mode buttons all dark.
    EXPECT_EQ(art.mismatches(window->capture(), kind(), expectedFrames(-1)), 0);
    window->idle();
    EXPECT_EQ(art.mismatches(window->capture(), kind(), expectedFrames(litModeButton())), 0);

    window->close();
    EXPECT_EQ(window->childWindows(), 0u);
    fx->setProgram(6);
    fx->setParameter(2, 0.33f);
    openEditor();
    EXPECT_EQ(art.mismatches(window->capture(), kind(), expectedFrames(-1)), 0);
    EXPECT_EQ(art.shownFrame(window->capture(), pieceOf(kind(), Piece::knob, 2)), knobFrame(0.33f));
}

TEST_P(EditorLifecycle, idleAndCloseAfterCloseDoNothing)
{
    openEditor();
    window->idle();
    window->close();
    window->close();
    EXPECT_EQ(window->childWindows(), 0u);
    fx->setParameter(1, 0.8f);
    hostSide().clearCalls();
    window->idle();
    EXPECT_TRUE(hostSide().calls().empty());
    EXPECT_EQ(fx->getParameter(kind().refresh), 1.0f);
}

TEST_P(EditorLifecycle, aParentThatIsNoWindowIsRefused)
{
    EXPECT_EQ(fx->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x7ffffffful)), 0);
    EXPECT_EQ(window->childWindows(), 0u);
    fx->setParameter(1, 0.8f);
    window->idle();
    EXPECT_EQ(fx->getParameter(kind().refresh), 1.0f);
    window->close();
}

TEST_P(EditorLifecycle, aSecondOpenReplacesTheFirst)
{
    openEditor();
    openEditor();
    EXPECT_EQ(window->childWindows(), 1u);
    window->idle();
    window->close();
    EXPECT_EQ(window->childWindows(), 0u);
}

TEST_P(EditorLifecycle, fiveHundredOpensAndClosesLeaveNoFilesOrWindows)
{
    openEditor();
    window->close();
    const int files = openFileCount();
    for (int i = 0; i < 500; ++i)
    {
        ASSERT_EQ(window->open(), 1);
        window->idle();
        window->close();
    }
    EXPECT_EQ(openFileCount(), files);
    EXPECT_EQ(window->childWindows(), 0u);
}

TEST_P(EditorLifecycle, aHostProgramChangeIsShownAfterOneIdle)
{
    openEditor();
    window->idle();
    const Piece& selector = pieceOf(kind(), Piece::selector, -1);
    const auto fieldOf = [&](const host::Picture& screen) {
        return screen.crop(selector.left * scale(), selector.top * scale(), art.width(selector) * scale(),
                           selector.frameHeight * scale());
    };
    const host::Picture before = fieldOf(window->capture());

    fx->setProgram(3);
    window->idle();
    const host::Picture after = window->capture();
    EXPECT_EQ(art.mismatches(after, kind(), expectedFrames(litModeButton())), 0);
    const host::Picture field = fieldOf(after);
    EXPECT_NE(field.pixels, before.pixels);

    // The field reads as it does in an editor opened on that program.
    window->close();
    openEditor();
    EXPECT_EQ(fieldOf(window->capture()).pixels, field.pixels);
}

INSTANTIATE_TEST_SUITE_P(Panels, EditorLifecycle, kBothPlugins, testing_support::kindName);

// The distortion redraws its controls when the effect asks for it, the chorus on every idle.
using DistortionFollowing = EditorWindowTest;

TEST_P(DistortionFollowing, hostAutomationMovesTheKnobOnTheNextIdleThroughTheRefreshRequest)
{
    openEditor();
    window->idle();
    fx->setParameter(1, 0.9f);
    EXPECT_EQ(fx->getParameter(kind().refresh), 1.0f);
    window->idle();
    EXPECT_EQ(shownFrame(Piece::knob, 1), knobFrame(0.9f));
    EXPECT_EQ(fx->getParameter(kind().refresh), 0.0f);

    // Without a request the following idles leave the controls alone.
    fx->setParameter(1, 0.2f);
    fx->setParameter(kind().refresh, 0.0f);
    for (int i = 0; i < 3; ++i)
        window->idle();
    EXPECT_EQ(shownFrame(Piece::knob, 1), knobFrame(0.9f));
    fx->setParameter(kind().refresh, 1.0f);
    window->idle();
    EXPECT_EQ(shownFrame(Piece::knob, 1), knobFrame(0.2f));
}

INSTANTIATE_TEST_SUITE_P(Panel, DistortionFollowing, ::testing::Values(&kDistortion), testing_support::kindName);

using ChorusFollowing = EditorWindowTest;

TEST_P(ChorusFollowing, hostAutomationMovesTheKnobOnTheNextIdleWithoutARequest)
{
    openEditor();
    window->idle();
    fx->setParameter(1, 0.9f);
    fx->setParameter(kind().refresh, 0.0f);
    window->idle();
    EXPECT_EQ(shownFrame(Piece::knob, 1), knobFrame(0.9f));
}

TEST_P(ChorusFollowing, theModeGroupLightsTheButtonOfTheAutomatedMode)
{
    openEditor();
    struct Case
    {
        float mode;
        int lit;
    };
    for (const Case& c : {Case{0.2f, 0}, Case{0.5f, 1}, Case{0.99f, 2}, Case{1.0f, 3}, Case{0.0f, 0}})
    {
        fx->setParameter(3, c.mode);
        window->idle();
        const host::Picture screen = window->capture();
        for (int button = 0; button < 4; ++button)
            EXPECT_EQ(art.shownFrame(screen, pieceOf(kind(), Piece::modeButton, button)), button == c.lit ? 1 : 0)
                << "Mode " << c.mode << ", button " << button;
    }
}

INSTANTIATE_TEST_SUITE_P(Panel, ChorusFollowing, ::testing::Values(&kChorus), testing_support::kindName);
