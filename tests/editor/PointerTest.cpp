// The editors under a real pointer: XTest presses, drags and clicks in the X window, and the
// host sees the automation, the begin and end of every gesture and the program changes.
#include "PanelFixture.h"

#include "COptionMenu.h"
#include "GoldenValues.h"

using namespace panel_test;
using testing_support::kChorus;
using testing_support::kDistortion;

using testing_support::programValues;

// Drives real X input at the controls and checks three things in step: the calls the host records,
// the value the plug-in then holds and the frame the window shows. The fixture's helpers find a
// control's centre, click it or choose an entry of the preset list. The host's call log is shared
// by a whole test, so it is cleared just before the gesture under test, and the window is idled
// where a changed parameter must first be drawn.
class PointerTest : public EditorWindowTest
{
protected:
    // The qualified call matters: unqualified, the name would find this member first and recurse
    // without end.
    Point centreOf(const Piece& piece) { return panel_test::centreOf(piece); }
    Point centreOf(ControlKind pieceKind, int index) { return centreOf(pieceOf(kind(), pieceKind, index)); }

    void clickOn(Point at) { click(at.x, at.y); }

    std::vector<float> parameters() { return testing_support::parameterValues(*fx.plugin, kind()); }

    // Opens the preset list and releases the button over the entry, then idles just until the
    // editor has handled the release, so what it shows is what that one idle call drew.
    void choosePreset(int entry)
    {
        clickOn(centreOf(selectorOf(kind())));
        const Point at = presetEntryOf(kind(), entry);
        moveTo(at.x, at.y);
        window->press();
        // Clearing between press and release leaves in the log just what the release causes, so
        // callers can assert on the choice itself.
        hostSide().clearCalls();
        window->release(false);
        window->sync();
        EXPECT_TRUE(window->idleUntil([this, entry] { return fx->program() == entry; }));
    }

    // A spot of bare panel, away from every control.
    static constexpr Point kBarePanel{228, 8};
};

TEST_P(PointerTest, LinearKnobDragsSendTheirValuesWithTheCentreDetentOnTheToneKnobs)
{
    struct Case
    {
        const PluginKind* kind;
        int knob;
        // Zero means a press and release with no movement between them.
        int pixels; // rightwards from the centre, 200 pixels spanning the range
        float sent;
    };
    // The value is 0.5 plus pixels over 200. Six pixels give 0.53, which knobs 0 and 1 of the
    // distortion pull back to 0.5, while eight give 0.54 and escape the detent. Knob 2 and the
    // chorus knobs have no detent, so there six pixels send 0.53 unchanged.
    const Case cases[] = {
        {&kDistortion, 0, -8, 0.46f}, {&kDistortion, 0, -6, 0.5f},  {&kDistortion, 0, 6, 0.5f},
        {&kDistortion, 0, 8, 0.54f},  {&kDistortion, 1, -6, 0.5f},  {&kDistortion, 1, 6, 0.5f},
        {&kDistortion, 1, 8, 0.54f},  {&kDistortion, 1, -8, 0.46f}, {&kDistortion, 2, 4, 0.52f},
        {&kDistortion, 2, 6, 0.53f},  {&kChorus, 0, 6, 0.53f},      {&kChorus, 1, -6, 0.47f},
        {&kChorus, 2, 4, 0.52f},      {&kChorus, 2, 0, 0.5f},
    };
    openEditor();
    // Linear mode has to be asked for: the pixel arithmetic of the table doesn't hold in the
    // circular default.
    EXPECT_EQ(fx->dispatch(effSetEditKnobMode, 0, kLinearMode), 1);
    for (const Case& c : cases)
    {
        // Both plug-ins share the table, so each run skips the other's rows.
        if (c.kind != &kind())
            continue;
        SCOPED_TRACE(::testing::Message() << "knob " << c.knob << " moved " << c.pixels);
        // Starting at 0.8, away from the default, gives the control-click a change to make.
        fx->setParameter(c.knob, 0.8f);
        window->idle();
        const Point centre = centreOf(ControlKind::knob, c.knob);

        // Control-click: the default, 0.5, reaches the host.
        hostSide().clearCalls();
        // Control is held for this one click, so the press that follows starts an ordinary drag,
        // from the 0.5 just restored.
        window->holdControl(true);
        clickOn(centre);
        window->holdControl(false);
        EXPECT_EQ(automationOf(c.knob), std::vector<float>{0.5f});
        EXPECT_EQ(fx->getParameter(c.knob), 0.5f);

        hostSide().clearCalls();
        window->press();
        if (c.pixels)
            moveTo(centre.x + c.pixels, centre.y);
        window->release();
        // The pointer goes back with the button up and before the calls are read, so motion after
        // the release must add nothing to the list.
        moveTo(centre.x, centre.y);
        // Begin and end are expected even when the knob doesn't move; the automation between them
        // appears once, and only after a move.
        std::vector<EditCall> expected{{audioMasterBeginEdit, c.knob, 0.0f}};
        if (c.pixels)
            expected.push_back({audioMasterAutomate, c.knob, c.sent});
        expected.push_back({audioMasterEndEdit, c.knob, 0.0f});
        EXPECT_EQ(editCalls(), expected);
        EXPECT_EQ(fx->getParameter(c.knob), c.sent);
        // A detent value also puts the knob on its centre frame.
        window->idle();
        EXPECT_EQ(shownFrame(ControlKind::knob, c.knob), knobFrameOf(c.knob, c.sent));
    }
}

