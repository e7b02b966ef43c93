// The Win32 back end: the frame is a child window of the host's window, the open list a topmost
// pop-up. Both are painted by copying the frame's DIB with BitBlt, on WM_PAINT and whenever the
// frame presents a change. Their messages arrive through the host's message loop on its
// interface thread, which is also the thread that opens, idles and closes the editor.
// The windows are made aware of the screen's density, so Windows leaves their pixels alone: the
// frame draws at the scale the parent's screen asks for. The host's own windows and process keep
// whatever awareness the host chose.
#include "CFrame.h"
#include "COptionMenu.h"
#include "ImageBuffer.h"
#include "Platform.h"
#include "PlatformWindow.h"

#include <windows.h>
#include <windowsx.h>

namespace
{
constexpr const char* kClassName = "KarvoPanelWindow";

// The class is registered with the plug-in's own module handle while any of its windows exist,
// and unregistered after the last one has ended, so that the DLL can be unloaded and loaded
// again. Windows are made and ended on the host's interface thread only.
int liveWindows = 0;

HINSTANCE moduleInstance() { return static_cast<HINSTANCE>(os::moduleHandle()); }

// The density functions came with Windows 10; older systems (and hosts) have none, and every
// window there is drawn at 96 dots per inch or stretched by the system.
template <class Function> Function user32Function(const char* name)
{
    HMODULE user32 = GetModuleHandleA("user32.dll");
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

// Windows made while one of these lives are aware of their own screen's density; the thread's
// previous awareness comes back after.
class OwnDpiAwareness
{
public:
    OwnDpiAwareness()
    {
        if (!setContext)
            return;
        previous = setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        if (!previous)
            previous = setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    }
    ~OwnDpiAwareness()
    {
        if (previous)
            setContext(previous);
    }
    OwnDpiAwareness(const OwnDpiAwareness&) = delete;
    OwnDpiAwareness& operator=(const OwnDpiAwareness&) = delete;

private:
    using SetContext = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
    SetContext setContext = user32Function<SetContext>("SetThreadDpiAwarenessContext");
    DPI_AWARENESS_CONTEXT previous = nullptr;
};

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

bool registerClass()
{
    if (liveWindows > 0)
        return true;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = moduleInstance();
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    // Still registered when a host destroyed the last window before closing its editor: the class
    // is this module's own, with this procedure.
    return RegisterClassExA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Windows refuses to unregister a class while a window of it exists, even one inside its own
// WM_NCDESTROY, so this runs after DestroyWindow has returned.
void releaseClass()
{
    if (liveWindows == 0)
        UnregisterClassA(kClassName, moduleInstance());
}

long modifiersOf(WPARAM keys)
{
    long buttons = 0;
    if (keys & MK_SHIFT)
        buttons |= kShift;
    if (keys & MK_CONTROL)
        buttons |= kControl;
    if (GetKeyState(VK_MENU) < 0)
        buttons |= kAlt;
    return buttons;
}

long heldButtonsOf(WPARAM keys)
{
    long buttons = modifiersOf(keys);
    if (keys & MK_LBUTTON)
        buttons |= kLButton;
    if (keys & MK_MBUTTON)
        buttons |= kMButton;
    if (keys & MK_RBUTTON)
        buttons |= kRButton;
    return buttons;
}

void copyImage(HDC target, const ImageBuffer& image, const CRect& area)
{
    if (auto source = static_cast<HDC>(image.getDeviceContext()))
        BitBlt(target, area.left, area.top, area.getWidth(), area.getHeight(), source, area.left, area.top, SRCCOPY);
}

class Win32Window : public PlatformWindow
{
public:
    explicit Win32Window(CFrame& frame) : frame(frame) {}

    ~Win32Window() override
    {
        closePopup();
        if (panel)
            DestroyWindow(panel);
        releaseClass();
    }

    bool create(HWND parent)
    {
        panel = makeWindow(0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, toDevice(frame.getViewSize(), frame.getScale()),
                           parent);
        return panel != nullptr;
    }

    // The host's message loop delivers everything.
    void pumpEvents() override {}

    void present(const ImageBuffer& image, const CRect& area) override
    {
        if (!panel)
            return;
        if (HDC dc = GetDC(panel))
        {
            copyImage(dc, image, area);
            ReleaseDC(panel, dc);
        }
    }

    void showList(const COptionMenuList& list) override
    {
        shownList = &list;
        if (!popup && !openPopup(list))
            return;
        popupArea = list.getImageArea();
        drawPopup();
    }

    void hideList() override { closePopup(); }

    void* getHandle() const override { return panel; }

    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Pointer positions go to the frame in its own coordinates, in panel pixels.
        const bool inPopup = window == popup;
        const CPoint where = toPanel(CPoint(GET_X_LPARAM(lParam) + (inPopup ? popupArea.left : 0),
                                            GET_Y_LPARAM(lParam) + (inPopup ? popupArea.top : 0)),
                                     frame.getScale());
        switch (message)
        {
        case WM_PAINT:
        {
            PAINTSTRUCT paint;
            if (HDC dc = BeginPaint(window, &paint))
            {
                if (inPopup && shownList)
                    copyImage(dc, shownList->getImage(), CRect(0, 0, popupArea.getWidth(), popupArea.getHeight()));
                else if (!inPopup)
                    copyImage(dc, frame.getImage(), toDevice(frame.getViewSize(), frame.getScale()));
                EndPaint(window, &paint);
            }
            return 0;
        }
        case WM_ERASEBKGND:
            return 1; // everything is painted from the image
        case WM_LBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // Drags keep reporting outside the window; keys come here while the panel is used.
            if (!inPopup)
            {
                SetCapture(window);
                SetFocus(window);
            }
            frame.onMouseDown(where, buttonOf(message) | modifiersOf(wParam));
            return 0;
        case WM_LBUTTONUP:
        case WM_MBUTTONUP:
        case WM_RBUTTONUP:
            if (!inPopup && !(wParam & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)) && GetCapture() == window)
                ReleaseCapture();
            frame.onMouseUp(where, buttonOf(message) | modifiersOf(wParam));
            return 0;
        case WM_MOUSEMOVE:
            frame.onMouseMoved(where, heldButtonsOf(wParam));
            return 0;
        case WM_MOUSEWHEEL:
        {
            // The wheel reports screen coordinates.
            POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(panel, &at);
            frame.onWheel(toPanel(CPoint(at.x, at.y), frame.getScale()),
                          static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA,
                          modifiersOf(GET_KEYSTATE_WPARAM(wParam)));
            return 0;
        }
        case WM_KEYDOWN:
            if (onKey(wParam, lParam))
                return 0;
            break;
        case WM_NCDESTROY:
            // By close, or by the host destroying its window first.
            if (window == panel)
                panel = nullptr;
            if (window == popup)
                popup = nullptr;
            SetWindowLongPtrA(window, GWLP_USERDATA, 0);
            --liveWindows;
            break;
        default:
            break;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

private:
    static long buttonOf(UINT message)
    {
        switch (message)
        {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            return kLButton;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            return kMButton;
        default:
            return kRButton;
        }
    }

    HWND makeWindow(DWORD extendedStyle, DWORD style, const CRect& place, HWND parent)
    {
        if (!registerClass())
            return nullptr;
        OwnDpiAwareness awareness;
        HWND window = CreateWindowExA(extendedStyle, kClassName, "", style, place.left, place.top, place.getWidth(),
                                      place.getHeight(), parent, nullptr, moduleInstance(), this);
        if (!window)
            releaseClass();
        return window;
    }

    bool openPopup(const COptionMenuList& list)
    {
        if (!panel)
            return false;
        const CRect area = list.getImageArea();
        POINT corner{area.left, area.top};
        ClientToScreen(panel, &corner);
        // Owned by the host's top-level window, so it stays above it and goes with it.
        popup = makeWindow(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, WS_POPUP,
                           CRect(corner.x, corner.y, corner.x + area.getWidth(), corner.y + area.getHeight()),
                           GetAncestor(panel, GA_ROOT));
        if (!popup)
            return false;
        ShowWindow(popup, SW_SHOWNOACTIVATE);
        // Every press and release now reaches the list, so one outside it can close it.
        SetCapture(popup);
        return true;
    }

    void closePopup()
    {
        shownList = nullptr;
        if (!popup)
            return;
        HWND ending = popup;
        if (GetCapture() == ending)
            ReleaseCapture();
        DestroyWindow(ending);
        releaseClass();
    }

    void drawPopup()
    {
        if (!popup || !shownList)
            return;
        if (HDC dc = GetDC(popup))
        {
            copyImage(dc, shownList->getImage(), CRect(0, 0, popupArea.getWidth(), popupArea.getHeight()));
            ReleaseDC(popup, dc);
        }
    }

    bool onKey(WPARAM key, LPARAM flags)
    {
        CKeyCode code;
        switch (key)
        {
        case VK_ESCAPE:
            code.virt = kVirtualKeyEscape;
            break;
        case VK_RETURN:
            // The keypad's Enter is the extended Return.
            code.virt = (flags & (1 << 24)) ? kVirtualKeyEnter : kVirtualKeyReturn;
            break;
        case VK_UP:
            code.virt = kVirtualKeyUp;
            break;
        case VK_DOWN:
            code.virt = kVirtualKeyDown;
            break;
        default:
            code.character = static_cast<long>(MapVirtualKeyA(static_cast<UINT>(key), MAPVK_VK_TO_CHAR) & 0x7fff);
            break;
        }
        return frame.onKeyDown(code);
    }

    CFrame& frame;
    HWND panel = nullptr;
    HWND popup = nullptr;
    CRect popupArea; // in the frame's image pixels
    const COptionMenuList* shownList = nullptr;
};

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
        // Counted from here on: every window that gets this far also gets WM_NCDESTROY.
        ++liveWindows;
    }
    if (auto* owner = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(window, GWLP_USERDATA)))
        return owner->handle(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}
} // namespace

