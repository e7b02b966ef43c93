// The X11 back end: the frame is a child window of the host's window, on a display connection
// of its own that lives exactly as long as the frame. Everything runs on the host's thread
// inside open, idle and close; the frame's image is copied to the window. The windows are as
// large as the frame's image; pointer positions reach the frame in panel pixels.
#include "CFrame.h"
#include "COptionMenu.h"
#include "ImageBuffer.h"
#include "PlatformWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{
// Errors on our own connection (a parent the host has destroyed, say) must not reach the host's
// handler, which may end the process; errors of other connections still go there. Every X call
// of the back end runs inside a trap; traps nest, as the handling of an event may open a list.
class ErrorTrap
{
public:
    explicit ErrorTrap(Display* display) : display(display)
    {
        if (depth++ == 0)
        {
            trapped = display;
            failed = false;
            forward = XSetErrorHandler(handle);
        }
    }
    ~ErrorTrap()
    {
        XSync(display, False);
        if (--depth == 0)
        {
            XSetErrorHandler(forward);
            trapped = nullptr;
        }
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Whether any request on the connection failed since the outermost trap began.
    bool sawError()
    {
        XSync(display, False);
        return failed;
    }

private:
    using Handler = int (*)(Display*, XErrorEvent*);

    static int handle(Display* source, XErrorEvent* error)
    {
        if (source == trapped)
        {
            failed = true;
            return 0;
        }
        return forward ? forward(source, error) : 0;
    }

    Display* display;
    // Xlib's handler is process-wide, and all of this runs on the host's interface thread.
    static inline int depth = 0;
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

// One colour channel of a visual, from its mask.
struct Channel
{
    int shift = 0;
    int bits = 0;

    explicit Channel(unsigned long mask)
    {
        for (; mask && !(mask & 1); mask >>= 1)
            ++shift;
        for (; mask & 1; mask >>= 1)
            ++bits;
    }
    unsigned long scale(std::uint32_t byte) const { return (byte * ((1ul << bits) - 1) / 255) << shift; }
};

// A window shown from an image of the kit. The copy goes through XPutImage rather than cairo's
// Xlib surfaces: those keep a little memory per connection (their shared-memory upload path)
// after the connection is closed, and the panel opens one connection per open.
struct ImageWindow
{
    Window id = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    // Destroyed by the server with its parent (a host closing its window before the editor).
    bool gone = false;

    void create(Display* display, Window parent, const CRect& place, Visual* windowVisual, int windowDepth,
                XSetWindowAttributes& attributes, unsigned long attributeMask)
    {
        visual = windowVisual;
        depth = windowDepth;
        id = XCreateWindow(display, parent, place.left, place.top, static_cast<unsigned>(place.getWidth()),
                           static_cast<unsigned>(place.getHeight()), 0, depth, InputOutput, visual,
                           attributeMask | CWBackPixmap, &attributes);
        gc = XCreateGC(display, id, 0, nullptr);
    }

    // Copies area (image and window coordinates are the same) to the window.
    void copy(Display* display, const ImageBuffer& image, const CRect& area) const
    {
        const CRect part(std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, image.getWidth()),
                         std::min(area.bottom, image.getHeight()));
        if (part.isEmpty())
            return;
        XImage* out =
            XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                         static_cast<unsigned>(part.getWidth()), static_cast<unsigned>(part.getHeight()), 32, 0);
        if (!out)
            return;
        out->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(out->bytes_per_line) * part.getHeight()));
        if (out->data)
        {
            const Channel red(visual->red_mask);
            const Channel green(visual->green_mask);
            const Channel blue(visual->blue_mask);
            for (int y = 0; y < part.getHeight(); ++y)
            {
                const std::uint32_t* row = image.getRow(part.top + y);
                for (int x = 0; x < part.getWidth(); ++x)
                {
                    const std::uint32_t p = row[part.left + x];
                    XPutPixel(out, x, y,
                              red.scale((p >> 16) & 0xff) | green.scale((p >> 8) & 0xff) | blue.scale(p & 0xff));
                }
            }
            XPutImage(display, id, gc, out, 0, 0, part.left, part.top, static_cast<unsigned>(part.getWidth()),
                      static_cast<unsigned>(part.getHeight()));
        }
        XDestroyImage(out); // frees data too
    }

    void destroy(Display* display)
    {
        if (!id)
            return;
        XFreeGC(display, gc);
        if (!gone)
            XDestroyWindow(display, id);
        *this = ImageWindow();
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
        const CRect size = toDevice(frame.getViewSize(), frame.getScale());
        XSetWindowAttributes attributes{};
        attributes.background_pixmap = None;
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                                KeyReleaseMask | StructureNotifyMask;
        ErrorTrap trap(display);
        panel.create(display, parent, size, parentAttributes.visual, parentAttributes.depth, attributes, CWEventMask);
        if (trap.sawError())
        {
            panel.gone = true;
            panel.destroy(display);
            return false;
        }
        XMapWindow(display, panel.id);
        XFlush(display);
        return true;
    }

    void pumpEvents() override
    {
        ErrorTrap trap(display);
        while (XPending(display) > 0)
        {
            XEvent event;
            XNextEvent(display, &event);
            handle(event);
        }
    }

    void present(const ImageBuffer& image, const CRect& area) override
    {
        if (panel.gone)
            return;
        ErrorTrap trap(display);
        panel.copy(display, image, area);
        // The host may destroy its window before it closes the editor.
        panel.gone = trap.sawError();
    }

    void showList(const COptionMenuList& list) override
    {
        ErrorTrap trap(display);
        if (!popup.id)
            openPopup(list);
        else
            popupArea = list.getImageArea();
        shownList = &list;
        drawPopup();
    }

    void hideList() override
    {
        ErrorTrap trap(display);
        closePopup();
    }

    void* getHandle() const override { return reinterpret_cast<void*>(panel.id); }
    int eventSource() const override { return ConnectionNumber(display); }

