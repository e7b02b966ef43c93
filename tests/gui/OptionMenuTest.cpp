/*
 * Exercises the option menu: opening its list from the field, choosing or dismissing by mouse and
 * keyboard, and how list and field are drawn. A click on the field makes the frame hold an open
 * list, and later events go through the frame or the editor to that list. A choice closes the list
 * and reaches the editor as a report with tag 4 and the entry's index. The fixture gives the menu
 * a colour scheme with distinct colours, so single pixels tell background, hover and text apart.
 */
#include "KitFixture.h"

using namespace testbitmaps;

namespace
{
const CPoint kField{10, 35};
constexpr CColor kListBackground{243, 244, 248, 0};
constexpr CColor kHoverBackground{200, 200, 205, 0};
constexpr CColor kEntryText{74, 79, 105, 0};

// Gives a point in frame coordinates, 20 pixels in from the list's left edge and 3 below the top
// of the entry's row; entry 2 is at top + 2 * kEntryHeight + 3.
CPoint entryPoint(const COptionMenuList& list, int entry)
{
    return {list.getViewSize().left + 20, list.getViewSize().top + entry * COptionMenuList::kEntryHeight + 3};
}
} // namespace

class OptionMenuTest : public KitTest
{
protected:
    void SetUp() override
    {
        // The base must run first, since the menu exists only once the editor is open. setCurrent
        // below is silent, so the report log stays empty for the tests.
        KitTest::SetUp();
        scheme->setBackgroundColor(kListBackground);
        scheme->setSelectionColor(kHoverBackground);
        scheme->setTextColor(kEntryText);
        scheme->setSelectedTextColor(kEntryText);
        scheme->setDisabledTextColor({164, 164, 164, 0});
        scheme->setFont(kNormalFontVerySmall);
        editor->menu->setScheme(scheme);
        editor->menu->setCurrent(1);
    }
    // Gives up the test's own reference; the effect and its editor are destroyed only after
    // TearDown.
    void TearDown() override { scheme->forget(); }

    // The list stays open after the release on the field. The returned reference is valid only
    // while the list is open, so callers fetch a new one after each choice or dismissal.
    COptionMenuList& openList()
    {
        click(kField);
        COptionMenuList* list = frame->getOpenList();
        EXPECT_NE(list, nullptr);
        return *list;
    }

    COptionMenuScheme* scheme = new COptionMenuScheme;
};

TEST_F(OptionMenuTest, ClickOpensTheListBelowTheField)
{
    const COptionMenuList& list = openList();
    EXPECT_EQ(list.getViewSize().left, TestEditor::kMenuRect.left);
    EXPECT_EQ(list.getViewSize().top, TestEditor::kMenuRect.bottom);
    EXPECT_EQ(list.getViewSize().getHeight(), 5 * COptionMenuList::kEntryHeight);
    EXPECT_GE(list.getViewSize().getWidth(), TestEditor::kMenuRect.getWidth());
    EXPECT_TRUE(editor->reports.empty());
}

// Choosing 3 twice covers the entry that is already current, which must be reported again.
TEST_F(OptionMenuTest, ChoosingAnEntryReportsItsIndexEvenWhenCurrent)
{
    for (int entry : {3, 3, 1})
    {
        const COptionMenuList& list = openList();
        // Worked out before the press, because the list is gone once the choice is made.
        const CPoint where = entryPoint(list, entry);
        frame->onMouseDown(where, kLButton);
        frame->onMouseUp(where, kLButton);
        EXPECT_EQ(frame->getOpenList(), nullptr);
    }
    EXPECT_EQ(editor->reports, (std::vector<Report>{{4, 3}, {4, 3}, {4, 1}}));
    EXPECT_EQ(editor->menu->getCurrent(), 1);
    EXPECT_TRUE(hostCalls().empty());
}

TEST_F(OptionMenuTest, PressAndDragOntoAnEntryChoosesIt)
{
    // One gesture without a release on the field: the press alone must open the list, and the
    // release over the entry chooses it.
    frame->onMouseDown(kField, kLButton);
    const CPoint where = entryPoint(*frame->getOpenList(), 2);
    frame->onMouseMoved(where, kLButton);
    frame->onMouseUp(where, kLButton);
    EXPECT_EQ(editor->reports, (std::vector<Report>{{4, 2}}));
}

TEST_F(OptionMenuTest, DismissingReportsNothing)
{
    openList();
    click({60, 5}); // outside the list, over nothing
    EXPECT_EQ(frame->getOpenList(), nullptr);
    openList();
    // The open list takes this click, so the button beneath must keep its value of 0.
    click({26, 2}); // over the on/off button: closes the list only
    EXPECT_EQ(frame->getOpenList(), nullptr);
    openList();
    VstKeyCode escape{0, kVirtualKeyEscape, 0};
    EXPECT_TRUE(editor->onKeyDown(escape));
    EXPECT_EQ(frame->getOpenList(), nullptr);
    EXPECT_TRUE(editor->reports.empty());
    EXPECT_EQ(editor->onOff->getValue(), 0.0f);
    EXPECT_EQ(editor->menu->getCurrent(), 1);
}

