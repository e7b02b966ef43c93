#include "KitFixture.h"

#include <thread>

TEST(Editor, RegistersWithItsEffectAndReportsItsRect)
{
    FakeEffect effect;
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
    editor->idle();
    editor->close();
}

TEST_F(KitTest, ReopeningAndClosingTwiceLeaveNothingBehind)
{
    // Each frame holds one reference to the editor's background: a frame left alive shows here.
    EXPECT_EQ(editor->background->getNbReference(), 2);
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
    EXPECT_EQ(frame->getPixel(60, 40), testbitmaps::kPanelColor);
    EXPECT_TRUE(frame->saveToPng((::testing::TempDir() + "kit_panel.png").c_str()));
}
