/*
 * Plays the host's part for an embedded editor on a real X display. Both constructors end in
 * createWindow, which leaves window at 0 when the size, the display or XTest is missing; input and
 * capture calls need isAvailable() to hold. An input call sends a fake event, then idle waits for
 * the server and lets the editor handle it. Captures fetch an XImage and pass it to pictureOf,
 * which turns the server's pixel layout into the one Picture uses.
 */
#include "EditorWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cairo.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace host
{
namespace
{
// Bits of one colour channel of a visual, as a byte.
std::uint32_t channelByte(unsigned long pixel, unsigned long mask)
{
    // The search for the lowest set bit below would never end on an empty mask.
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    // Scales the channel's own range to 0..255. For the mask 0xf800 the shift is 11 and the
    // maximum 31, so a channel value of 16 becomes 16 * 255 / 31 = 131; an 8-bit channel comes out
    // unchanged.
    const unsigned long maximum = mask >> shift;
    return static_cast<std::uint32_t>(((pixel & mask) >> shift) * 255 / maximum);
}

Picture pictureOf(XImage* image, int width, int height)
{
    Picture picture;
    // XGetImage answers null on failure, which gives an empty 0 x 0 picture that savePng refuses.
    if (!image)
        return picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned long p = XGetPixel(image, x, y);
            picture.pixels[static_cast<std::size_t>(y * width + x)] =
                0xff000000u | channelByte(p, image->red_mask) << 16 | channelByte(p, image->green_mask) << 8 |
                channelByte(p, image->blue_mask);
        }
    // The image belongs to this function from the call on, so callers can pass XGetImage's result
    // straight in.
    XDestroyImage(image);
    return picture;
}
} // namespace

Picture Picture::crop(int left, int top, int cropWidth, int cropHeight) const
{
    Picture part;
    part.width = cropWidth;
    part.height = cropHeight;
    part.pixels.reserve(static_cast<std::size_t>(cropWidth * cropHeight));
    // The part has the size asked for even where it reaches past the picture. Pixels outside are
    // 0: crop(-1, 0, 2, 1) gives a 0 and then the pixel at (0, 0).
    for (int y = top; y < top + cropHeight; ++y)
        for (int x = left; x < left + cropWidth; ++x)
            part.pixels.push_back(x >= 0 && y >= 0 && x < width && y < height ? at(x, y) : 0);
    return part;
}

bool Picture::savePng(const std::string& path) const
{
    if (pixels.empty())
        return false;
    // This format keeps a pixel in a 32-bit word of native byte order with the top byte unused, so
    // the picture's words can be copied as they are.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Copied row by row because cairo's stride may be larger than width * 4.
    for (int y = 0; y < height; ++y)
        std::memcpy(data + y * stride, &pixels[static_cast<std::size_t>(y * width)],
                    static_cast<std::size_t>(width) * 4);
    // Cairo has to be told of pixels written behind its back before it uses the surface again.
    cairo_surface_mark_dirty(surface);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

namespace
{
// A VST 2 plug-in's editor, through its editor opcodes.
class VstEditor : public EmbeddedEditor
{
public:
    explicit VstEditor(Plugin& plugin) : plugin(plugin) {}
    VstIntPtr open(void* parent) override { return plugin.dispatch(effEditOpen, 0, 0, parent); }
    void close() override { plugin.dispatch(effEditClose); }
    void idle() override { plugin.dispatch(effEditIdle); }

private:
    // Not owned: the plug-in must outlive the window, whose destructor may still send
    // effEditClose.
    Plugin& plugin;
};
} // namespace

// vstEditor is declared before editor in the class, so it exists by the time editor is bound to
// it. The other constructor leaves it empty and borrows the caller's editor, which must outlive
// the window.
EditorWindow::EditorWindow(Plugin& plugin) : vstEditor(std::make_unique<VstEditor>(plugin)), editor(*vstEditor)
{
    ERect* rect = nullptr;
    // Without a rectangle the size stays 0 x 0 and createWindow makes no window.
    if (plugin.dispatch(effEditGetRect, 0, 0, &rect) && rect)
    {
        editorWidth = rect->right - rect->left;
        editorHeight = rect->bottom - rect->top;
    }
    createWindow();
}

EditorWindow::EditorWindow(EmbeddedEditor& editor, int width, int height)
    : editor(editor), editorWidth(width), editorHeight(height)
{
    createWindow();
}

void EditorWindow::createWindow()
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name || editorWidth <= 0 || editorHeight <= 0)
        return;
    // A server busy with connections coming and going (an editor opens one per open) may turn
    // a connection away for a moment.
    for (int attempt = 0; attempt < 50 && !display; ++attempt)
        if (!(display = XOpenDisplay(nullptr)))
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
    // Reached after 50 refusals, with about 150 ms of sleep between them.
    if (!display)
        return;
    int event = 0, error = 0, major = 0, minor = 0;
    // The connection stays open with window at 0; the destructor still closes it.
    if (!XTestQueryExtension(display, &event, &error, &major, &minor))
        return;
    const int screen = DefaultScreen(display);
    window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(editorWidth),
                                 static_cast<unsigned>(editorHeight), 0, BlackPixel(display, screen),
                                 BlackPixel(display, screen));
    // Selected before mapping: otherwise the MapNotify could be missed and the loop below would
    // wait forever.
    XSelectInput(display, window, StructureNotifyMask);
    XMapRaised(display, window);
    XEvent mapped;
    do
        XWindowEvent(display, window, StructureNotifyMask, &mapped);
    while (mapped.type != MapNotify);
    XSync(display, False);
}

