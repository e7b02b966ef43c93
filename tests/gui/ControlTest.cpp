/*
 * Drives the controls of an offscreen panel with synthetic mouse and wheel events and checks three
 * results: the strip frame drawn, the values the listener is told, and the begin and end edit
 * calls the host receives. Events go in through the frame, which passes them to the control under
 * the point. Both logs are empty when a test starts but then accumulate, so a test with a second
 * phase clears them itself. Shown frames are read from pixels after an idle call, not from the
 * control's value.
 */
#include "KitFixture.h"

#include <cmath>

using namespace testbitmaps;

namespace
{
// These must stay constant expressions: HostCall's opcode is a VstInt32, and braces reject a
// narrowing from a non-constant long where long is wider.
constexpr long kBeginEdit = audioMasterBeginEdit;
constexpr long kEndEdit = audioMasterEndEdit;
const CPoint kKnobCentre{10, 10};
} // namespace

struct FrameCase
{
    float value;
    int knobFrame;
    int displayFrame; // 10 frames shown of the strip
    int buttonFrame;
};

class ShownFrame : public KitTest, public ::testing::WithParamInterface<FrameCase>
{
};

TEST_P(ShownFrame, FollowsTheValueOfEachKind)
{
    const FrameCase c = GetParam();
    editor->knob->setValue(c.value);
    editor->display->setValue(c.value);
    editor->onOff->setValue(c.value);
    editor->kick->setValue(c.value);
    EXPECT_EQ(shownFrame(TestEditor::kKnobRect, kKnobFrames), c.knobFrame);
    // Searching all 12 frames of the strip, not just the 10 in use, lets a value of 2.0 that ran
    // on into frame 10 or 11 be named in the failure.
    EXPECT_EQ(shownFrame(TestEditor::kDisplayRect, kDisplayStripFrames), c.displayFrame);
    EXPECT_EQ(shownFrame(TestEditor::kOnOffRect, 2), c.buttonFrame);
    EXPECT_EQ(shownFrame(TestEditor::kKickRect, 2), c.buttonFrame);
    // Relies on the idle calls made by shownFrame above. The value is expected back unclamped, so
    // -0.5 and 2.0 are limited only in the choice of frame.
    EXPECT_EQ(editor->knob->getOldValue(), c.value);
}

INSTANTIATE_TEST_SUITE_P(Values, ShownFrame,
                         ::testing::Values(FrameCase{-0.5f, 0, 0, 1}, FrameCase{0.0f, 0, 0, 0},
                                           FrameCase{0.05f, 2, 0, 1}, FrameCase{0.06f, 3, 1, 1},
                                           FrameCase{0.5f, 27, 5, 1}, FrameCase{0.999f, 53, 9, 1},
                                           FrameCase{1.0f, 54, 9, 1}, FrameCase{2.0f, 54, 9, 1}));

TEST_F(KitTest, KnobDragIsBracketedWithItsEditIndexAndReportsEachChange)
{
    editor->setKnobMode(kLinearMode);
    editor->knob->setValue(0.5f);
    frame->onMouseDown(kKnobCentre, kLButton);
    frame->onMouseMoved({20, 10}, kLButton);
    // A move to the same point must add no report; neither may the release below.
    frame->onMouseMoved({20, 10}, kLButton);
    frame->onMouseMoved({30, 10}, kLButton);
    frame->onMouseUp({30, 10}, kLButton);
    EXPECT_EQ(editor->reports, (std::vector<Report>{{0, 0.55f}, {0, 0.6f}}));
    EXPECT_EQ(hostCalls(), (std::vector<HostCall>{{kBeginEdit, 0}, {kEndEdit, 0}}));

    hostCalls().clear();
    // The edit index now differs from the knob's tag, 0, which shows that the brackets carry the
    // index. A press without a move is still bracketed.
    editor->knob->setEditIndex(3);
    frame->onMouseDown(kKnobCentre, kLButton);
    frame->onMouseUp(kKnobCentre, kLButton);
    EXPECT_EQ(hostCalls(), (std::vector<HostCall>{{kBeginEdit, 3}, {kEndEdit, 3}}));
}

struct DragCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    VstInt32 knobMode;
    long modifiers;
    CPoint to;
    float expected;
};

class KnobDrag : public KitTest, public ::testing::WithParamInterface<DragCase>
{
};

TEST_P(KnobDrag, MovesByTheModeAndModifiers)
{
    const DragCase c = GetParam();
    editor->setKnobMode(c.knobMode);
    editor->knob->setValue(0.5f);
    // Linear drags start at the centre, circular ones at twelve o'clock on the knob's rim.
    const bool linear = (c.knobMode == kLinearMode) != ((c.modifiers & kAlt) != 0);
    frame->onMouseDown(linear ? kKnobCentre : CPoint{10, 0}, kLButton | c.modifiers);
    frame->onMouseMoved(c.to, kLButton | c.modifiers);
    frame->onMouseUp(c.to, kLButton | c.modifiers);
    EXPECT_NEAR(editor->knob->getValue(), c.expected, 1e-5);
}

