// The control kinds the panels are made of. Film strips stack their frames top first.
#pragma once

#include "CView.h"

// A rotary control. Dragging is circular (the value follows the angle the pointer sweeps around
// the knob's centre) or linear (right or up raises), after the editor's knob mode, with Alt
// swapping the two and Shift making steps ten times finer. Control-click sets the default.
class CKnob : public CControl
{
public:
    CKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background);

    bool onMouseDown(const CPoint& where, long buttons) override;
    void onMouseMoved(const CPoint& where, long buttons) override;
    void onMouseUp(const CPoint& where, long buttons) override;
    bool onWheel(const CPoint& where, float distance, long buttons) override;

private:
    void anchorDrag(const CPoint& where, long buttons);
    double angleOf(const CPoint& where) const;
    // A drag works from where it was anchored (the press, or the last change of Shift or Alt),
    // never from the control's current value, so a value set from outside during the drag
    // cannot capture the knob.
    bool dragging = false;
    long dragModifiers = 0;
    CPoint anchorPoint;
    float anchorValue = 0.0f;
    float dragValue = 0.0f;
    double lastAngle = 0.0;
    double sweptAngle = 0.0;
};

// A knob drawn from a film strip: frame floor(value x (subPixmaps - 1)).
class CAnimKnob : public CKnob
{
public:
    CAnimKnob(const CRect& size, CControlListener* listener, long tag, int subPixmaps, int heightOfOneImage,
              CBitmap* background, const CPoint& offset);

    void draw(CDrawContext* context) override;

private:
    int subPixmaps;
    int heightOfOneImage;
    CPoint offset;
};

// Two states, upper half of the bitmap at 0, lower half otherwise; a left click toggles.
class COnOffButton : public CControl
{
public:
    COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background);

    void draw(CDrawContext* context) override;
    bool onMouseDown(const CPoint& where, long buttons) override;
};

// Display only: frame trunc(value x (subPixmaps - 1) + 0.5), the value taken within 0..1.
class CMovieBitmap : public CControl
{
public:
    CMovieBitmap(const CRect& size, CControlListener* listener, long tag, int subPixmaps, int heightOfOneImage,
                 CBitmap* background, const CPoint& offset);

    void draw(CDrawContext* context) override;

private:
    int subPixmaps;
    int heightOfOneImage;
    CPoint offset;
};

// Momentary button: while held, the opposite of its value at the press when the pointer is over
// it, that value otherwise; 0 on release. Every change is reported.
class CKickButton : public CControl
{
public:
    CKickButton(const CRect& size, CControlListener* listener, long tag, int heightOfOneImage, CBitmap* background,
                const CPoint& offset);

    void draw(CDrawContext* context) override;
    bool onMouseDown(const CPoint& where, long buttons) override;
    void onMouseMoved(const CPoint& where, long buttons) override;
    void onMouseUp(const CPoint& where, long buttons) override;

private:
    int heightOfOneImage;
    CPoint offset;
    float valueAtPress = 0.0f;
};

// A text field over an optional background bitmap.
class CParamDisplay : public CControl
{
public:
    explicit CParamDisplay(const CRect& size, CBitmap* background = nullptr, long style = 0);

    void draw(CDrawContext* context) override;

    void setFont(CFont newFont) { font = newFont; }
    void setFontColor(const CColor& color) { fontColor = color; }
    void setBackColor(const CColor& color) { backColor = color; }
    void setHoriAlign(CHoriTxtAlign align) { horiAlign = align; }
    // Transparent text is drawn straight over the background; otherwise on the back colour.
    void setTextTransparency(bool state) { textTransparent = state; }
    long getStyle() const { return style; }

protected:
    // The bitmap shown behind the text; the menu swaps it while its list is open.
    virtual CBitmap* getShownBackground() const { return getBackground(); }
    // What the field shows: the value with two decimals unless a kind says otherwise.
    virtual void getDisplayText(char* text, int capacity) const;

private:
    long style;
    CFont font = kNormalFont;
    CColor fontColor{255, 255, 255, 0};
    CColor backColor{0, 0, 0, 0};
    CHoriTxtAlign horiAlign = kCenterText;
    bool textTransparent = false;
};
