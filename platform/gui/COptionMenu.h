// A field showing the current entry of a list; a click opens the list below it.
#pragma once

#include "CBitmap.h"
#include "CControls.h"

#include <memory>
#include <string>
#include <vector>

class ImageBuffer;

// Colours and font of an open list.
class COptionMenuScheme : public CReferenceCounter
{
public:
    void setBackgroundColor(const CColor& color) { background = color; }
    void setSelectionColor(const CColor& color) { selection = color; }
    void setTextColor(const CColor& color) { text = color; }
    void setSelectedTextColor(const CColor& color) { selectedText = color; }
    void setDisabledTextColor(const CColor& color) { disabledText = color; }
    void setFont(CFont newFont) { font = newFont; }

    const CColor& getBackgroundColor() const { return background; }
    // Background of the entry under the pointer.
    const CColor& getSelectionColor() const { return selection; }
    const CColor& getTextColor() const { return text; }
    // Text of the entry under the pointer.
    const CColor& getSelectedTextColor() const { return selectedText; }
    const CColor& getDisabledTextColor() const { return disabledText; }
    CFont getFont() const { return font; }

private:
    CColor background{255, 255, 255, 0};
    CColor selection{49, 106, 197, 0};
    CColor text{0, 0, 0, 0};
    CColor selectedText{255, 255, 255, 0};
    CColor disabledText{128, 128, 128, 0};
    CFont font = kNormalFontSmall;
};

// The value is the index of the current entry.
class COptionMenu : public CParamDisplay
{
public:
    // backgroundWhenOpen is shown while the list is open; null means background.
    COptionMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background = nullptr,
                CBitmap* backgroundWhenOpen = nullptr, long style = 0);
    ~COptionMenu() override;

    // index -1 appends; otherwise the entry is inserted before index. Disabled entries are shown
    // but cannot be chosen.
    bool addEntry(const char* text, long index = -1, bool enabled = true);
    void removeAllEntry();
    long getNbEntries() const { return static_cast<long>(entries.size()); }
    const char* getEntry(long index) const;
    bool isEntryEnabled(long index) const;
    // The current entry, or -1 when the value names none.
    long getCurrent() const;
    // Selects an entry without reporting it; an index that names no entry changes nothing.
    bool setCurrent(long index);

    // Holds a reference to scheme until another is set or the menu ends.
    void setScheme(COptionMenuScheme* newScheme);
    const COptionMenuScheme& getScheme() const;

    bool onMouseDown(const CPoint& where, long buttons) override;
    // The list reports a choice through this: the value becomes index and is reported, even when
    // index already was the current entry.
    void choose(long index);

protected:
    CBitmap* getShownBackground() const override;
    void getDisplayText(char* text, int capacity) const override;

private:
    struct Entry
    {
        std::string text;
        bool enabled;
    };

    std::vector<Entry> entries;
    CBitmap* backgroundWhenOpen;
    COptionMenuScheme* scheme = nullptr;
};

// An open list of a menu, placed in frame coordinates below the menu's field (it may reach past
// the frame). The frame owns it while it is open and routes the pointer to it.
class COptionMenuList
{
public:
    explicit COptionMenuList(COptionMenu& menu);
    ~COptionMenuList();
    COptionMenuList(const COptionMenuList&) = delete;
    COptionMenuList& operator=(const COptionMenuList&) = delete;

    COptionMenu& getMenu() const { return menu; }
    const CRect& getViewSize() const { return size; }
    // The entry at where (frame coordinates), or -1.
    long entryAt(const CPoint& where) const;
    long getHovered() const { return hovered; }
    // Returns true when the highlighted entry changed (and the list was redrawn).
    bool setHovered(long index);
    // At the frame's scale.
    const ImageBuffer& getImage() const { return *image; }
    // Where the image goes in the frame's image pixels: from the pixel of the list's corner, as
    // large as the image.
    CRect getImageArea() const;
    // A pixel of the drawn list, in the image's pixels.
    CColor getPixel(int x, int y) const;

    static constexpr int kEntryHeight = 14;
    static constexpr int kCheckColumn = 12;

private:
    void draw();

    COptionMenu& menu;
    CRect size;
    long hovered = -1;
    std::unique_ptr<ImageBuffer> image;
};
