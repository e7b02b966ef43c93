// A Windows host for the VST 3 views, run under Wine with a real display:
//   vst3_view_check <karvo-distortion.vst3> <karvo-chorus.vst3>
// For each bundle it creates the controller's view, attaches it to a top-level window of its
// own as an HWND and runs only the window messages of this thread, as a Windows host's loop
// does (VST 3 hosts send no idle calls): the panel must open as a child window of the panel's
// size and follow a value the host sets, by the view's own timer. Opening and closing run 50
// times and leave no child window behind.
#include "ChorusDescription.h"
#include "DistortionDescription.h"
#include "Vst3Host.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace vst3host;

int failures = 0;

void check(bool condition, const std::string& what)
{
    if (!condition)
    {
        std::printf("FAILED: %s\n", what.c_str());
        ++failures;
    }
}

// Handles this thread's messages until done() holds, for at most the milliseconds given.
template <class Done> bool pumpUntil(Done done, DWORD deadline = 10000)
{
    const DWORD start = GetTickCount();
    while (!done())
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (GetTickCount() - start > deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

HWND childOf(HWND parent) { return FindWindowExA(parent, nullptr, nullptr, nullptr); }

// What the window shows, read back from its device context.
std::vector<std::uint32_t> pixelsOf(HWND window)
{
    RECT area;
    GetClientRect(window, &area);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), area.right, -area.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, area.right, area.bottom, screen, 0, 0, SRCCOPY);
    const auto* first = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> pixels(first, first + static_cast<std::size_t>(area.right) * area.bottom);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return pixels;
}

void checkView(const std::string& bundle, const EffectDescription& description)
{
    Module module(bundle);
    Plugin plugin(module);
    check(plugin.isOpen(), bundle + ": " + module.error());
    if (!plugin.isOpen())
        return;
    const PanelDescription& panel = description.panel;
    HWND host = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, panel.width + 40,
                                panel.height + 60, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    for (int round = 0; round < 50; ++round)
    {
        Ref<IPlugView> view(plugin.controllerPart()->createView("editor"));
        check(view && view->isPlatformTypeSupported(kPlatformTypeHWND) == kResultTrue, "an HWND view");
        if (!view)
            break;
        check(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) == kResultFalse, "no X11 view");
        check(view->attached(host, kPlatformTypeHWND) == kResultOk, "attached to the host's window");
        ViewRect size{};
        view->getSize(&size);
        check(size.right == panel.width && size.bottom == panel.height, "the panel's size");
        HWND shown = childOf(host);
        check(shown != nullptr, "the panel's window in the host's");
        if (round == 0 && shown)
        {
            RECT area;
            GetClientRect(shown, &area);
            check(area.right == panel.width && area.bottom == panel.height, "a window of the panel's size");
            // A host's change shows without any call but the messages: the view's timer idles it.
            pumpUntil([] { return false; }, 500);
            const std::vector<std::uint32_t> before = pixelsOf(shown);
            const bool low = plugin.controllerPart()->getParamNormalized(0) < 0.5;
            plugin.controllerPart()->setParamNormalized(0, low ? 0.95 : 0.05);
            check(pumpUntil([&] { return pixelsOf(shown) != before; }), "the knob follows the host");
        }
        check(view->removed() == kResultOk, "removed");
        pumpUntil([&] { return childOf(host) == nullptr; });
        check(childOf(host) == nullptr, "no child window once removed");
    }
    DestroyWindow(host);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::printf("usage: vst3_view_check <karvo-distortion.vst3> <karvo-chorus.vst3>\n");
        return 2;
    }
    checkView(argv[1], kDistortionDescription);
    checkView(argv[2], kChorusDescription);
    std::printf(failures ? "%d checks failed\n" : "all checks passed\n", failures);
    return failures ? 1 : 0;
}
