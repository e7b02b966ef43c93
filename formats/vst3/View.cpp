#include "View.h"

#include "AEffGUIEditor.h"
#include "CFrame.h"
#include "Controller.h"
#include "PanelScale.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace vst3
{
namespace
{
// As often as VST 2 hosts send their idle calls.
constexpr unsigned kIdleMilliseconds = 40;
#if defined(_WIN32)
constexpr const char* kPlatformType = kPlatformTypeHWND;

void CALLBACK idleEditor(HWND, UINT, UINT_PTR editor, DWORD) { reinterpret_cast<AEffGUIEditor*>(editor)->idle(); }
#else
constexpr const char* kPlatformType = kPlatformTypeX11EmbedWindowID;
#endif
} // namespace

View::View(Controller& controller) : controller(controller), editor(*controller.panel()) { controller.addRef(); }

View::~View()
{
    if (isAttached)
        removed();
    controller.release();
}

tresult View::isPlatformTypeSupported(FIDString type)
{
    return type && std::strcmp(type, kPlatformType) == 0 ? kResultTrue : kResultFalse;
}

tresult View::attached(void* parent, FIDString type)
{
    if (!parent || isPlatformTypeSupported(type) != kResultTrue)
        return kInvalidArgument;
    if (isAttached)
        return kResultFalse;
    if (!editor.open(parent))
        return kResultFalse;
    if (!watch())
    {
        editor.close();
        return kResultFalse;
    }
    isAttached = true;
    controller.viewChanged(this);
    return kResultOk;
}

tresult View::removed()
{
    if (!isAttached)
        return kResultFalse;
    unwatch();
    editor.close();
    isAttached = false;
    controller.viewChanged(nullptr);
    return kResultOk;
}

tresult View::onWheel(float distance) { return isAttached && editor.onWheel(distance) ? kResultTrue : kResultFalse; }

// Keys stay the host's: the panels take none.
tresult View::onKeyDown(char16, int16, int16) { return kResultFalse; }
tresult View::onKeyUp(char16, int16, int16) { return kResultFalse; }

tresult View::getSize(ViewRect* size)
{
    if (!size)
        return kInvalidArgument;
    *size = panelSize();
    return kResultOk;
}

// The panel has one size at each scale: any other is not taken.
tresult View::onSize(ViewRect* newSize)
{
    if (!newSize)
        return kInvalidArgument;
    const ViewRect size = panelSize();
    const bool same = newSize->right - newSize->left == size.right && newSize->bottom - newSize->top == size.bottom;
    return same ? kResultTrue : kResultFalse;
}

tresult View::onFocus(TBool) { return kResultOk; }

tresult View::setFrame(IPlugFrame* frame)
{
    plugFrame = frame;
    return kResultOk;
}

tresult View::canResize() { return kResultFalse; }

tresult View::checkSizeConstraint(ViewRect* rect)
{
    if (!rect)
        return kInvalidArgument;
    const ViewRect size = panelSize();
    rect->right = rect->left + size.right;
    rect->bottom = rect->top + size.bottom;
    return kResultTrue;
}

// The editor takes the factor as a VST 2 host's, by the editors' one rule; an open panel shown at
// another scale asks the host for the new size (resizeTo) and is rebuilt, on an X connection of
// its own.
tresult View::setContentScaleFactor(float factor)
{
    const double scale = panelScaleOf(factor);
    if (scale == 0.0)
        return kResultFalse;
    askedScale = scale;
    if (!editor.setScaleFactor(factor))
        return kResultFalse;
    if (isAttached)
    {
        unwatch();
        watch();
    }
    return kResultOk;
}

// The editor asks with its VST 2 rectangle, which adds a margin for VST 2 hosts; the view's size
// is the panel's own at the scale the host has just given.
bool View::resizeTo(int, int)
{
    ViewRect size = panelSizeAt(askedScale);
    return plugFrame && plugFrame->resizeView(this, &size) == kResultOk;
}

ViewRect View::panelSize() const { return panelSizeAt(editor.getScale()); }

ViewRect View::panelSizeAt(double scale) const
{
    const PanelDescription& panel = controller.panelDescription();
    const CRect size = toDevice(CRect(0, 0, panel.width, panel.height), scale);
    return {0, 0, size.getWidth(), size.getHeight()};
}

#if defined(_WIN32)
// Windows hosts send no idle calls: a timer of the panel's own window brings them, through the
// host's message loop on its interface thread. The timer's ID is the editor it idles.
bool View::watch()
{
    auto* window = static_cast<HWND>(editor.getFrame() ? editor.getFrame()->getSystemWindow() : nullptr);
    if (!window)
        return false;
    timerWindow = window;
    return SetTimer(window, reinterpret_cast<UINT_PTR>(&editor), kIdleMilliseconds, idleEditor) != 0;
}

void View::unwatch()
{
    if (timerWindow)
        KillTimer(static_cast<HWND>(timerWindow), reinterpret_cast<UINT_PTR>(&editor));
    timerWindow = nullptr;
}
#else
bool View::watch()
{
    if (!runLoop &&
        (!plugFrame || plugFrame->queryInterface(IRunLoop::iid.bytes, reinterpret_cast<void**>(&runLoop)) != kResultOk))
    {
        runLoop = nullptr;
        return false;
    }
    watched = editor.getFrame() ? editor.getFrame()->getEventSource() : -1;
    if (watched >= 0)
        runLoop->registerEventHandler(this, watched);
    runLoop->registerTimer(this, kIdleMilliseconds);
    return true;
}

void View::unwatch()
{
    if (!runLoop)
        return;
    if (watched >= 0)
        runLoop->unregisterEventHandler(this);
    runLoop->unregisterTimer(this);
    watched = -1;
    runLoop->release();
    runLoop = nullptr;
}

void View::onFDIsSet(FileDescriptor) { editor.idle(); }
void View::onTimer() { editor.idle(); }
#endif
} // namespace vst3
