// Views and controls: the pieces a frame shows and routes pointer events to.
#pragma once

#include "GuiTypes.h"

class CBitmap;
class CControl;
class CDrawContext;
class CFrame;

class CControlListener
{
public:
    virtual ~CControlListener() = default;
    // A user gesture changed control's value.
    virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
};

class CView
{
public:
    explicit CView(const CRect& size) : size(size) {}
    virtual ~CView() = default;
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;

    const CRect& getViewSize() const { return size; }
    CFrame* getFrame() const { return frame; }
    // The frame calls this when the view is added to it.
    void attached(CFrame* owner) { frame = owner; }

    virtual void draw(CDrawContext*) {}
    // Draws and records that what is shown is now up to date.
    void redraw(CDrawContext* context);

    virtual void setDirty(bool state = true) { dirty = state; }
    virtual bool isDirty() const { return dirty; }

    // Pointer events, in frame coordinates. Returning true from onMouseDown makes the frame send
    // every following move and the release to this view, wherever the pointer goes.
    virtual bool onMouseDown(const CPoint&, long /*buttons*/) { return false; }
    virtual void onMouseMoved(const CPoint&, long /*buttons*/) {}
    virtual void onMouseUp(const CPoint&, long /*buttons*/) {}
    // distance: wheel notches, positive away from the user. Returns true when used.
    virtual bool onWheel(const CPoint&, float /*distance*/, long /*buttons*/) { return false; }

protected:
    virtual void wasDrawn() { dirty = false; }

    CRect size;

private:
    CFrame* frame = nullptr;
    bool dirty = true;
};

class CControl : public CView
{
public:
    // Holds a reference to background (which may be null) for the control's life.
    CControl(const CRect& size, CControlListener* listener, long tag, CBitmap* background);
    ~CControl() override;

    virtual void setValue(float newValue) { value = newValue; }
    float getValue() const { return value; }
    // The value the control was last drawn with.
    float getOldValue() const { return oldValue; }
    void setDefaultValue(float newDefault) { defaultValue = newDefault; }
    float getDefaultValue() const { return defaultValue; }

    void setTag(long newTag) { tag = newTag; }
    long getTag() const { return tag; }
    // The parameter a gesture on this control edits, for the host's begin/end of edit; the tag
    // unless set otherwise.
    void setEditIndex(long index) { editIndex = index; }
    long getEditIndex() const { return editIndex >= 0 ? editIndex : tag; }

    void setListener(CControlListener* newListener) { listener = newListener; }
    CControlListener* getListener() const { return listener; }
    CBitmap* getBackground() const { return background; }

    bool isDirty() const override { return CView::isDirty() || value != oldValue; }

protected:
    void beginEdit();
    void endEdit();
    // A user change: sets the value, tells the listener and marks the control for redraw.
    void changeValue(float newValue);
    // Draws film-strip frame index (frames stacked top first) of the background at the view.
    void drawStripFrame(CDrawContext* context, int index, int frameHeight, const CPoint& offset);
    void wasDrawn() override;

    float value = 0.0f;

private:
    CControlListener* listener;
    long tag;
    long editIndex = -1;
    CBitmap* background;
    float oldValue = 0.0f;
    float defaultValue = 0.5f;
};
