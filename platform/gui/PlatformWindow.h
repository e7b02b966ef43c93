// Kit-internal: what a frame needs from the window system beneath it. The offscreen back end
// implements it with nothing; a system back end (X11) shows the frame's image in a child of
// the host's window and feeds its pointer and key events to the frame.
#pragma once

#include "GuiTypes.h"

#include <memory>

class CFrame;
class COptionMenuList;
class ImageBuffer;

class PlatformWindow
{
public:
    virtual ~PlatformWindow() = default;

    // Handles every pending window-system event, without waiting.
    virtual void pumpEvents() = 0;
    // Brings area of the frame's image (in the image's pixels) to the screen.
    virtual void present(const ImageBuffer& image, const CRect& area) = 0;
    // The frame opened list, or redrew it.
    virtual void showList(const COptionMenuList& list) = 0;
    virtual void hideList() = 0;
    // The window the panel is shown in (an X11 Window id or an HWND), for hosts that embed it.
    virtual void* getHandle() const = 0;
    // The file descriptor that becomes readable when events wait (the X connection), for hosts
    // that run the panel from their own event loop; -1 where there is none.
    virtual int eventSource() const { return -1; }
};

// Defined by the system back end the plug-in links (kit_x11 on Linux, kit_win32 on Windows).
// Null when the window cannot be made.
std::unique_ptr<PlatformWindow> createSystemWindow(CFrame& frame, void* parent);
