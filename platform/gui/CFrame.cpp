/*
 * Keeps a picture of the whole panel in memory and passes each changed rectangle to a
 * PlatformWindow, which shows it or, offscreen, drops it. Views are drawn in the order they were
 * added and searched in reverse, so the one drawn last gets the pointer first. An open list takes
 * pointer and key input ahead of the views; after it comes the view that captured the press.
 * Changes made between calls reach the picture in idle, which draws the dirty views.
 */
#include "CFrame.h"

#include "CBitmap.h"
#include "COptionMenu.h"
#include "ImageBuffer.h"
#include "PlatformWindow.h"

#include <algorithm>

namespace
{
// Memory is the whole screen of an offscreen frame.
class OffscreenWindow : public PlatformWindow
{
public:
    void pumpEvents() override {}
    void present(const ImageBuffer&, const CRect&) override {}
    void showList(const COptionMenuList&) override {}
    void hideList() override {}
    void* getHandle() const override { return nullptr; }
};
} // namespace

// The frame's origin moves to 0, 0 whatever corner size has: (10, 20, 110, 70) becomes (0, 0, 100,
// 50). The image is at least 1 x 1 even for an empty size.
CFrame::CFrame(const CRect& size, void* parent, CEditListener* editor, double scale)
    : size(0, 0, size.getWidth(), size.getHeight()), editor(editor), scale(scale),
      image(std::make_unique<ImageBuffer>(std::max(size.getWidth(), 1), std::max(size.getHeight(), 1), scale))
{
    if (parent)
        window = createSystemWindow(*this, parent);
    // The fallback keeps window non-null, so the other methods use it unchecked. Only a failed
    // system window clears open; a null parent asked for memory.
    if (!window)
    {
        open = parent == nullptr;
        window = std::make_unique<OffscreenWindow>();
    }
    redraw();
}

CFrame::~CFrame()
{
    // The list refers to a menu among the views and closing it uses the window, so it goes before
    // both.
    closeList();
    captured = nullptr;
    views.clear();
    window.reset();
    if (background)
        background->forget();
}

void* CFrame::getSystemWindow() const { return window->getHandle(); }

int CFrame::getEventSource() const { return window->eventSource(); }

CDrawContext* CFrame::getDrawContext() { return &image->getContext(); }

bool CFrame::addView(CView* view)
{
    if (!view)
        return false;
    views.emplace_back(view);
    // Attached before the first draw, because a view may ask its frame for state while drawing.
    view->attached(this);
    drawView(*view);
    return true;
}

void CFrame::setBackground(CBitmap* newBackground)
{
    // Taking the new reference before dropping the old one keeps a bitmap alive when it is set
    // again.
    if (newBackground)
        newBackground->remember();
    if (background)
        background->forget();
    background = newBackground;
    redraw();
}

void CFrame::idle()
{
    // Events come first, so views they make dirty are redrawn in the same call.
    window->pumpEvents();
    for (const auto& view : views)
        if (view->isDirty())
            drawView(*view);
}

void CFrame::redraw()
{
    CDrawContext& context = image->getContext();
    context.fillRect(size, {0, 0, 0, 0});
    if (background)
        context.drawBitmap(*background, size, {0, 0});
    for (const auto& view : views)
        view->redraw(&context);
    window->present(*image, toDevice(size, scale));
}

void CFrame::drawView(CView& view)
{
    // Views may leave pixels alone (a bitmap smaller than the view), so start from the background.
    CDrawContext& context = image->getContext();
    const CRect& area = view.getViewSize();
    // The offset equals the view's corner, so a view at (40, 10) gets the background from (40,
    // 10), as in a full redraw.
    if (background)
        context.drawBitmap(*background, area, area.getTopLeft());
    view.redraw(&context);
    window->present(*image, toDevice(area, scale));
}

void CFrame::onMouseDown(const CPoint& where, long buttons)
{
    lastPointer = where;
    if (list)
    {
        if (!list->getViewSize().pointInside(where))
            closeList();
        return;
    }
    // A second button pressed during a drag must not hand the gesture to another view.
    if (captured)
        return;
    for (auto it = views.rbegin(); it != views.rend(); ++it)
    {
        if ((*it)->getViewSize().pointInside(where))
        {
            if ((*it)->onMouseDown(where, buttons))
                captured = it->get();
            return;
        }
    }
}

void CFrame::onMouseMoved(const CPoint& where, long buttons)
{
    lastPointer = where;
    if (list)
    {
        if (list->setHovered(list->entryAt(where)))
            showList();
        return;
    }
    if (captured)
        captured->onMouseMoved(where, buttons);
}

void CFrame::onMouseUp(const CPoint& where, long buttons)
{
    lastPointer = where;
    if (list)
    {
        // The release of the click that opened the list falls on the field, above the list, so
        // entry is -1 and the list stays open.
        const long entry = list->entryAt(where);
        if (list->getMenu().isEntryEnabled(entry))
        {
            // closeList destroys the list, so the menu is fetched first. The listener that choose
            // calls then finds no list open.
            COptionMenu& menu = list->getMenu();
            closeList();
            menu.choose(entry);
        }
        return;
    }
    if (CView* view = captured)
    {
        // Cleared before the call, so the view's handler already sees the gesture as over.
        captured = nullptr;
        view->onMouseUp(where, buttons);
    }
}

bool CFrame::onWheel(const CPoint& where, float distance, long buttons)
{
    lastPointer = where;
    if (list)
        return true;
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if ((*it)->getViewSize().pointInside(where))
            return (*it)->onWheel(where, distance, buttons);
    return false;
}

bool CFrame::onWheel(float distance) { return onWheel(lastPointer, distance, 0); }

bool CFrame::onKeyDown(const CKeyCode& key)
{
    if (!list)
        return false;
    const long count = list->getMenu().getNbEntries();
    switch (key.virt)
    {
    case kVirtualKeyEscape:
        closeList();
        return true;
    case kVirtualKeyUp:
    case kVirtualKeyDown:
    {
        // Up adds count - 1 instead of subtracting 1, which keeps the remainder from going
        // negative: with 5 entries, up from 0 gives 4 % 5 = 4.
        const long step = key.virt == kVirtualKeyUp ? count - 1 : 1;
        const long from = list->getHovered() >= 0 ? list->getHovered() : list->getMenu().getCurrent();
        if (list->setHovered(from < 0 ? 0 : (from + step) % count))
            showList();
        return true;
    }
    case kVirtualKeyReturn:
    case kVirtualKeyEnter:
    {
        COptionMenu& menu = list->getMenu();
        const long entry = list->getHovered();
        if (menu.isEntryEnabled(entry))
        {
            closeList();
            menu.choose(entry);
        }
        return true;
    }
    default:
        return false;
    }
}

void CFrame::openList(COptionMenu& menu)
{
    closeList();
    list = std::make_unique<COptionMenuList>(menu);
    showList();
}

void CFrame::closeList()
{
    if (!list)
        return;
    COptionMenu& menu = list->getMenu();
    // The window lets go of the list before it is destroyed; the menu is then marked dirty to draw
    // its closed look.
    window->hideList();
    list.reset();
    menu.setDirty(true);
}

void CFrame::showList() { window->showList(*list); }

CColor CFrame::getPixel(int x, int y) const { return image->getPixel(x, y); }

bool CFrame::saveToPng(const char* path) const { return image->saveToPng(path); }