private:
    void openPopup(const COptionMenuList& list)
    {
        popupArea = list.getImageArea();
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
        popup.create(display, RootWindow(display, screen),
                     CRect(rootX, rootY, rootX + popupArea.getWidth(), rootY + popupArea.getHeight()),
                     DefaultVisual(display, screen), DefaultDepth(display, screen), attributes,
                     CWOverrideRedirect | CWEventMask);
        XMapRaised(display, popup.id);
        // Every press and release now reaches the list, so one outside it can close it.
        XGrabPointer(display, popup.id, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                     GrabModeAsync, None, None, CurrentTime);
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
        popup.copy(display, shownList->getImage(), CRect(0, 0, popupArea.getWidth(), popupArea.getHeight()));
    }

    void handle(const XEvent& event)
    {
        const Window target = event.xany.window;
        if (target != panel.id && (target != popup.id || !popup.id))
            return;
        // Pointer positions go to the frame in its own coordinates, in panel pixels.
        const int dx = target == popup.id ? popupArea.left : 0;
        const int dy = target == popup.id ? popupArea.top : 0;
        const auto panelPoint = [this, dx, dy](int x, int y) {
            return toPanel(CPoint(x + dx, y + dy), frame.getScale());
        };
        switch (event.type)
        {
        case DestroyNotify:
            if (event.xdestroywindow.window == panel.id)
                panel.gone = true;
            break;
        case Expose:
            if (target == popup.id)
                drawPopup();
            else
                present(frame.getImage(), CRect(event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                                                event.xexpose.y + event.xexpose.height));
            break;
        case ButtonPress:
        {
            const CPoint where = panelPoint(event.xbutton.x, event.xbutton.y);
            const long modifiers = modifiersOf(event.xbutton.state);
            if (event.xbutton.button == Button4 || event.xbutton.button == Button5)
                frame.onWheel(where, event.xbutton.button == Button4 ? 1.0f : -1.0f, modifiers);
            else if (const long bit = buttonBit(event.xbutton.button))
                frame.onMouseDown(where, bit | modifiers);
            break;
        }
        case ButtonRelease:
            if (const long bit = buttonBit(event.xbutton.button))
                frame.onMouseUp(panelPoint(event.xbutton.x, event.xbutton.y), bit | modifiersOf(event.xbutton.state));
            break;
        case MotionNotify:
            frame.onMouseMoved(panelPoint(event.xmotion.x, event.xmotion.y), heldButtonsOf(event.xmotion.state));
            break;
        case KeyPress:
        {
            XKeyEvent key = event.xkey;
            char text[8] = {};
            KeySym symbol = NoSymbol;
            XLookupString(&key, text, sizeof(text) - 1, &symbol, nullptr);
            CKeyCode code;
            code.character = static_cast<unsigned char>(text[0]);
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
    ImageWindow panel;
    ImageWindow popup;
    CRect popupArea; // in the frame's image pixels
    const COptionMenuList* shownList = nullptr;
};
} // namespace

namespace
{
// A busy X server can turn a connection away for a moment (EAGAIN); a host opening the editor
// should not see that as "no display". Without DISPLAY there is nothing to retry.
Display* connectToServer()
{
    if (!std::getenv("DISPLAY"))
        return nullptr;
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        if (Display* display = XOpenDisplay(nullptr))
            return display;
        std::this_thread::sleep_for(std::chrono::milliseconds(10 << attempt));
    }
    return nullptr;
}
} // namespace