TEST_P(PointerTest, TheOnOffButtonTogglesItsParameterWithoutBeginOrEnd)
{
    openEditor();
    const float start = fx->getParameter(onOffIndex());
    // Two clicks cover both directions from either starting state: from 0 the parameter goes to 1
    // and back to 0, otherwise to 0 and then 1.
    for (float expected : {start == 0.0f ? 1.0f : 0.0f, start == 0.0f ? 0.0f : 1.0f})
    {
        hostSide().clearCalls();
        clickOn(centreOf(ControlKind::onOffButton, onOffIndex()));
        EXPECT_EQ(editCalls(), (std::vector<EditCall>{{audioMasterAutomate, onOffIndex(), expected}}));
        EXPECT_EQ(fx->getParameter(onOffIndex()), expected);
        window->idle();
        EXPECT_EQ(shownFrame(ControlKind::onOffButton, onOffIndex()), onOffFrame(expected));
    }
}

TEST_P(PointerTest, AChosenPresetIsSetAndShownAtOnceWithoutTheHostsHelp)
{
    openEditor();
    window->idle();
    choosePreset(3);
    EXPECT_EQ(fx->program(), 3);
    EXPECT_EQ(parameters(), programValues(kind(), 3));
    EXPECT_TRUE(editCalls().empty());
    // No idle comes before this capture: the panel must already have been drawn by the idling
    // inside choosePreset.
    EXPECT_EQ(art.mismatches(window->capture(), kind(), expectedFrames(litModeButton())), 0);

    // The current entry again: the program is set anew.
    fx->setParameter(2, 0.1f);
    window->idle();
    // The program number is already 3, so only the parameters can show that the choice was carried
    // out: knob 2 must leave 0.1 for the preset's value.
    choosePreset(3);
    EXPECT_EQ(parameters(), programValues(kind(), 3));

    // Dismissed without a choice: nothing happens.
    fx->setParameter(2, 0.1f);
    window->idle();
    const Piece& selector = selectorOf(kind());
    clickOn(centreOf(selector));
    hostSide().clearCalls();
    clickOn(kBarePanel);
    clickOn(kBarePanel);
    EXPECT_EQ(fx->program(), 3);
    // The edited 0.1 must survive; setting program 3 anew would have overwritten it.
    EXPECT_EQ(fx->getParameter(2), 0.1f);
    EXPECT_TRUE(editCalls().empty());
}

// A host's whole session with a real window: drag a knob in the host's default (circular)
// mode, switch the effect, pick a preset, and look at the window and the list.
TEST_P(PointerTest, AHostSessionInARealWindowLooksLikeTheArtwork)
{
    fx->setParameter(2, 0.2f);
    openEditor();
    window->idle();

    const Point drive = centreOf(ControlKind::knob, 2);
    // The press must land right of the centre, because circular mode measures the angle around it.
    // Ending below the centre makes 90 of the 270 degrees, so 0.2 becomes about 0.533.
    moveTo(drive.x + 20, drive.y);
    window->press();
    moveTo(drive.x, drive.y + 20); // a quarter turn clockwise: a third of the range
    window->release();
    const std::vector<float> driveSent = automationOf(2);
    // Asserted, since the next lines index the first element.
    ASSERT_EQ(driveSent.size(), 1u);
    EXPECT_NEAR(driveSent[0], 0.2f + 1.0f / 3.0f, 0.01);
    EXPECT_EQ(fx->getParameter(2), driveSent[0]);

    const float onOffBefore = fx->getParameter(onOffIndex());
    hostSide().clearCalls();
    clickOn(centreOf(ControlKind::onOffButton, onOffIndex()));
    EXPECT_EQ(automationOf(onOffIndex()), std::vector<float>{onOffBefore == 0.0f ? 1.0f : 0.0f});
    window->idle();
    const std::string prefix = std::string(CAPTURE_DIR) + "/" + kind().name;
    host::Picture screen = window->capture();
    // Saved before the comparison, so the picture is there to look at when the comparison fails.
    EXPECT_TRUE(screen.savePng(prefix + "_session_edited.png"));
    EXPECT_EQ(art.mismatches(screen, kind(), expectedFrames(litModeButton())), 0);

    // The open list, in the scheme's colours, with the entry under the pointer marked.
    const Piece& selector = selectorOf(kind());
    clickOn(centreOf(selector));
    const int listTop = selector.top + selector.frameHeight;
    const int hovered = 7;
    // Row 7 begins seven entry heights below the selector's lower edge; three more pixels put the
    // pointer inside it.
    moveTo(selector.left + 20, listTop + hovered * COptionMenuList::kEntryHeight + 3);
    const host::Picture withList =
        captureScreen(0, 0, window->width() / scale(), listTop + 10 * COptionMenuList::kEntryHeight + 4);
    EXPECT_TRUE(withList.savePng(prefix + "_session_list.png"));
    const int right = selector.right() - 2;
    // Layout coordinates are unscaled while the picture holds real pixels, hence the factor.
    const auto listPixel = [&withList](int x, int y) { return withList.at(x * scale(), y * scale()); };
    // Row 2 is not under the pointer and shows the plain background; row 7 below must show the
    // hover colour. The OR adds the opaque alpha that captured pixels carry.
    EXPECT_EQ(listPixel(right, listTop + 2 * COptionMenuList::kEntryHeight + 1),
              0xff000000u | testing_support::kListBackground);
    EXPECT_EQ(listPixel(right, listTop + hovered * COptionMenuList::kEntryHeight + 1),
              0xff000000u | testing_support::kListHover);

    // The pointer still rests on row 7, so this press and release choose that entry.
    window->press();
    window->release();
    EXPECT_EQ(fx->program(), hovered);
    EXPECT_EQ(parameters(), programValues(kind(), hovered));
    window->idle();
    screen = window->capture();
    EXPECT_TRUE(screen.savePng(prefix + "_session_preset.png"));
    EXPECT_EQ(art.mismatches(screen, kind(), expectedFrames(litModeButton())), 0);
}

