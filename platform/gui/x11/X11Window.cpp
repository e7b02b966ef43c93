// The X11 back end: the frame is a child window of the host's window, on a display connection
// of its own that lives exactly as long as the frame. Everything runs on the host's thread
// inside open, idle and close; the frame's image is copied to the window with cairo.
#include "CFrame.h"
#include "COptionMenu.h"
#include "ImageBuffer.h"
#include "PlatformWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>

namespace
{
// Errors on our own connection (a parent that is gone, say) must not reach the host's handler,
// which may end the process; errors of other connections still go there.
class ErrorTrap
{
public:
    explicit ErrorTrap(Display* display)
    {
        trapped = display;
        failed = false;
        forward = XSetErrorHandler(handle);
    }
    ~ErrorTrap()
    {
        XSync(trapped, False);
        XSetErrorHandler(forward);
        trapped = nullptr;
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    bool sawError()
    {
        XSync(trapped, False);
        return failed;
    }

private:
    using Handler = int (*)(Display*, XErrorEvent*);

    static int handle(Display* display, XErrorEvent* error)
    {
        if (display == trapped)
        {
            failed = true;
            return 0;
        }
        return forward ? forward(display, error) : 0;
    }

    // Xlib's handler is process-wide; traps never nest.
    static inline Display* trapped = nullptr;
    static inline bool failed = false;
    static inline Handler forward = nullptr;
};

long modifiersOf(unsigned int state)
{
    long buttons = 0;
    if (state & ShiftMask)
        buttons |= kShift;
    if (state & ControlMask)
        buttons |= kControl;
    if (state & Mod1Mask)
        buttons |= kAlt;
    return buttons;
}

long heldButtonsOf(unsigned int state)
{
    long buttons = modifiersOf(state);
    if (state & Button1Mask)
        buttons |= kLButton;
    if (state & Button2Mask)
        buttons |= kMButton;
    if (state & Button3Mask)
        buttons |= kRButton;
    return buttons;
}

long buttonBit(unsigned int button)
{
    switch (button)
    {
    case Button1:
        return kLButton;
    case Button2:
        return kMButton;
    case Button3:
        return kRButton;
    default:
        return 0;
    }
}

bool windowUsable(Display* display, Window window, XWindowAttributes* attributes)
{
    ErrorTrap trap(display);
    return XGetWindowAttributes(display, window, attributes) != 0 && !trap.sawError();
}

// A window with a cairo surface on it.
struct SurfaceWindow
{
    Window id = 0;
    cairo_surface_t* surface = nullptr;

    void copy(cairo_surface_t* source, const CRect& area, int sourceX, int sourceY) const
    {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_surface(cr, source, -sourceX, -sourceY);
        cairo_rectangle(cr, area.left - sourceX, area.top - sourceY, area.getWidth(), area.getHeight());
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }

    void destroy(Display* display)
    {
        if (!id)
            return;
        cairo_surface_destroy(surface);
        XDestroyWindow(display, id);
        id = 0;
        surface = nullptr;
    }
};

class X11Window : public PlatformWindow
{
public:
    X11Window(CFrame& frame, Display* display) : frame(frame), display(display) {}

    ~X11Window() override
    {
        {
            ErrorTrap trap(display);
                    closePopup();
            panel.destroy(display);
        }
        XCloseDisplay(display);
    }

    bool create(Window parent)
    {
        XWindowAttributes parentAttributes;
        if (!windowUsable(display, parent, &parentAttributes))
            return false;
        const CRect& size = frame.getViewSize();
        XSetWindowAttributes attributes{};
        attributes.background_pixmap = None;
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                KeyPressMask | KeyReleaseMask;
        ErrorTrap trap(display);
            panel.id = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(size.getWidth()),
                                 static_cast<unsigned>(size.getHeight()), 0, parentAttributes.depth, InputOutput,
                                 parentAttributes.visual, CWBackPixmap | CWEventMask, &attributes);
        if (trap.sawError())
        {
            panel.id = 0;
            return false;
        }
        panel.surface = cairo_xlib_surface_create(display, panel.id, parentAttributes.visual, size.getWidth(),
                                                  size.getHeight());
        XMapWindow(display, panel.id);
        XFlush(display);
        return true;
    }

    void pumpEvents() override
    {
        while (XPending(display) > 0)
        {
            XEvent event;
            XNextEvent(display, &event);
            handle(event);
        }
    }

    void present(const ImageBuffer& image, const CRect& area) override
    {
        panel.copy(image.getSurface(), area, 0, 0);
        XFlush(display);
    }

    void showList(const COptionMenuList& list) override
    {
        if (!popup.id)
            openPopup(list);
        else
            popupArea = list.getViewSize();
        shownList = &list;
        drawPopup();
    }

