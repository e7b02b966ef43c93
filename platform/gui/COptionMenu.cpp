/*
 * Implements a menu field and the list that opens below it. A press on the field asks the frame to
 * open a COptionMenuList, which draws the entries into an image of its own. The frame feeds it the
 * pointer and keys and passes the picked index to choose, which changes the value and tells the
 * listener. The list reads the menu's entries through a reference, but its size is fixed when it
 * opens.
 */
#include "COptionMenu.h"

#include "CFrame.h"
#include "ImageBuffer.h"

#include <algorithm>
#include <cstdio>

COptionMenu::COptionMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                         CBitmap* backgroundWhenOpen, long style)
    : CParamDisplay(size, background, style), backgroundWhenOpen(backgroundWhenOpen)
{
    setListener(listener);
    setTag(tag);
    if (backgroundWhenOpen)
        backgroundWhenOpen->remember();
}

COptionMenu::~COptionMenu()
{
    // An open list points at this menu.
    if (getFrame() && getFrame()->getOpenList() && &getFrame()->getOpenList()->getMenu() == this)
        getFrame()->closeList();
    if (backgroundWhenOpen)
        backgroundWhenOpen->forget();
    if (scheme)
        scheme->forget();
}

bool COptionMenu::addEntry(const char* text, long index, bool enabled)
{
    if (!text)
        return false;
    // An index out of range appends: with 3 entries, both -1 and 7 insert at 3. The value is not
    // adjusted, so inserting before the current entry makes the value name a different one.
    const long at = index < 0 || index > getNbEntries() ? getNbEntries() : index;
    entries.insert(entries.begin() + at, Entry{text, enabled});
    setDirty(true);
    return true;
}

void COptionMenu::removeAllEntry()
{
    entries.clear();
    setDirty(true);
}

const char* COptionMenu::getEntry(long index) const
{
    // The pointer leads into the stored string and holds only until the entries change.
    return index >= 0 && index < getNbEntries() ? entries[static_cast<std::size_t>(index)].text.c_str() : nullptr;
}

bool COptionMenu::isEntryEnabled(long index) const
{
    return index >= 0 && index < getNbEntries() && entries[static_cast<std::size_t>(index)].enabled;
}

long COptionMenu::getCurrent() const
{
    // The cast drops the fraction, so 2.7 names entry 2. It would also turn -0.5 into 0, which is
    // why the sign is tested on value itself.
    const long index = static_cast<long>(value);
    return value >= 0.0f && index < getNbEntries() ? index : -1;
}

bool COptionMenu::setCurrent(long index)
{
    if (index < 0 || index >= getNbEntries())
        return false;
    // Set directly rather than through changeValue, so the listener is not called;
    // CControl::isDirty notices the difference from the last drawn value.
    value = static_cast<float>(index);
    return true;
}

void COptionMenu::setScheme(COptionMenuScheme* newScheme)
{
    if (newScheme)
        newScheme->remember();
    if (scheme)
        scheme->forget();
    scheme = newScheme;
}

const COptionMenuScheme& COptionMenu::getScheme() const
{
    // Static because a reference to it is returned; menus without a scheme share it.
    static const COptionMenuScheme kPlainScheme;
    return scheme ? *scheme : kPlainScheme;
}

bool COptionMenu::onMouseDown(const CPoint&, long buttons)
{
    if ((buttons & kLButton) && getFrame() && !entries.empty())
    {
        getFrame()->openList(*this);
        setDirty(true);
    }
    // Returning true would make the frame capture this menu, and the release that should end the
    // capture goes to the open list instead.
    return false;
}

void COptionMenu::choose(long index)
{
    if (isEntryEnabled(index))
        changeValue(static_cast<float>(index));
}

CBitmap* COptionMenu::getShownBackground() const
{
    // Another menu's open list does not count, hence the comparison of addresses.
    const bool open = getFrame() && getFrame()->getOpenList() && &getFrame()->getOpenList()->getMenu() == this;
    return open && backgroundWhenOpen ? backgroundWhenOpen : getBackground();
}

