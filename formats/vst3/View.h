// The plug-in view: the controller's panel in the host's window (an X11 window ID on Linux, an
// HWND on Windows) at the host's content scale. On Linux the panel lives on the host's run loop:
// the X connection's events and a timer both idle it there, on the host's interface thread, so
// the plug-in needs no thread of its own.
#pragma once

#include "Vst3Object.h"

class AEffGUIEditor;

namespace vst3
{
class Controller;

class View : public Object<IPlugView, IPlugViewContentScaleSupport
#if !defined(_WIN32)
                           ,
                           IEventHandler, ITimerHandler
#endif
                           >
{
public:
    // Holds a reference to controller, whose panel it shows.
    explicit View(Controller& controller);
    ~View() override;

    tresult VST3_METHOD isPlatformTypeSupported(FIDString type) override;
    tresult VST3_METHOD attached(void* parent, FIDString type) override;
    tresult VST3_METHOD removed() override;
    tresult VST3_METHOD onWheel(float distance) override;
    tresult VST3_METHOD onKeyDown(char16 key, int16 keyCode, int16 modifiers) override;
    tresult VST3_METHOD onKeyUp(char16 key, int16 keyCode, int16 modifiers) override;
    tresult VST3_METHOD getSize(ViewRect* size) override;
    tresult VST3_METHOD onSize(ViewRect* newSize) override;
    tresult VST3_METHOD onFocus(TBool state) override;
    tresult VST3_METHOD setFrame(IPlugFrame* frame) override;
    tresult VST3_METHOD canResize() override;
    tresult VST3_METHOD checkSizeConstraint(ViewRect* rect) override;

    tresult VST3_METHOD setContentScaleFactor(float factor) override;

#if !defined(_WIN32)
    void VST3_METHOD onFDIsSet(FileDescriptor fd) override;
    void VST3_METHOD onTimer() override;
#endif

    // The panel asks for a window of width x height device pixels at another scale; true when the
    // host's window now has the panel's size at that scale.
    bool resizeTo(int width, int height);

private:
    ViewRect panelSize() const;
    ViewRect panelSizeAt(double scale) const;
    // Linux: the run loop watches the open panel's X connection and times its idle calls; false
    // when the host's frame has no run loop. Windows: a timer of the panel's window does.
    bool watch();
    void unwatch();

    Controller& controller;
    AEffGUIEditor& editor;
    IPlugFrame* plugFrame = nullptr;
    // The scale of the factor the host gave last, which a resize it is asked for must have.
    double askedScale = 1.0;
    bool isAttached = false;
#if defined(_WIN32)
    void* timerWindow = nullptr;
#else
    IRunLoop* runLoop = nullptr;
    FileDescriptor watched = -1;
#endif
};
} // namespace vst3
