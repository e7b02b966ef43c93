// The standalone program's top-level X11 window, which the effect's panel opens in as in a host's
// window: fixed to the panel's size, titled by the program, closed through the window manager.
// Main thread only.
#pragma once

#include <string>

struct _XDisplay;

namespace standalone
{
class ProgramWindow
{
public:
    // A window of width x height device pixels, not yet shown, whose class is className (what
    // a desktop entry's StartupWMClass names); isOpen() is false without a display.
    ProgramWindow(int width, int height, const std::string& className);
    ~ProgramWindow();
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    bool isOpen() const { return window != 0; }
    // What a panel opens in: the X window id.
    void* parent() const { return reinterpret_cast<void*>(window); }
    // The connection's descriptor, readable when events wait.
    int eventSource() const;

    // Fixes the size at width x height (the panel's own, once it is open) and shows the window.
    void show(int width, int height);
    void setTitle(const std::string& title);
    // Handles the waiting events; true once the window was asked to close.
    bool closeRequested();

private:
    _XDisplay* display = nullptr;
    unsigned long window = 0;
    unsigned long deleteWindow = 0;
    unsigned long utf8String = 0;
    unsigned long netWmName = 0;
    std::string shownTitle;
    bool closing = false;
};
} // namespace standalone