EditorWindow::~EditorWindow()
{
    // The editor goes first, since destroying this window would destroy the editor's child window
    // under it.
    if (editorOpen)
        close();
    if (!display)
        return;
    if (window)
        XDestroyWindow(display, window);
    XCloseDisplay(display);
}

VstIntPtr EditorWindow::open()
{
    const VstIntPtr answer = editor.open(parent());
    // A refused second open does not clear the flag, so an editor already open is still closed by
    // the destructor.
    editorOpen = editorOpen || answer != 0;
    return answer;
}

void EditorWindow::close()
{
    editor.close();
    editorOpen = false;
}

void EditorWindow::idle()
{
    if (display)
        sync();
    editor.idle();
}

void EditorWindow::moveTo(int x, int y)
{
    int rootX = 0, rootY = 0;
    Window child = 0;
    // XTest takes root coordinates, and a window manager may have moved the window. With the
    // window at (10, 30), the point (5, 5) is sent as (15, 35).
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    idle();
}

void EditorWindow::press(bool handled)
{
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    // Without the idle the event may wait in Xlib's output buffer until a later call flushes it.
    if (handled)
        idle();
}

void EditorWindow::release(bool handled)
{
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    if (handled)
        idle();
}

// The server handles requests in order, so after a round trip it has handled the XTest events
// sent before, and written what they caused for the editor's connection into that connection's
// output. That output leaves in the same flush as the reply; a second request is read only after
// the flush, so once its reply is here the editor's events are in the editor's connection.
void EditorWindow::sync()
{
    XSync(display, False);
    XSync(display, False);
}

void EditorWindow::click(int x, int y)
{
    moveTo(x, y);
    press();
    release();
}

void EditorWindow::holdControl(bool down)
{
    // XTest takes keycodes, which depend on the server's keyboard map, so the keysym is looked up
    // on each call.
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Control_L), down ? True : False, CurrentTime);
    idle();
}

Picture EditorWindow::capture() const
{
    XSync(display, False);
    return pictureOf(XGetImage(display, window, 0, 0, static_cast<unsigned>(editorWidth),
                               static_cast<unsigned>(editorHeight), AllPlanes, ZPixmap),
                     editorWidth, editorHeight);
}

Picture captureRoot(_XDisplay* display, int left, int top, int width, int height)
{
    return pictureOf(XGetImage(display, DefaultRootWindow(display), left, top, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), AllPlanes, ZPixmap),
                     width, height);
}

Picture EditorWindow::captureScreen(int left, int top, int captureWidth, int captureHeight) const
{
    XSync(display, False);
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), left, top, &rootX, &rootY, &child);
    return captureRoot(display, rootX, rootY, captureWidth, captureHeight);
}

unsigned EditorWindow::childWindows() const
{
    Window root = 0, parentOfWindow = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Lists direct children only; windows nested inside the editor's own are not counted. The list
    // is Xlib's memory and goes back through XFree.
    XQueryTree(display, window, &root, &parentOfWindow, &children, &count);
    if (children)
        XFree(children);
    return count;
}

std::pair<int, int> EditorWindow::editorSize() const
{
    Window root = 0, parentOfWindow = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::pair<int, int> size{0, 0};
    XQueryTree(display, window, &root, &parentOfWindow, &children, &count);
    XWindowAttributes attributes;
    // XQueryTree lists children from the bottom of the stack up, so with several children the
    // lowest one is measured.
    if (count > 0 && XGetWindowAttributes(display, children[0], &attributes))
        size = {attributes.width, attributes.height};
    if (children)
        XFree(children);
    return size;
}
} // namespace host
