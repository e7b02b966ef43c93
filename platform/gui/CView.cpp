/*
 * Ties drawing to the dirty state and carries a control's gestures to the frame's editor and its
 * values to the listener, skipping whichever is absent.
 */
#include "CView.h"

#include "CBitmap.h"
#include "CDrawContext.h"
#include "CFrame.h"

void CView::redraw(CDrawContext* context)
{
    draw(context);
    wasDrawn();
}

CControl::CControl(const CRect& size, CControlListener* listener, long tag, CBitmap* background)
    : CView(size), listener(listener), tag(tag), background(background)
{
    if (background)
        background->remember();
}

CControl::~CControl()
{
    if (background)
        background->forget();
}

void CControl::beginEdit()
{
    if (getFrame() && getFrame()->getEditor())
        getFrame()->getEditor()->beginEdit(getEditIndex());
}

void CControl::endEdit()
{
    if (getFrame() && getFrame()->getEditor())
        getFrame()->getEditor()->endEdit(getEditIndex());
}

void CControl::changeValue(float newValue)
{
    // Stored first, so the listener reads the new value from the control.
    value = newValue;
    if (listener)
        listener->valueChanged(getFrame() ? getFrame()->getDrawContext() : nullptr, this);
    setDirty(true);
}

void CControl::drawStripFrame(CDrawContext* context, int index, int frameHeight, const CPoint& offset)
{
    // Frame 3 of a strip with 20-pixel frames starts 60 below offset.
    if (background)
        context->drawBitmap(*background, size, {offset.x, offset.y + index * frameHeight});
}

void CControl::wasDrawn()
{
    CView::wasDrawn();
    // Without this, isDirty would stay true and idle would redraw the control every time.
    oldValue = value;
}