TEST_F(OptionMenuTest, KeysMoveThroughTheListAndChoose)
{
    openList();
    VstKeyCode down{0, kVirtualKeyDown, 0};
    VstKeyCode enter{0, kVirtualKeyReturn, 0};
    // The first key goes from 1 to 2 and the second to 3; nothing is reported until Return.
    editor->onKeyDown(down); // from the current entry 1
    editor->onKeyDown(down);
    editor->onKeyDown(enter);
    EXPECT_EQ(editor->reports, (std::vector<Report>{{4, 3}}));
}

TEST_F(OptionMenuTest, ListIsDrawnWithTheSchemeAndChecksTheCurrentEntry)
{
    const COptionMenuList& list = openList();
    frame->onMouseMoved(entryPoint(list, 3), 0);
    // List pixels are relative to the list's own corner, so row y of an entry is entry *
    // kEntryHeight + y. One pixel of the exact text colour in the check column counts as a mark.
    auto checkColumnHasText = [&list](int entry) {
        for (int y = 0; y < COptionMenuList::kEntryHeight; ++y)
            for (int x = 0; x < COptionMenuList::kCheckColumn; ++x)
                if (list.getPixel(x, entry * COptionMenuList::kEntryHeight + y) == kEntryText)
                    return true;
        return false;
    };
    EXPECT_TRUE(checkColumnHasText(1));
    for (int entry : {0, 2, 3, 4})
        EXPECT_FALSE(checkColumnHasText(entry)) << entry;
    EXPECT_EQ(list.getPixel(1, 0 * COptionMenuList::kEntryHeight + 1), kListBackground);
    EXPECT_EQ(list.getPixel(1, 3 * COptionMenuList::kEntryHeight + 1), kHoverBackground);
}

TEST_F(OptionMenuTest, DisabledEntriesCannotBeChosen)
{
    editor->menu->addEntry("06: off", -1, false);
    const COptionMenuList& list = openList();
    const CPoint where = entryPoint(list, 5);
    frame->onMouseMoved(where, 0);
    // Hovering must not highlight a disabled entry, so the pixel keeps the plain background.
    EXPECT_EQ(list.getPixel(1, 5 * COptionMenuList::kEntryHeight + 1), kListBackground);
    frame->onMouseDown(where, kLButton);
    frame->onMouseUp(where, kLButton);
    EXPECT_TRUE(editor->reports.empty());
}

TEST_F(OptionMenuTest, SetCurrentSelectsSilentlyAndIgnoresUnknownEntries)
{
    EXPECT_TRUE(editor->menu->setCurrent(4));
    // Valid indices are 0 to 4; a refused call leaves the current entry alone. The control's value
    // is the index itself, not a fraction of the range.
    EXPECT_FALSE(editor->menu->setCurrent(5));
    EXPECT_FALSE(editor->menu->setCurrent(-1));
    EXPECT_EQ(editor->menu->getCurrent(), 4);
    EXPECT_EQ(editor->menu->getValue(), 4.0f);
    EXPECT_TRUE(editor->reports.empty());

    editor->menu->removeAllEntry();
    EXPECT_EQ(editor->menu->getNbEntries(), 0);
    EXPECT_EQ(editor->menu->getCurrent(), -1);
    // With no entries left, a click on the field opens no list.
    click(kField);
    EXPECT_EQ(frame->getOpenList(), nullptr);
}

TEST_F(OptionMenuTest, FieldShowsTheCurrentEntryInTheFontColourOverTheBitmap)
{
    constexpr CColor kFontColor{220, 220, 220, 0};
    editor->menu->setFont(kNormalFontVerySmall);
    editor->menu->setFontColor(kFontColor);
    editor->menu->setHoriAlign(kLeftText);
    editor->menu->setTextTransparency(true);
    editor->menu->setDirty();
    editor->idle();
    // Text starts just inside the left edge; the rest of the field is the bitmap.
    const CRect& field = TestEditor::kMenuRect;
    int textPixels = 0;
    // Starts at the right edge, so a field without text would fail the upper bound below.
    int firstTextColumn = field.right;
    for (int y = field.top; y < field.bottom; ++y)
        for (int x = field.left; x < field.right; ++x)
            if (frame->getPixel(x, y) != kFieldColor)
            {
                ++textPixels;
                firstTextColumn = std::min(firstTextColumn, x);
            }
    EXPECT_GT(textPixels, 10);
    EXPECT_GE(firstTextColumn, field.left + 1);
    EXPECT_LE(firstTextColumn, field.left + 3);
    // The top right corner must still show the bitmap, which a filled text background would have
    // covered.
    EXPECT_EQ(frame->getPixel(field.right - 1, field.top), kFieldColor);
}
