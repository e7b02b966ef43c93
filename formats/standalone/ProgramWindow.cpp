/*
 * Opens an X connection of its own, makes one fixed-size window on it and turns the window's
 * events into a single closing flag. The constructor leaves the window unmapped, so a panel can
 * open in it before show sizes and maps it. From then on the caller waits on eventSource and calls
 * closeRequested, which drains the queue. show, setTitle and closeRequested use the display
 * unchecked, so isOpen must be true before they are called.
 */
#include "ProgramWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>
#include <vector>

namespace standalone
{
ProgramWindow::ProgramWindow(int width, int height, const std::string& className)
{
    // Window stays 0 on this return, which isOpen reports as false.
    if (width <= 0 || height <= 0 || !(display = XOpenDisplay(nullptr)))
        return;
    const int screen = DefaultScreen(display);
    window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, BlackPixel(display, screen), BlackPixel(display, screen));
    // Selects the DestroyNotify that closeRequested looks for.
    XSelectInput(display, window, StructureNotifyMask);

    // With this protocol set, a window manager asks by message instead of cutting the connection.
    deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    utf8String = XInternAtom(display, "UTF8_STRING", False);
    netWmName = XInternAtom(display, "_NET_WM_NAME", False);

    // The class ties the window to its desktop entry; the process id lets a desktop find it.
    std::vector<char> name(className.begin(), className.end());
    name.push_back(0);
    XClassHint classHint{name.data(), name.data()};
    XSetClassHint(display, window, &classHint);
    // Xlib takes format 32 data as an array of long, even where long has 64 bits.
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    // The panel is in the window before the window is shown.
    XSync(display, False);
}

ProgramWindow::~ProgramWindow()
{
    if (!display)
        return;
    // Already 0 if closeRequested saw the window destroyed, so it is not destroyed twice.
    if (window)
        XDestroyWindow(display, window);
    XCloseDisplay(display);
}

int ProgramWindow::eventSource() const { return display ? ConnectionNumber(display) : -1; }

void ProgramWindow::show(int width, int height)
{
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // The panel has one size: the window manager offers no resizing.
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
    XMapWindow(display, window);
    XFlush(display);
}

void ProgramWindow::setTitle(const std::string& title)
{
    // Cheap to call on each pass of a loop: only a changed title goes to the server.
    if (title == shownTitle)
        return;
    shownTitle = title;
    // WM_NAME for every window manager, _NET_WM_NAME for those that read UTF-8.
    XStoreName(display, window, title.c_str());
    XChangeProperty(display, window, netWmName, utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    XFlush(display);
}

bool ProgramWindow::closeRequested()
{
    // XPending does not wait, so the loop ends once the queue is empty.
    while (XPending(display) > 0)
    {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && static_cast<unsigned long>(event.xclient.data.l[0]) == deleteWindow)
            closing = true;
        else if (event.type == DestroyNotify && event.xdestroywindow.window == window)
        {
            closing = true;
            window = 0;
        }
    }
    // Stays true on later calls, since nothing resets it.
    return closing;
}
} // namespace standalone
