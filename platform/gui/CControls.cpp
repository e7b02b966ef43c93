/*
 * Turns mouse input into control values and values into pictures or text. Handlers work out a new
 * value and pass it to changeValue; the draw methods read value afresh and pick a strip frame or
 * format text from it. The knob and the kick button open an edit with beginEdit at the press and
 * close it with endEdit at the release, so the changes of one gesture lie inside one edit. The
 * knob keeps its own drag state apart from value, while the displays take no input.
 */
#include "CControls.h"

#include "CBitmap.h"
#include "CDrawContext.h"
#include "CFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr double kPi = 3.14159265358979323846;
// A circular drag spans the range over the knob's 270 degree travel.
constexpr double kCircularRange = 1.5 * kPi;
// Pixels of linear travel for the whole range: 50 pixels up add 0.25, or 0.025 with Shift held.
constexpr double kLinearRange = 200.0;
constexpr double kFineFactor = 10.0;
constexpr float kWheelStep = 0.01f;

float limited(double value) { return static_cast<float>(std::clamp(value, 0.0, 1.0)); }

// Leaves the mouse buttons out of the comparison in onMouseMoved. Control is included, so pressing
// or releasing it during a drag also starts a new leg.
constexpr long kModifierMask = kShift | kControl | kAlt;
} // namespace

CKnob::CKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background)
    : CControl(size, listener, tag, background)
{
}

bool CKnob::onMouseDown(const CPoint& where, long buttons)
{
    if (!(buttons & kLButton))
        return false;
    // An exact match: with Shift or Alt held as well, the press starts an ordinary drag.
    if (buttons == (kLButton | kControl))
    {
        // A knob already at its default opens no edit.
        if (value != getDefaultValue())
        {
            beginEdit();
            changeValue(getDefaultValue());
            endEdit();
        }
        return false;
    }
    // This edit stays open until onMouseUp, which closes it only while dragging is set.
    beginEdit();
    dragging = true;
    dragValue = limited(value);
    anchorDrag(where, buttons);
    return true;
}

// Starts a leg of the drag at where. It takes dragValue rather than value, and clears the sweep,
// so the leg begins with no movement.
void CKnob::anchorDrag(const CPoint& where, long buttons)
{
    dragModifiers = buttons & kModifierMask;
    anchorPoint = where;
    anchorValue = dragValue;
    lastAngle = angleOf(where);
    sweptAngle = 0.0;
}

// Zero points right and angles grow anticlockwise; y is subtracted the other way round because it
// grows downwards on the panel.
double CKnob::angleOf(const CPoint& where) const
{
    const double centreX = (size.left + size.right) / 2.0;
    const double centreY = (size.top + size.bottom) / 2.0;
    return std::atan2(centreY - where.y, where.x - centreX);
}

void CKnob::onMouseMoved(const CPoint& where, long buttons)
{
    if (!dragging)
        return;
    // A change of Shift or Alt starts a new leg from here, so the value does not jump.
    if ((buttons & kModifierMask) != dragModifiers)
        anchorDrag(where, buttons);

    // The two tests are combined as an exclusive or, so Alt flips whichever mode is set. Without a
    // frame the mode counts as circular.
    const bool linear = (getFrame() && getFrame()->getKnobMode() == CKnobMode::linear) != ((buttons & kAlt) != 0);
    const double scale = (buttons & kShift) ? kFineFactor : 1.0;
    double moved;
    if (linear)
    {
        moved = ((where.x - anchorPoint.x) + (anchorPoint.y - where.y)) / kLinearRange;
    }
    else
    {
        // Sum the angle step by step so crossing the back of the knob does not wrap.
        const double angle = angleOf(where);
        // Going from 3.1 to -3.1 gives -6.2, which the correction turns into the true small step
        // of about 0.08. A quarter turn clockwise sums to -kPi / 2 and so raises the value by a
        // third.
        double step = angle - lastAngle;
        if (step > kPi)
            step -= 2 * kPi;
        else if (step < -kPi)
            step += 2 * kPi;
        sweptAngle += step;
        lastAngle = angle;
        moved = -sweptAngle / kCircularRange; // clockwise raises
    }
    // Only the result is limited, not the movement: from 0.9, 60 pixels up reach 1.2 and show 1.0,
    // and the pointer must come back 40 pixels before the value falls.
    dragValue = limited(anchorValue + moved / scale);
    if (dragValue != value)
        changeValue(dragValue);
}

void CKnob::onMouseUp(const CPoint&, long)
{
    if (!dragging)
        return;
    dragging = false;
    endEdit();
}