bool isSystemParentUsable(void* parent) { return parent && IsWindow(static_cast<HWND>(parent)); }

double desktopScaleFactor(void* parent)
{
    // As the parent sees its screen: a host that lets Windows stretch its windows sees 96 dots per
    // inch and gets the panel at its normal size, which Windows then enlarges.
    using DpiForWindow = UINT(WINAPI*)(HWND);
    using DpiForSystem = UINT(WINAPI*)();
    UINT dpi = 0;
    const HWND window = parent && IsWindow(static_cast<HWND>(parent)) ? static_cast<HWND>(parent) : nullptr;
    if (window)
    {
        if (const auto forWindow = user32Function<DpiForWindow>("GetDpiForWindow"))
            dpi = forWindow(window);
    }
    else if (const auto forSystem = user32Function<DpiForSystem>("GetDpiForSystem"))
        dpi = forSystem();
    if (dpi == 0)
    {
        if (HDC screen = GetDC(window))
        {
            dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
            ReleaseDC(window, screen);
        }
    }
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

std::unique_ptr<PlatformWindow> createSystemWindow(CFrame& frame, void* parent)
{
    auto window = std::make_unique<Win32Window>(frame);
    if (!window->create(static_cast<HWND>(parent)))
        return nullptr;
    return window;
}

namespace
{
class Win32Holder : public SystemHolder
{
public:
    explicit Win32Holder(HWND window) : window(window) {}
    // The host may have destroyed its window, and this one with it, already.
    ~Win32Holder() override
    {
        if (IsWindow(window))
            DestroyWindow(window);
    }

    void* getHandle() const override { return window; }
    // Windows hosts measure in device pixels: what their toolkit is told is the window's size.
    void resize(int width, int height, int, int) override
    {
        SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void keepSize() override {}

private:
    HWND window;
};
} // namespace

std::unique_ptr<SystemHolder> createSystemHolder(void* parent, int width, int height)
{
    if (!isSystemParentUsable(parent))
        return nullptr;
    // A window of the system's own static class: it only holds the panel's window.
    HWND window = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, height,
                                  static_cast<HWND>(parent), nullptr, moduleInstance(), nullptr);
    if (!window)
        return nullptr;
    return std::make_unique<Win32Holder>(window);
}