INSTANTIATE_TEST_SUITE_P(Panels, PointerTest, kBothPlugins, testing_support::kindName);

// The four mode buttons as one radio group for the Mode parameter.
using ModeButtons = PointerTest;

TEST_P(ModeButtons, EachPressAndReleaseSelectsItsModeBracketedByEditsOfMode)
{
    openEditor();
    window->idle();
    // The repeated 3 presses a button that is already lit: it must send the same edits and stay
    // lit.
    for (int button : {2, 0, 1, 3, 3})
    {
        SCOPED_TRACE(::testing::Message() << "button " << button);
        const float mode = kChorusModes[button].value;
        const Point at = centreOf(ControlKind::modeButton, button);
        moveTo(at.x, at.y);
        hostSide().clearCalls();
        window->press();
        EXPECT_EQ(editCalls(),
                  (std::vector<EditCall>{{audioMasterBeginEdit, kMode, 0.0f}, {audioMasterAutomate, kMode, mode}}));
        // The first pass looks at the panel while the button is held and then releases it; the
        // second looks again afterwards.
        for (const bool released : {false, true})
        {
            const host::Picture screen = window->capture();
            for (int other = 0; other < kNumChorusModes; ++other)
                EXPECT_EQ(art.shownFrame(screen, pieceOf(kind(), ControlKind::modeButton, other)),
                          other == button ? 1 : 0)
                    << (released ? "released, " : "held, ") << "button " << other;
            if (!released)
                window->release();
        }
        // The log was not cleared after the press, so it holds the whole gesture: the release
        // sends the mode a second time before the end.
        EXPECT_EQ(editCalls(), (std::vector<EditCall>{{audioMasterBeginEdit, kMode, 0.0f},
                                                      {audioMasterAutomate, kMode, mode},
                                                      {audioMasterAutomate, kMode, mode},
                                                      {audioMasterEndEdit, kMode, 0.0f}}));
        EXPECT_EQ(fx->getParameter(kMode), mode);
    }
}

TEST_P(ModeButtons, LeavingTheButtonBeforeTheReleaseStillBalancesBeginAndEnd)
{
    openEditor();
    window->idle();
    const Point at = centreOf(ControlKind::modeButton, 1);
    moveTo(at.x, at.y);
    hostSide().clearCalls();
    window->press();
    // Out, in and out again, so that the release happens off the button.
    moveTo(kBarePanel.x, kBarePanel.y);
    moveTo(at.x, at.y);
    moveTo(kBarePanel.x, kBarePanel.y);
    window->release();
    const std::vector<EditCall> calls = editCalls();
    // Begin, at least one automation and end; this also guards the front and back read below.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), (EditCall{audioMasterBeginEdit, kMode, 0.0f}));
    EXPECT_EQ(calls.back(), (EditCall{audioMasterEndEdit, kMode, 0.0f}));
    // How many automations the crossings cause is left open, but each must carry this button's
    // mode.
    for (std::size_t i = 1; i + 1 < calls.size(); ++i)
        EXPECT_EQ(calls[i], (EditCall{audioMasterAutomate, kMode, kChorusModes[1].value})) << i;
    EXPECT_EQ(fx->getParameter(kMode), kChorusModes[1].value);
    window->idle();
    EXPECT_EQ(shownFrame(ControlKind::modeButton, 1), 1);
}

// The alias gives these tests a suite name of their own, so they run for the chorus alone, which
// has the Mode parameter.
INSTANTIATE_TEST_SUITE_P(Panel, ModeButtons, ::testing::Values(&kChorus), testing_support::kindName);
