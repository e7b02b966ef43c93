// Saves what the screen shows of a program's top-level window, its window manager's frame and
// title included, as a PNG file: for the standalone programs' pictures (standalone.sh).
//   window_shot <process id> <output.png>     (on the display of DISPLAY)
#include "EditorWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
long processOf(Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                           &format, &items, &left, &data) == Success &&
        data && items == 1)
        pid = *reinterpret_cast<const long*>(data);
    if (data)
        XFree(data);
    return pid;
}

// The child of the root window that holds the program's window: the window manager's frame.
Window frameOf(Display* display, Window under, long pid, Window topLevel)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i)
    {
        const Window top = under == root ? children[i] : topLevel;
        found = processOf(display, children[i]) == pid ? top : frameOf(display, children[i], pid, top);
    }
    if (children)
        XFree(children);
    return found;
}
} // namespace

int main(int argc, char** argv)
{
    Display* display = argc == 3 ? XOpenDisplay(nullptr) : nullptr;
    if (!display)
    {
        std::fprintf(stderr, "usage: %s <process id> <output.png>, on an X display\n", argv[0]);
        return 2;
    }
    const long pid = std::atol(argv[1]);
    Window frame = 0;
    for (int attempt = 0; attempt < 200 && !frame; ++attempt)
    {
        frame = frameOf(display, DefaultRootWindow(display), pid, 0);
        if (!frame)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XWindowAttributes attributes{};
    if (!frame || !XGetWindowAttributes(display, frame, &attributes))
    {
        std::fprintf(stderr, "%s: no window of process %ld\n", argv[0], pid);
        return 1;
    }
    const bool written =
        host::captureRoot(display, attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                          attributes.height + 2 * attributes.border_width)
            .savePng(argv[2]);
    XCloseDisplay(display);
    return written ? 0 : 1;
}