    void hideList() override
    {
        closePopup();
        XFlush(display);
    }

private:
    void openPopup(const COptionMenuList& list)
    {
        popupArea = list.getViewSize();
        const int screen = DefaultScreen(display);
        int rootX = 0;
        int rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display, panel.id, RootWindow(display, screen), popupArea.left, popupArea.top, &rootX,
                              &rootY, &child);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixmap = None;
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
        popup.id = XCreateWindow(display, RootWindow(display, screen), rootX, rootY,
                                 static_cast<unsigned>(popupArea.getWidth()),
                                 static_cast<unsigned>(popupArea.getHeight()), 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect | CWBackPixmap | CWEventMask, &attributes);
        popup.surface = cairo_xlib_surface_create(display, popup.id, DefaultVisual(display, screen),
                                                  popupArea.getWidth(), popupArea.getHeight());
        XMapRaised(display, popup.id);
        // Every press and release now reaches the list, so one outside it can close it.
        XGrabPointer(display, popup.id, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    }

    void closePopup()
    {
        if (!popup.id)
            return;
        XUngrabPointer(display, CurrentTime);
        popup.destroy(display);
        shownList = nullptr;
    }

    void drawPopup()
    {
        if (!shownList)
            return;
        const CRect whole(0, 0, popupArea.getWidth(), popupArea.getHeight());
        popup.copy(shownList->getImage().getSurface(), whole, 0, 0);
        XFlush(display);
    }

    void handle(const XEvent& event)
    {
        const Window target = event.xany.window;
        if (target != panel.id && (target != popup.id || !popup.id))
            return;
        // Pointer positions go to the frame in its own coordinates.
        const int dx = target == popup.id ? popupArea.left : 0;
        const int dy = target == popup.id ? popupArea.top : 0;
        switch (event.type)
        {
        case Expose:
            if (target == popup.id)
                drawPopup();
            else
                present(frame.getImage(), CRect(event.xexpose.x, event.xexpose.y,
                                                event.xexpose.x + event.xexpose.width,
                                                event.xexpose.y + event.xexpose.height));
            break;
        case ButtonPress:
        {
            const CPoint where(event.xbutton.x + dx, event.xbutton.y + dy);
            const long modifiers = modifiersOf(event.xbutton.state);
            if (event.xbutton.button == Button4 || event.xbutton.button == Button5)
                frame.onWheel(where, event.xbutton.button == Button4 ? 1.0f : -1.0f, modifiers);
            else if (const long bit = buttonBit(event.xbutton.button))
                frame.onMouseDown(where, bit | modifiers);
            break;
        }
        case ButtonRelease:
            if (const long bit = buttonBit(event.xbutton.button))
                frame.onMouseUp({event.xbutton.x + dx, event.xbutton.y + dy}, bit | modifiersOf(event.xbutton.state));
            break;
        case MotionNotify:
            frame.onMouseMoved({event.xmotion.x + dx, event.xmotion.y + dy}, heldButtonsOf(event.xmotion.state));
            break;
        case KeyPress:
        {
            XKeyEvent key = event.xkey;
            char text[8] = {};
            KeySym symbol = NoSymbol;
            XLookupString(&key, text, sizeof(text) - 1, &symbol, nullptr);
            VstKeyCode code{static_cast<unsigned char>(text[0]), 0,
                            static_cast<unsigned char>(modifiersOf(key.state))};
            switch (symbol)
            {
            case XK_Escape:
                code.virt = kVirtualKeyEscape;
                break;
            case XK_Return:
                code.virt = kVirtualKeyReturn;
                break;
            case XK_KP_Enter:
                code.virt = kVirtualKeyEnter;
                break;
            case XK_Up:
                code.virt = kVirtualKeyUp;
                break;
            case XK_Down:
                code.virt = kVirtualKeyDown;
                break;
            default:
                break;
            }
            frame.onKeyDown(code);
            break;
        }
        default:
            break;
        }
    }

    CFrame& frame;
    Display* display;
    SurfaceWindow panel;
    SurfaceWindow popup;
    CRect popupArea;
    const COptionMenuList* shownList = nullptr;
};
} // namespace

bool isSystemParentUsable(void* parent)
{
    if (!parent)
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XWindowAttributes attributes;
    const bool usable = windowUsable(display, reinterpret_cast<Window>(parent), &attributes);
    XCloseDisplay(display);
    return usable;
}

std::unique_ptr<PlatformWindow> createSystemWindow(CFrame& frame, void* parent)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    auto window = std::make_unique<X11Window>(frame, display);
    if (!window->create(reinterpret_cast<Window>(parent)))
        return nullptr;
    return window;
}
