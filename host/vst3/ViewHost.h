// A VST 3 host's side of a plug-in view on Linux: the controller's view created, given the host's
// plug frame and content scale, and attached to the parent window; the frame's run loop, which
// the view registers its X connection and its timer with, is run by idle() on the caller's
// thread, as a host's interface thread runs its loop. It embeds in a host::EditorWindow as an
// editor of another format does.
#pragma once

#include "EditorWindow.h"
#include "Vst3Host.h"

#include <vector>

namespace vst3host
{
// The host's plug frame with its run loop: what the view registered and the sizes it asked for.
class PlugFrame : public Object<IPlugFrame, IRunLoop>
{
public:
    static PlugFrame* make() { return new PlugFrame; }

    std::vector<std::pair<IEventHandler*, FileDescriptor>> handlers;
    std::vector<IEventHandler*> handlersEverRegistered;
    std::vector<ITimerHandler*> timers;
    std::vector<ViewRect> resizes;
    // What resizeView answers.
    tresult resizeAnswer = kResultOk;

    // Each registered descriptor that has something to read, then each timer.
    void run();

    tresult VST3_METHOD resizeView(IPlugView* view, ViewRect* newSize) override;
    tresult VST3_METHOD registerEventHandler(IEventHandler* handler, FileDescriptor fd) override;
    tresult VST3_METHOD unregisterEventHandler(IEventHandler* handler) override;
    tresult VST3_METHOD registerTimer(ITimerHandler* handler, TimerInterval milliseconds) override;
    tresult VST3_METHOD unregisterTimer(ITimerHandler* handler) override;

private:
    PlugFrame() = default;
};

class ViewHost : public host::EmbeddedEditor
{
public:
    // factor: the content scale given before attaching, or 0 for none.
    ViewHost(Plugin& plugin, float factor = 0.0f) : plugin(plugin), factor(factor) {}
    ~ViewHost() override { close(); }

    VstIntPtr open(void* parent) override;
    void close() override;
    void idle() override;

    IPlugView* view() const { return plugView.get(); }
    PlugFrame& frame() const { return *plugFrame; }
    // What attached answered the last time.
    tresult attachResult = kResultFalse;

private:
    Plugin& plugin;
    float factor;
    Ref<PlugFrame> plugFrame{PlugFrame::make()};
    Ref<IPlugView> plugView;
};
} // namespace vst3host