bool CKnob::onWheel(const CPoint&, float distance, long buttons)
{
    // The wheel is swallowed during a drag, whose next move would overwrite its change anyway.
    if (dragging)
        return true;
    const float newValue = limited(value + distance * kWheelStep / ((buttons & kShift) ? kFineFactor : 1.0));
    // Turning further at either end changes nothing and so opens no edit.
    if (newValue != value)
    {
        beginEdit();
        changeValue(newValue);
        endEdit();
    }
    return true;
}

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, long tag, int subPixmaps, int heightOfOneImage,
                     CBitmap* background, const CPoint& offset)
    : CKnob(size, listener, tag, background), subPixmaps(std::max(subPixmaps, 1)), heightOfOneImage(heightOfOneImage),
      offset(offset)
{
}

void CAnimKnob::draw(CDrawContext* context)
{
    // Rounding down keeps the last frame for the full value: with 64 frames 0.99 gives frame 62
    // and only 1.0 gives 63. The constructor's minimum of one frame keeps the limits of the clamp
    // in order.
    const double position = std::floor(static_cast<double>(value) * (subPixmaps - 1));
    drawStripFrame(context, static_cast<int>(std::clamp(position, 0.0, subPixmaps - 1.0)), heightOfOneImage, offset);
}

COnOffButton::COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background)
    : CControl(size, listener, tag, background)
{
}

void COnOffButton::draw(CDrawContext* context)
{
    // The strip has two frames, so one is half its height; without a bitmap the height is 0.
    const int frameHeight = getBackground() ? getBackground()->getHeight() / 2 : 0;
    drawStripFrame(context, value == 0.0f ? 0 : 1, frameHeight, {0, 0});
}

bool COnOffButton::onMouseDown(const CPoint&, long buttons)
{
    if (buttons & kLButton)
        changeValue(value == 0.0f ? 1.0f : 0.0f);
    // The toggle is complete at the press, so no drag follows.
    return false;
}

CMovieBitmap::CMovieBitmap(const CRect& size, CControlListener* listener, long tag, int subPixmaps,
                           int heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), subPixmaps(std::max(subPixmaps, 1)),
      heightOfOneImage(heightOfOneImage), offset(offset)
{
}

void CMovieBitmap::draw(CDrawContext* context)
{
    int index = 0;
    // Rounds to the nearest frame where the knob rounds down: with 11 frames 0.26 gives frame 3,
    // not 2.
    if (value > 0.0f)
        index = static_cast<int>(std::min(value, 1.0f) * (subPixmaps - 1) + 0.5f);
    drawStripFrame(context, index, heightOfOneImage, offset);
}

CKickButton::CKickButton(const CRect& size, CControlListener* listener, long tag, int heightOfOneImage,
                         CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), heightOfOneImage(heightOfOneImage), offset(offset)
{
}

void CKickButton::draw(CDrawContext* context)
{
    drawStripFrame(context, value == 0.0f ? 0 : 1, heightOfOneImage, offset);
}

bool CKickButton::onMouseDown(const CPoint&, long buttons)
{
    if (!(buttons & kLButton))
        return false;
    beginEdit();
    // Taken before the change below, since moves in and out of the button are worked out from it.
    valueAtPress = value;
    changeValue(valueAtPress == 0.0f ? 1.0f : 0.0f);
    return true;
}

void CKickButton::onMouseMoved(const CPoint& where, long)
{
    const float held = size.pointInside(where) ? (valueAtPress == 0.0f ? 1.0f : 0.0f) : valueAtPress;
    if (held != value)
        changeValue(held);
}

void CKickButton::onMouseUp(const CPoint&, long)
{
    // The reset comes before endEdit so that it belongs to the same edit as the press.
    changeValue(0.0f);
    endEdit();
}

// A display has no listener and carries the tag -1.
CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, long style)
    : CControl(size, nullptr, -1, background), style(style)
{
}

// Paints from back to front: bitmap, back colour, text. The back colour fills the same rectangle
// as the bitmap, so a bitmap meant to be seen needs transparent text.
void CParamDisplay::draw(CDrawContext* context)
{
    if (CBitmap* shown = getShownBackground())
        context->drawBitmap(*shown, size, {0, 0});
    if (!textTransparent)
        context->fillRect(size, backColor);
    // Zeroed so that an override of getDisplayText that writes nothing shows empty text.
    char text[256] = {};
    getDisplayText(text, sizeof(text));
    context->drawString(text, size, font, fontColor, horiAlign);
}

void CParamDisplay::getDisplayText(char* text, int capacity) const
{
    // snprintf cuts text that exceeds capacity and still ends it with a null; 0.256 reads as 0.26.
    std::snprintf(text, static_cast<std::size_t>(capacity), "%.2f", value);
}