void COptionMenu::getDisplayText(char* text, int capacity) const
{
    const char* entry = getEntry(getCurrent());
    std::snprintf(text, static_cast<std::size_t>(capacity), "%s", entry ? entry : "");
}

COptionMenuList::COptionMenuList(COptionMenu& menu) : menu(menu)
{
    const COptionMenuScheme& scheme = menu.getScheme();
    int textWidth = 0;
    // Text is measured with the frame's context, since the list's own image cannot exist before
    // its width is known. Without a frame the texts count as 0 wide.
    if (CDrawContext* context = menu.getFrame() ? menu.getFrame()->getDrawContext() : nullptr)
        for (long i = 0; i < menu.getNbEntries(); ++i)
            textWidth = std::max(textWidth, context->getStringWidth(menu.getEntry(i), scheme.getFont()));
    const CRect& field = menu.getViewSize();
    // At least as wide as the field: a field of 80 with a longest text of 90 gives 12 + 90 + 6 =
    // 108. Five entries make it 70 high.
    const int width = std::max(field.getWidth(), kCheckColumn + textWidth + 6);
    size = CRect(field.left, field.bottom, field.left + width,
                 field.bottom + static_cast<int>(menu.getNbEntries()) * kEntryHeight);
    const double scale = menu.getFrame() ? menu.getFrame()->getScale() : 1.0;
    image = std::make_unique<ImageBuffer>(size.getWidth(), std::max(size.getHeight(), 1), scale);
    draw();
}

COptionMenuList::~COptionMenuList() = default;

long COptionMenuList::entryAt(const CPoint& where) const
{
    // With the top at 100, y = 127 gives 27 / 14 = entry 1. The bounds test comes first because a
    // point just above the top would also divide to 0.
    return size.pointInside(where) ? (where.y - size.top) / kEntryHeight : -1;
}

bool COptionMenuList::setHovered(long index)
{
    // Moves within one entry stop here, so neither the list nor the screen is redrawn for them.
    if (index == hovered)
        return false;
    hovered = index;
    draw();
    return true;
}

CRect COptionMenuList::getImageArea() const
{
    // Only the corner is taken from the scaled rectangle, as its edges round separately. At scale
    // 1.2, edges 2 and 104 land on 2 and 125, 123 apart, while the image for 102 panel pixels is
    // 122 wide.
    const CRect corner = toDevice(size, image->getScale());
    return {corner.left, corner.top, corner.left + image->getWidth(), corner.top + image->getHeight()};
}

CColor COptionMenuList::getPixel(int x, int y) const { return image->getPixel(x, y); }

void COptionMenuList::draw()
{
    const COptionMenuScheme& scheme = menu.getScheme();
    CDrawContext& context = image->getContext();
    context.fillRect({0, 0, size.getWidth(), size.getHeight()}, scheme.getBackgroundColor());
    const bool checkCurrent = (menu.getStyle() & kCheckStyle) != 0;
    for (long i = 0; i < menu.getNbEntries(); ++i)
    {
        const CRect entry(0, static_cast<int>(i) * kEntryHeight, size.getWidth(),
                          static_cast<int>(i + 1) * kEntryHeight);
        const bool enabled = menu.isEntryEnabled(i);
        // A disabled entry can be hovered but keeps its plain look.
        const bool highlighted = enabled && i == hovered;
        if (highlighted)
            context.fillRect(entry, scheme.getSelectionColor());
        const CColor& color = !enabled      ? scheme.getDisabledTextColor()
                              : highlighted ? scheme.getSelectedTextColor()
                                            : scheme.getTextColor();
        if (checkCurrent && i == menu.getCurrent())
        {
            // The mark stays inside the check column: for entry 1, middle is 21 and the strokes
            // run (3, 21), (5, 23), (9, 18).
            const int middle = entry.top + kEntryHeight / 2;
            context.drawLine({3, middle}, {5, middle + 2}, color);
            context.drawLine({5, middle + 2}, {9, middle - 3}, color);
        }
        context.drawString(menu.getEntry(i), {kCheckColumn, entry.top, entry.right, entry.bottom}, scheme.getFont(),
                           color, kLeftText);
    }
}