bool isSystemParentUsable(void* parent)
{
    if (!parent)
        return false;
    Display* display = connectToServer();
    if (!display)
        return false;
    XWindowAttributes attributes;
    const bool usable = windowUsable(display, reinterpret_cast<Window>(parent), &attributes);
    XCloseDisplay(display);
    return usable;
}

namespace
{
// The Xft.dpi resource the desktop sets on the display for every program (96 at normal density),
// or 0 without one.
double xftDpiOf(const char* resources)
{
    constexpr const char* kName = "Xft.dpi:";
    for (const char* line = resources; line && *line;)
    {
        const char* end = std::strchr(line, '\n');
        if (std::strncmp(line, kName, std::strlen(kName)) == 0)
        {
            const double dpi = std::strtod(line + std::strlen(kName), nullptr);
            return dpi > 0.0 ? dpi : 0.0;
        }
        line = end ? end + 1 : nullptr;
    }
    return 0.0;
}
} // namespace

double desktopScaleFactor(void*)
{
    // The desktop tells its programs through the display's resources or, for toolkits that
    // scale by whole factors, GDK_SCALE; either one asking for more wins.
    double factor = 1.0;
    if (const char* scale = std::getenv("GDK_SCALE"))
        factor = std::max(factor, std::strtod(scale, nullptr));
    if (Display* display = connectToServer())
    {
        factor = std::max(factor, xftDpiOf(XResourceManagerString(display)) / 96.0);
        XCloseDisplay(display);
    }
    return factor;
}

std::unique_ptr<PlatformWindow> createSystemWindow(CFrame& frame, void* parent)
{
    Display* display = connectToServer();
    if (!display)
        return nullptr;
    auto window = std::make_unique<X11Window>(frame, display);
    if (!window->create(reinterpret_cast<Window>(parent)))
        return nullptr;
    return window;
}

namespace
{
class X11Holder : public SystemHolder
{
public:
    X11Holder(Display* display, Window window, int width, int height)
        : display(display), window(window), width(width), height(height)
    {
    }
    ~X11Holder() override
    {
        {
            // The host may have destroyed its window, and this one with it, already.
            ErrorTrap trap(display);
            XDestroyWindow(display, window);
        }
        XCloseDisplay(display);
    }

    void* getHandle() const override { return reinterpret_cast<void*>(window); }

    void resize(int newWidth, int newHeight, int hostWidth, int hostHeight) override
    {
        width = std::max(newWidth, 1);
        height = std::max(newHeight, 1);
        ErrorTrap trap(display);
        // The size a host's toolkit reads for the window it embeds (suil's wrappers, say).
        XSizeHints hints{};
        hints.flags = PBaseSize;
        hints.base_width = std::max(hostWidth, 1);
        hints.base_height = std::max(hostHeight, 1);
        XSetWMNormalHints(display, window, &hints);
        XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    }

    void keepSize() override
    {
        ErrorTrap trap(display);
        while (XPending(display) > 0)
        {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ConfigureNotify && event.xconfigure.window == window &&
                (event.xconfigure.width != width || event.xconfigure.height != height))
                XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
        }
    }

private:
    Display* display;
    Window window;
    int width, height;
};
} // namespace

std::unique_ptr<SystemHolder> createSystemHolder(void* parent, int width, int height)
{
    Display* display = connectToServer();
    if (!display)
        return nullptr;
    width = std::max(width, 1);
    height = std::max(height, 1);
    XWindowAttributes parentAttributes;
    Window window = 0;
    if (windowUsable(display, reinterpret_cast<Window>(parent), &parentAttributes))
    {
        ErrorTrap trap(display);
        XSetWindowAttributes attributes{};
        attributes.background_pixmap = None;
        // Only its changes of size are heard, for keepSize.
        attributes.event_mask = StructureNotifyMask;
        window = XCreateWindow(display, reinterpret_cast<Window>(parent), 0, 0, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 0, parentAttributes.depth, InputOutput,
                               parentAttributes.visual, CWBackPixmap | CWEventMask, &attributes);
        XMapWindow(display, window);
        if (trap.sawError())
            window = 0;
    }
    if (!window)
    {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<X11Holder>(display, window, width, height);
}