// Linear rows take 200 pixels for the full range, with right and up adding: 40 pixels right is
// 0.2, and 20 left plus 20 down is -0.2. Shift divides the movement by ten, so the same 40 pixels
// give 0.02.
INSTANTIATE_TEST_SUITE_P(
    Modes, KnobDrag,
    ::testing::Values(DragCase{"linearRight", kLinearMode, 0, {50, 10}, 0.7f},
                      DragCase{"linearUp", kLinearMode, 0, {10, -30}, 0.7f},
                      DragCase{"linearLeftAndDown", kLinearMode, 0, {-10, 30}, 0.3f},
                      DragCase{"linearFine", kLinearMode, kShift, {50, 10}, 0.52f},
                      DragCase{"linearClampsAtTop", kLinearMode, 0, {300, 10}, 1.0f},
                      DragCase{"linearClampsAtBottom", kLinearMode, 0, {10, 300}, 0.0f},
                      // A quarter turn is a third of the knob's 270 degree travel.
                      DragCase{"circularClockwise", kCircularMode, 0, {20, 10}, 0.5f + 1.0f / 3},
                      DragCase{"circularAnticlockwise", kCircularMode, 0, {0, 10}, 0.5f - 1.0f / 3},
                      DragCase{"circularFine", kCircularMode, kShift, {20, 10}, 0.5f + 1.0f / 30},
                      DragCase{"relativeCircularTurnsAsCircular", kRelativCircularMode, 0, {20, 10}, 0.5f + 1.0f / 3},
                      DragCase{"altMakesCircularLinear", kCircularMode, kAlt, {50, 10}, 0.7f},
                      DragCase{"altMakesLinearCircular", kLinearMode, kAlt, {20, 10}, 0.5f + 1.0f / 3}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST_F(KitTest, TheKnobModeHoldsForEveryLaterOpen)
{
    // The mode is set while no panel is open, so it has to be kept by the editor and not by a
    // knob. Reopening creates new controls and a new frame, hence the fresh frame pointer below.
    editor->close();
    editor->setKnobMode(kLinearMode);
    ASSERT_TRUE(editor->openOffscreen());
    frame = editor->getFrame();
    editor->knob->setValue(0.5f);
    frame->onMouseDown(kKnobCentre, kLButton);
    frame->onMouseMoved({50, 10}, kLButton);
    frame->onMouseUp({50, 10}, kLButton);
    EXPECT_FLOAT_EQ(editor->knob->getValue(), 0.7f);
}

TEST_F(KitTest, KnobDragWorksFromThePressNotFromValuesSetDuringIt)
{
    editor->setKnobMode(kLinearMode);
    editor->knob->setValue(0.3f);
    frame->onMouseDown(kKnobCentre, kLButton);
    frame->onMouseMoved({14, 10}, kLButton);
    // What a centre detent does on the next idle: the editor puts the knob back to 0.5.
    editor->knob->setValue(0.5f);
    editor->idle();
    // Eight pixels from the press add 0.04 to the 0.3 held then. Working from the 0.5 set
    // meanwhile would give 0.52.
    frame->onMouseMoved({18, 10}, kLButton);
    EXPECT_FLOAT_EQ(editor->knob->getValue(), 0.34f);
    frame->onMouseUp({18, 10}, kLButton);
}

TEST_F(KitTest, ShiftPressedDuringADragContinuesFromWhereTheKnobIs)
{
    editor->setKnobMode(kLinearMode);
    editor->knob->setValue(0.5f);
    frame->onMouseDown(kKnobCentre, kLButton);
    frame->onMouseMoved({50, 10}, kLButton);
    // Same point, only Shift added: the value must hold at 0.7. Applying the fine rate to the
    // whole drag would drop it to 0.52. The next 20 pixels then add 0.01.
    frame->onMouseMoved({50, 10}, kLButton | kShift);
    EXPECT_FLOAT_EQ(editor->knob->getValue(), 0.7f);
    frame->onMouseMoved({70, 10}, kLButton | kShift);
    EXPECT_FLOAT_EQ(editor->knob->getValue(), 0.71f);
    frame->onMouseUp({70, 10}, kLButton | kShift);
}

TEST_F(KitTest, ControlClickSetsTheDefaultAndReportsOnlyAChange)
{
    editor->knob->setDefaultValue(0.5f);
    editor->knob->setValue(0.8f);
    click(kKnobCentre, kLButton | kControl);
    EXPECT_EQ(editor->reports, (std::vector<Report>{{0, 0.5f}}));
    EXPECT_EQ(hostCalls(), (std::vector<HostCall>{{kBeginEdit, 0}, {kEndEdit, 0}}));

    editor->reports.clear();
    hostCalls().clear();
    // The knob is already at its default, so this click must produce neither a report nor a pair
    // of edit calls.
    click(kKnobCentre, kLButton | kControl);
    EXPECT_TRUE(editor->reports.empty());
    EXPECT_TRUE(hostCalls().empty());

    // Control with another modifier is an ordinary press.
    editor->knob->setValue(0.8f);
    click(kKnobCentre, kLButton | kControl | kShift);
    EXPECT_EQ(editor->knob->getValue(), 0.8f);
}

TEST_F(KitTest, WheelStepsTheKnobWithinItsRange)
{
    editor->knob->setValue(0.995f);
    EXPECT_TRUE(frame->onWheel(kKnobCentre, 1.0f, 0));
    EXPECT_FLOAT_EQ(editor->knob->getValue(), 1.0f);
    // At the top of the range the wheel is still taken as handled, but the list below must hold
    // just the first step's report.
    EXPECT_TRUE(frame->onWheel(kKnobCentre, 1.0f, 0));
    EXPECT_EQ(editor->reports, (std::vector<Report>{{0, 1.0f}}));
    EXPECT_TRUE(editor->onWheel(-2.0f)); // from the host: where the pointer was last
    // Two steps of 0.01 down from 1.0.
    EXPECT_FLOAT_EQ(editor->knob->getValue(), 0.98f);
}

struct KickCase
{
    const char* name;
    float valueAtPress;
    std::vector<float> reported; // press, leave, re-enter, release
};

class KickButton : public KitTest, public ::testing::WithParamInterface<KickCase>
{
};

// The press flips the value, leaving the button puts back the value from before the press, and
// re-entering flips it again. The release reports 0 whatever came before, so the lit case ends 0,
// 0.
TEST_P(KickButton, ReportsPressLeaveReenterAndRelease)
{
    const KickCase c = GetParam();
    const CPoint inside{26, 12};
    const CPoint outside{50, 40};
    editor->kick->setValue(c.valueAtPress);
    frame->onMouseDown(inside, kLButton);
    // Checked before the release to show that the edit stays open while the button is held,
    // including during the moves out and back.
    EXPECT_EQ(hostCalls(), (std::vector<HostCall>{{kBeginEdit, 3}}));
    frame->onMouseMoved(outside, kLButton);
    frame->onMouseMoved(inside, kLButton);
    frame->onMouseUp(inside, kLButton);
    std::vector<Report> expected;
    for (float v : c.reported)
        expected.push_back({3, v});
    EXPECT_EQ(editor->reports, expected);
    EXPECT_EQ(hostCalls(), (std::vector<HostCall>{{kBeginEdit, 3}, {kEndEdit, 3}}));
}

INSTANTIATE_TEST_SUITE_P(States, KickButton,
                         ::testing::Values(KickCase{"dark", 0.0f, {1, 0, 1, 0}}, KickCase{"lit", 1.0f, {0, 1, 0, 0}}),
                         [](const ::testing::TestParamInfo<KickCase>& info) { return std::string(info.param.name); });

TEST_F(KitTest, KickButtonReleasedOutsideReportsZero)
{
    frame->onMouseDown({26, 12}, kLButton);
    frame->onMouseMoved({50, 40}, kLButton);
    frame->onMouseUp({50, 40}, kLButton);
    // Leaving has already reported 0, and the release outside reports it once more.
    EXPECT_EQ(editor->reports, (std::vector<Report>{{3, 1}, {3, 0}, {3, 0}}));
    EXPECT_EQ(shownFrame(TestEditor::kKickRect, 2), 0);
}

TEST_F(KitTest, OnOffButtonTogglesOnLeftClicksWithoutEditBrackets)
{
    click({26, 2});
    click({26, 2});
    click({26, 2}, kRButton);
    EXPECT_EQ(editor->reports, (std::vector<Report>{{1, 1}, {1, 0}}));
    EXPECT_TRUE(hostCalls().empty());
    // A value between the ends counts as on, so the click turns the button off instead of raising
    // it to 1.
    editor->onOff->setValue(0.4f);
    click({26, 2});
    EXPECT_EQ(editor->onOff->getValue(), 0.0f);
}

TEST_F(KitTest, DisplayNeverReports)
{
    // Point (38, 1) lies inside the display, so both events are aimed at it and the empty log is
    // not due to a miss.
    click({38, 1});
    frame->onWheel({38, 1}, 1.0f, 0);
    EXPECT_TRUE(editor->reports.empty());
}
