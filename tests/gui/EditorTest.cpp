/*
 * Covers the editor's life cycle: registration with its effect, opening, closing, idle processing
 * and drawing at a scale of 2. Plain tests build their own FakeEffect and editor, while the
 * KitTest ones start from an open offscreen panel. Changes to controls and update requests wait
 * for idle(), so the tests compare the state before and after that call.
 */
#include "ImageBuffer.h"
#include "KitFixture.h"

#include <thread>

TEST(Editor, RegistersWithItsEffectAndReportsItsRect)
{
    FakeEffect effect;
    // The effect owns the editor once it is constructed, so the test must not delete it.
    auto* editor = new TestEditor(&effect);
    EXPECT_EQ(effect.getEditor(), editor);
    EXPECT_TRUE(effect.getAeffect()->flags & effFlagsHasEditor);
    ERect* rect = nullptr;
    EXPECT_TRUE(editor->getRect(&rect));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, testbitmaps::kPanelWidth);
    EXPECT_EQ(rect->bottom, testbitmaps::kPanelHeight);
}

TEST(Editor, RefusesANullParentAndStaysClosed)
{
    FakeEffect effect;
    auto* editor = new TestEditor(&effect);
    EXPECT_FALSE(editor->open(nullptr));
    EXPECT_EQ(editor->getFrame(), nullptr);
    // Idle and close have to cope with an editor that has no frame, as after this failed open.
    editor->idle();
    editor->close();
}

TEST_F(KitTest, ReopeningAndClosingTwiceLeaveNothingBehind)
{
    // Each frame holds one reference to the editor's background: a frame left alive shows here.
    EXPECT_EQ(editor->background->getNbReference(), 2);
    // Opening again without closing must release the first frame, or the count would be 3: one for
    // the editor and one for each frame.
    ASSERT_TRUE(editor->openOffscreen());
    EXPECT_EQ(editor->background->getNbReference(), 2);
    editor->close();
    editor->close();
    EXPECT_EQ(editor->background->getNbReference(), 1);
    EXPECT_EQ(editor->getFrame(), nullptr);
    editor->idle();
}

TEST_F(KitTest, UpdateRunsOnceOnTheNextIdleAfterPostUpdateFromAnyThread)
{
    std::thread audio([this] {
        editor->postUpdate();
        editor->setParameter(0, 0.25f);
    });
    // Joining first ensures both calls have finished before idle runs; the second idle shows that
    // the request was used up.
    audio.join();
    editor->idle();
    editor->idle();
    EXPECT_EQ(editor->updates, 1);
}

TEST_F(KitTest, DirtyControlsAreRedrawnOnIdleOnly)
{
    editor->knob->setValue(1.0f);
    EXPECT_TRUE(editor->knob->isDirty());
    EXPECT_EQ(frame->getPixel(0, 0), testbitmaps::frameColor(0));
    editor->idle();
    EXPECT_FALSE(editor->knob->isDirty());
    EXPECT_EQ(frame->getPixel(0, 0), testbitmaps::frameColor(54));
    // This point lies outside the control rectangles, so the background must survive the redraw.
    EXPECT_EQ(frame->getPixel(60, 40), testbitmaps::kPanelColor);
    EXPECT_TRUE(frame->saveToPng((::testing::TempDir() + "kit_panel.png").c_str()));
}

// At a scale of 2 every panel pixel is 2 x 2 pixels of the frame: bitmaps (here the normal ones
// enlarged, as the test program has no 2x drawings), fills and text, which is twice as tall.
TEST(Editor, AtScaleTwoEveryPanelPixelIsShownTwoByTwo)
{
    FakeEffect normalEffect;
    FakeEffect doubleEffect;
    auto* normal = new TestEditor(&normalEffect);
    auto* doubled = new TestEditor(&doubleEffect, 2.0f);
    ERect* rect = nullptr;
    ASSERT_TRUE(doubled->getRect(&rect));
    EXPECT_EQ(rect->right, 2 * testbitmaps::kPanelWidth);
    EXPECT_EQ(rect->bottom, 2 * testbitmaps::kPanelHeight);
    for (TestEditor* editor : {normal, doubled})
    {
        ASSERT_TRUE(editor->openOffscreen());
        editor->knob->setValue(0.5f);
        editor->menu->setCurrent(2);
        editor->menu->setDirty(true);
        editor->idle();
    }
    const ImageBuffer& one = normal->getFrame()->getImage();
    const ImageBuffer& two = doubled->getFrame()->getImage();
    ASSERT_EQ(two.getWidth(), 2 * testbitmaps::kPanelWidth);
    ASSERT_EQ(two.getHeight(), 2 * testbitmaps::kPanelHeight);

    // The menu field is left out because its text is drawn at twice the size, not enlarged pixel
    // by pixel. Corners 0 to 3 map to offsets (0,0), (1,0), (0,1) and (1,1), so corner 3 of panel
    // pixel (x, y) is (2x + 1, 2y + 1).
    const CRect& field = TestEditor::kMenuRect;
    int differing = 0;
    for (int y = 0; y < testbitmaps::kPanelHeight; ++y)
        for (int x = 0; x < testbitmaps::kPanelWidth; ++x)
            if (!field.pointInside({x, y}))
                for (int corner = 0; corner < 4; ++corner)
                    differing += two.getPixel(2 * x + corner % 2, 2 * y + corner / 2) != one.getPixel(x, y);
    EXPECT_EQ(differing, 0);

    // The entry's text: rows of the field with ink in them.
    const auto inkedRows = [](const ImageBuffer& image, const CRect& area) {
        int rows = 0;
        for (int y = area.top; y < area.bottom; ++y)
        {
            bool inked = false;
            for (int x = area.left; x < area.right; ++x)
                inked = inked || image.getPixel(x, y) != testbitmaps::kFieldColor;
            rows += inked;
        }
        return rows;
    };
    const int normalRows = inkedRows(one, field);
    // Without this check two empty fields would pass the comparison below. That one allows 2 rows
    // of difference, as glyphs drawn at double size need not have exactly twice the rows.
    EXPECT_GT(normalRows, 5);
    EXPECT_NEAR(inkedRows(two, toDevice(field, 2)), 2 * normalRows, 2);
}
