/*
 * Plays the host for a plug-in's editor view. ViewHost creates the view, hands it the frame and an
 * optional scale, and attaches it to an X11 parent window. The view registers its descriptors and
 * timers with PlugFrame, which only stores them; they are called when idle() makes a pass of
 * run(). One frame serves every view opened, so its records outlast close().
 */
#include "ViewHost.h"

#include <poll.h>

#include <algorithm>

namespace vst3host
{
void PlugFrame::run()
{
    // Copies: a handler may unregister itself or another while it runs.
    const auto ready = handlers;
    for (const auto& [handler, fd] : ready)
    {
        // A zero timeout keeps the pass from waiting on a quiet descriptor.
        pollfd watched{fd, POLLIN, 0};
        if (poll(&watched, 1, 0) > 0)
            handler->onFDIsSet(fd);
    }
    // Copied only now, so timers the descriptor handlers added or removed already count in this
    // pass.
    const auto due = timers;
    for (ITimerHandler* timer : due)
        timer->onTimer();
}

tresult PlugFrame::resizeView(IPlugView*, ViewRect* newSize)
{
    if (!newSize)
        return kInvalidArgument;
    resizes.push_back(*newSize);
    return resizeAnswer;
}

tresult PlugFrame::registerEventHandler(IEventHandler* handler, FileDescriptor fd)
{
    if (!handler)
        return kInvalidArgument;
    handlers.push_back({handler, fd});
    handlersEverRegistered.push_back(handler);
    return kResultOk;
}

tresult PlugFrame::unregisterEventHandler(IEventHandler* handler)
{
    const auto before = handlers.size();
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(), [&](const auto& h) { return h.first == handler; }),
                   handlers.end());
    return handlers.size() < before ? kResultOk : kInvalidArgument;
}

// The interval is not kept: each pass calls every timer, so the caller's idle() rate sets the
// pace.
tresult PlugFrame::registerTimer(ITimerHandler* handler, TimerInterval)
{
    if (!handler)
        return kInvalidArgument;
    timers.push_back(handler);
    return kResultOk;
}

tresult PlugFrame::unregisterTimer(ITimerHandler* handler)
{
    const auto before = timers.size();
    timers.erase(std::remove(timers.begin(), timers.end(), handler), timers.end());
    return timers.size() < before ? kResultOk : kInvalidArgument;
}

VstIntPtr ViewHost::open(void* parent)
{
    close();
    plugView.reset(plugin.controllerPart()->createView("editor"));
    if (!plugView)
        return 0;
    plugView->setFrame(plugFrame.get());
    if (factor != 0.0f)
        if (auto scale = query<IPlugViewContentScaleSupport>(plugView.get()))
            scale->setContentScaleFactor(factor);
    if (plugView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue)
        return 0;
    attachResult = plugView->attached(parent, kPlatformTypeX11EmbedWindowID);
    return attachResult == kResultOk ? 1 : 0;
}

void ViewHost::close()
{
    if (!plugView)
        return;
    // Only a view that was really attached gets removed(); one refused in open() still has
    // kResultFalse here.
    if (attachResult == kResultOk)
        plugView->removed();
    attachResult = kResultFalse;
    plugView->setFrame(nullptr);
    plugView.reset();
}

void ViewHost::idle() { plugFrame->run(); }
} // namespace vst3host
