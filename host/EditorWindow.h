// A host's editor window on X11: a top-level window of the size the plug-in asks for, in which
// the plug-in opens its editor as a child. Pointer and keys go through XTest, so the editor
// gets real server events. Tests and the screenshot program use it.
#pragma once

#include "Host.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct _XDisplay;

namespace host
{
// Pixels read back from the screen, rows top first, each 0xffRRGGBB (the kit's bitmap format).
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    Picture crop(int left, int top, int cropWidth, int cropHeight) const;
    bool savePng(const std::string& path) const;
};

// What the screen of display shows in a rectangle of the root window's coordinates, a window
// manager's frames included.
Picture captureRoot(_XDisplay* display, int left, int top, int width, int height);

// What the window embeds: an editor that opens in a parent window, idles and closes. A VST 2
// plug-in's editor is one; another format's UI can be too.
class EmbeddedEditor
{
public:
    virtual ~EmbeddedEditor() = default;
    // Nonzero when the editor opened in parent.
    virtual VstIntPtr open(void* parent) = 0;
    virtual void close() = 0;
    virtual void idle() = 0;
};

class EditorWindow
{
public:
    // Connects to the display of DISPLAY and makes a mapped window of the editor's size at the
    // top-left of the screen; isAvailable() is false without a display or XTest.
    explicit EditorWindow(Plugin& plugin);
    // The same for an editor of another format, of the size given.
    EditorWindow(EmbeddedEditor& editor, int width, int height);
    // Closes the editor if open, then the window and the connection.
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    bool isAvailable() const { return window != 0; }
    // The editor rectangle reported through effEditGetRect.
    int width() const { return editorWidth; }
    int height() const { return editorHeight; }
    // The X window id, as effEditOpen receives it.
    void* parent() const { return reinterpret_cast<void*>(window); }

    VstIntPtr open();
    void close();
    // Waits for the server (sync), then one effEditIdle, in which the editor handles every
    // event sent to it so far.
    void idle();
    // idle until done() holds, for at most 400 calls.
    template <class Condition> bool idleUntil(Condition done)
    {
        for (int i = 0; i < 400; ++i)
        {
            idle();
            if (done())
                return true;
        }
        return false;
    }
    // The server has handled everything sent so far, and the events that caused for the
    // editor's own connection have reached it.
    void sync();

    // Pointer in window coordinates; the left button; the Control key. Each is followed by an
    // idle, so the editor has handled it on return, unless handled is false.
    void moveTo(int x, int y);
    void press(bool handled = true);
    void release(bool handled = true);
    void click(int x, int y);
    void holdControl(bool down);

    // What the window shows (the editor and the host's margin).
    Picture capture() const;
    // What the screen shows in a rectangle given in window coordinates (it may reach past the
    // window: an open preset list is a window of its own).
    Picture captureScreen(int left, int top, int captureWidth, int captureHeight) const;
    // Child windows of the host's window: the editor's, while open.
    unsigned childWindows() const;
    // Width and height of the editor's window (0 x 0 while none is open).
    std::pair<int, int> editorSize() const;

private:
    void createWindow();

    std::unique_ptr<EmbeddedEditor> vstEditor;
    EmbeddedEditor& editor;
    _XDisplay* display = nullptr;
    unsigned long window = 0;
    int editorWidth = 0;
    int editorHeight = 0;
    bool editorOpen = false;
};
} // namespace host
