// The panel: owns its views, keeps an image of them up to date and routes events to them.
#pragma once

#include "CView.h"

#include <memory>
#include <vector>

class COptionMenu;
class COptionMenuList;
class ImageBuffer;
class PlatformWindow;

// Who shows a frame: told when a user's gesture on a control begins and ends, with the control's
// edit index, so that the host can group what the gesture changes.
class CEditListener
{
public:
    virtual ~CEditListener() = default;
    virtual void beginEdit(long index) = 0;
    virtual void endEdit(long index) = 0;
};

class CFrame
{
public:
    // With a parent window the frame is a child window of it on the system back end; with a
    // null parent it draws only into memory (tests and screenshots feed it events directly).
    // size is in panel pixels; the frame shows each as scale x scale device pixels (between whole
    // scales, with every edge on the nearest device pixel edge). editor, when given, hears of the
    // controls' gestures.
    CFrame(const CRect& size, void* parent, CEditListener* editor = nullptr, double scale = 1.0);
    ~CFrame();
    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    // False when the system window could not be made; the frame then only draws into memory.
    bool isOpen() const { return open; }
    // The system window the panel is shown in, or null when it draws only into memory.
    void* getSystemWindow() const;
    // What wakes a host's event loop for idle (PlatformWindow::eventSource); -1 offscreen.
    int getEventSource() const;
    const CRect& getViewSize() const { return size; }
    // Device pixels per panel pixel: 1, 2 on a screen of double density, or any scale between 1
    // and 3. Views, pointer events and keys work in panel pixels whatever the scale.
    double getScale() const { return scale; }
    CEditListener* getEditor() const { return editor; }
    // How the frame's knobs follow a drag; circular until set.
    void setKnobMode(CKnobMode mode) { knobMode = mode; }
    CKnobMode getKnobMode() const { return knobMode; }
    CDrawContext* getDrawContext();

    // Takes ownership of view and draws it at once, so the panel is complete when open ends
    // even if the host never calls idle.
    bool addView(CView* view);
    // Holds a reference to background, which fills the frame behind the views.
    void setBackground(CBitmap* background);
    CBitmap* getBackground() const { return background; }

    // Handles pending window events, then redraws the views marked dirty.
    void idle();
    // Redraws everything.
    void redraw();

    // Pointer and key input in frame coordinates; buttons combines CButtonState bits.
    void onMouseDown(const CPoint& where, long buttons);
    void onMouseMoved(const CPoint& where, long buttons);
    void onMouseUp(const CPoint& where, long buttons);
    bool onWheel(const CPoint& where, float distance, long buttons);
    // Host wheel and key calls carry no position: they go to where the pointer was last seen.
    bool onWheel(float distance);
    bool onKeyDown(const CKeyCode& key);

    // At most one list is open at a time; a press outside it closes it without a choice.
    void openList(COptionMenu& menu);
    void closeList();
    COptionMenuList* getOpenList() const { return list.get(); }

    // The frame's pixels as the screen shows them, getScale() per panel pixel.
    const ImageBuffer& getImage() const { return *image; }
    CColor getPixel(int x, int y) const;
    bool saveToPng(const char* path) const;

private:
    void drawView(CView& view);
    void showList();

    CRect size;
    CEditListener* editor;
    double scale;
    CKnobMode knobMode = CKnobMode::circular;
    CBitmap* background = nullptr;
    std::vector<std::unique_ptr<CView>> views;
    CView* captured = nullptr;
    CPoint lastPointer;
    std::unique_ptr<COptionMenuList> list;
    std::unique_ptr<ImageBuffer> image;
    std::unique_ptr<PlatformWindow> window;
    bool open = true;
};

// Defined by the system back end the plug-in links (kit_x11 on Linux, kit_win32 on Windows), for
// the editor that opens frames in a host's windows.
// Checks that parent is a window the back end can open a frame in.
bool isSystemParentUsable(void* parent);
// How much larger than normal the desktop draws for the screen that holds parent (null: the
// desktop's default screen): 1.0 at normal density, 2.0 at double.
double desktopScaleFactor(void* parent);

// A plain child window of a host's window, for a format whose host keeps the one window it was
// handed for the panel's whole life (an LV2 UI's widget) while frames inside it come and go, at
// another scale say. It goes with its holder.
class SystemHolder
{
public:
    virtual ~SystemHolder() = default;
    // The window, to open frames in and to hand the host.
    virtual void* getHandle() const = 0;
    // To width x height device pixels; a host's toolkit that reads the window's size in pixels
    // of its own is told hostWidth x hostHeight where the window system carries such a word
    // (X11's size hints).
    virtual void resize(int width, int height, int hostWidth, int hostHeight) = 0;
    // Puts the window back to its size when a host's toolkit made it another (one that took the
    // size hints for device pixels); for every idle call.
    virtual void keepSize() = 0;
};
// Null when parent is not a window the back end can use.
std::unique_ptr<SystemHolder> createSystemHolder(void* parent, int width, int height);
