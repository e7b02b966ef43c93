// A Windows host for the plug-ins' editors, run under Wine with a real display:
//   editor_host <distortion.dll> <chorus.dll> <folder for screenshots> [<scale>]
// For each plug-in it opens the editor as a child of a top-level window of its own, checks the
// size asked for, clicks the on/off button and the preset selector with window messages, checks
// what reached the host and the effect, and compares the window's pixels with the artwork. Each
// capture is saved as a PNG file for the record. Loading, opening and closing run twice, the
// second time after the library was unloaded, and the host's window goes before the editor once.
// The host is aware of the screen's density, as current hosts are; scale 2 says the screen has
// twice the normal density (192 dots per inch set in the prefix), so every panel must be twice
// its size, drawn from the 2x artwork; scale 1.5 says 144 dots per inch (150 %), and the panel
// must be drawn from the 2x artwork reduced as the kit reduces it.
#include "CBitmap.h"
#include "COptionMenu.h"
#include "ChorusDescription.h"
#include "DistortionDescription.h"
#include "GoldenValues.h"
#include "Host.h"
#include "PanelScale.h"
#include "PngWriter.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using namespace testing_support;

// The panel the window must show, as the plug-in's description has it (places in panel pixels);
// its bitmaps are the plug-in's files, every set, embedded in this program under their ids raised
// by idOffset (see CMakeLists.txt) and decoded by the kit.
struct Panel
{
    const EffectDescription& plugin;
    long idOffset;
};

const Panel kPanels[] = {{kDistortionDescription, 10000}, {kChorusDescription, 20000}};

const PanelControl& controlOf(const PanelDescription& panel, ControlKind kind)
{
    if (const PanelControl* control = panel.first(kind))
        return *control;
    std::printf("FAILED: a panel without a control it is tested for\n");
    std::exit(1);
}

RECT rectOf(const PanelControl& control) { return {control.left, control.top, control.right(), control.bottom()}; }

// Device pixels per panel pixel.
double scale = 1.0;
int onScreen(int panelPixels) { return scaledLength(panelPixels, scale); }
RECT onScreen(const RECT& area)
{
    return {onScreen(area.left), onScreen(area.top), onScreen(area.right), onScreen(area.bottom)};
}

// A bitmap of the panel embedded in this program, as the panel shows it at the scale.
CBitmap* shownBitmap(int id, const StripPlace& place)
{
    return scale == std::floor(scale) ? new CBitmap(id, static_cast<int>(scale)) : new CBitmap(id, scale, place);
}
// The panel's window class, which the kit registers with the plug-in's module handle.
constexpr const char* kPanelClass = "KarvoPanelWindow";

int failures = 0;

void check(bool condition, const std::string& what)
{
    if (!condition)
    {
        std::printf("FAILED: %s\n", what.c_str());
        ++failures;
    }
}

// How long the window may take to show what a step expects: generous, for Wine on a busy machine.
constexpr DWORD kDeadlineMs = 10000;
// The longest wait for a message between two idle calls, about a host's idle timer.
constexpr DWORD kIdleIntervalMs = 20;

// Handles the messages of this thread and gives the editor idle calls, as a host's loop does,
// until done() holds or the deadline has passed; returns done().
template <class Done> bool pumpUntil(host::Plugin& plugin, Done done)
{
    const DWORD start = GetTickCount();
    for (;;)
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        plugin.dispatch(effEditIdle);
        if (done())
            return true;
        if (GetTickCount() - start > kDeadlineMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kIdleIntervalMs, QS_ALLINPUT);
    }
}

struct Capture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] & 0xffffffu; }
};

// What the window shows on screen, read back from its device context.
Capture capture(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    Capture shot;
    shot.width = client.right;
    shot.height = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = shot.width;
    info.bmiHeader.biHeight = -shot.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap)
    {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, shot.width, shot.height, screen, 0, 0, SRCCOPY);
        GdiFlush();
        const auto* first = static_cast<const std::uint32_t*>(bits);
        shot.pixels.assign(first, first + static_cast<std::size_t>(shot.width) * shot.height);
        SelectObject(memory, previous);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return shot;
}

void save(const Capture& shot, const std::string& path)
{
    const bool saved = !shot.pixels.empty() && writePng(path.c_str(), shot.width, shot.height, [&shot](int y) {
        return shot.pixels.data() + static_cast<std::size_t>(y) * shot.width;
    });
    check(saved, "saving " + path);
    if (saved)
        std::printf("  screenshot %s\n", path.c_str());
}

// Pixels of area in shot that differ from the bitmap's pixels starting at source, all in pixels.
int differences(const Capture& shot, const RECT& area, const CBitmap& bitmap, POINT source)
{
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
        {
            const std::uint32_t expected =
                bitmap.getPixels()[static_cast<std::size_t>(y - area.top + source.y) * bitmap.getPixelWidth() +
                                   (x - area.left + source.x)] &
                0xffffffu;
            if (x >= shot.width || y >= shot.height || shot.at(x, y) != expected)
                ++count;
        }
    return count;
}

// At (x, y) in panel pixels.
void click(HWND window, int x, int y)
{
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(onScreen(x), onScreen(y)));
    PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(onScreen(x), onScreen(y)));
}

HWND makeHostWindow(int width, int height)
{
    RECT frame{0, 0, width, height};
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    AdjustWindowRect(&frame, style, FALSE);
    HWND window = CreateWindowExA(0, "KarvoTestHost", "editor host", style, 0, 0, frame.right - frame.left,
                                  frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    return window;
}

struct ListSearch
{
    HWND panel;
    HWND found;
};

BOOL CALLBACK considerWindow(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<ListSearch*>(data);
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    if (window != search->panel && std::string(name) == kPanelClass && IsWindowVisible(window))
    {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The pop-up list of the panel's selector, if open: a top-level window of the panel's class.
HWND findList(HWND panel)
{
    ListSearch search{panel, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), considerWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void testPanel(const Panel& tested, const std::string& dll, const std::string& folder, int round)
{
    const PanelDescription& panel = tested.plugin.panel;
    const std::string name = tested.plugin.productName;
    const PanelControl& onOffButton = controlOf(panel, ControlKind::onOffButton);
    const auto onOffIndex = static_cast<VstInt32>(onOffButton.tag);
    const RECT onOffRect = rectOf(onOffButton);
    const RECT selector = rectOf(controlOf(panel, ControlKind::presetSelector));
    const int width = panel.width + kEditorMarginRight;
    const int height = panel.height + kEditorMarginBelow;
    const std::string label = name + " (round " + std::to_string(round) + ")";
    std::printf("%s\n", label.c_str());
    HMODULE module = nullptr;
    {
        host::PluginLibrary library(dll);
        check(library.isLoaded(), label + ": loading " + dll);
        if (!library.isLoaded())
            return;
        module = GetModuleHandleA(dll.c_str());
        host::Host host;
        host::Plugin plugin(library, host);
        check(plugin.isOpen(), label + ": creating an instance");
        if (!plugin.isOpen())
            return;

        ERect* rect = nullptr;
        plugin.dispatch(effEditGetRect, 0, 0, &rect);
        check(rect && rect->right - rect->left == onScreen(width) && rect->bottom - rect->top == onScreen(height),
              label + ": effEditGetRect");
        HWND top = makeHostWindow(onScreen(width), onScreen(height));
        check(plugin.dispatch(effEditOpen, 0, 0, top) == 1, label + ": effEditOpen");
        HWND child = GetWindow(top, GW_CHILD);
        check(child != nullptr &&
                  (GetWindowLongA(child, GWL_STYLE) & (WS_CHILD | WS_VISIBLE)) == (WS_CHILD | WS_VISIBLE),
              label + ": the panel is a visible child window");
        RECT childArea{};
        GetClientRect(child, &childArea);
        check(childArea.right == onScreen(panel.width) && childArea.bottom == onScreen(panel.height),
              label + ": the panel is " + std::to_string(scale) + " times its size");
        if (!child)
        {
            plugin.dispatch(effEditClose);
            DestroyWindow(top);
            return;
        }

        const SharedBitmap backgroundBitmap(
            shownBitmap(panel.backgroundId + tested.idOffset, {0, 0, panel.width, panel.height, 1}));
        const SharedBitmap onOffBitmap(
            shownBitmap(onOffButton.bitmapId + tested.idOffset, {onOffButton.left, onOffButton.top, onOffButton.width,
                                                                 onOffButton.frameHeight, onOffButton.bitmapFrames}));
        const CBitmap& background = *backgroundBitmap.get();
        const CBitmap& onOff = *onOffBitmap.get();
        const bool artwork =
            background.isLoaded() && onOff.isLoaded() && background.getScale() == scale && onOff.getScale() == scale;
        check(artwork, label + ": artwork");
        if (!artwork)
        {
            plugin.dispatch(effEditClose);
            DestroyWindow(top);
            return;
        }
        // The rows of the background above and below every control.
        int coveredTop = panel.height, coveredBottom = 0;
        for (const PanelControl& control : panel)
        {
            coveredTop = std::min(coveredTop, control.top);
            coveredBottom = std::max(coveredBottom, control.bottom());
        }
        const RECT strips[] = {onScreen({0, 0, panel.width, coveredTop}),
                               onScreen({0, coveredBottom + 1, panel.width, panel.height})};
        const auto showsBackground = [&](const Capture& shot, const RECT& strip) {
            return differences(shot, strip, background, {strip.left, strip.top}) == 0;
        };
        const auto showsOnOff = [&](const Capture& shot, float value) {
            const CPoint frame = onOff.pixelOf({0, value != 0.0f ? onOffButton.frameHeight : 0});
            return differences(shot, onScreen(onOffRect), onOff, {frame.x, frame.y}) == 0;
        };
        // Each wait ends as soon as the window shows what the step expects; the checks after it
        // say what it did not.
        pumpUntil(plugin, [&] {
            const Capture shot = capture(top);
            return showsBackground(shot, strips[0]) && showsBackground(shot, strips[1]);
        });

        // The on/off button: the host sees the automation, the button its new state.
        const float before = plugin.getParameter(onOffIndex);
        host.clearCalls();
        click(child, (onOffRect.left + onOffRect.right) / 2, (onOffRect.top + onOffRect.bottom) / 2);
        pumpUntil(plugin, [&] {
            const float now = plugin.getParameter(onOffIndex);
            return now != before && showsOnOff(capture(top), now);
        });
        bool automated = false;
        for (const host::Host::Call& call : host.calls(audioMasterAutomate))
            automated = automated || call.index == onOffIndex;
        check(automated, label + ": audioMasterAutomate for the on/off parameter");
        const float after = plugin.getParameter(onOffIndex);
        check(after != before, label + ": the click toggled on/off");

        const Capture shot = capture(top);
        if (round == 0)
            save(shot, folder + "\\" + name + "_editor.png");
        if (!shot.pixels.empty())
        {
            for (const RECT& strip : strips)
                check(showsBackground(shot, strip), label + ": background at rows " + std::to_string(strip.top) +
                                                        " to " + std::to_string(strip.bottom));
            check(showsOnOff(shot, after), label + ": the on/off button shows its new state");
            // Text on the selector: the field differs from the bare background there.
            const RECT field = onScreen(selector);
            check(differences(shot, field, background, {field.left, field.top}) > 0,
                  label + ": the selector shows its entry");
        }

        // The preset list: opens as a pop-up of its own, choosing an entry selects the program.
        const auto showsListBackground = [](const Capture& listShot) {
            return !listShot.pixels.empty() && listShot.at(listShot.width - 2, 1) == kListBackground;
        };
        click(child, selector.left + 20, (selector.top + selector.bottom) / 2);
        pumpUntil(plugin, [&] {
            const HWND shown = findList(child);
            return shown && showsListBackground(capture(shown));
        });
        HWND list = findList(child);
        check(list != nullptr && !(GetWindowLongA(list, GWL_STYLE) & WS_CHILD), label + ": the list opens as a pop-up");
        if (list)
        {
            const Capture listShot = capture(list);
            check(showsListBackground(listShot), label + ": the list is drawn with the scheme's background");
            if (round == 0)
                save(listShot, folder + "\\" + name + "_list.png");
            click(list, 30, 2 * COptionMenuList::kEntryHeight + COptionMenuList::kEntryHeight / 2);
            pumpUntil(plugin, [&] { return plugin.program() == 2 && findList(child) == nullptr; });
            check(plugin.program() == 2, label + ": choosing the third entry selects program 2");
            check(findList(child) == nullptr, label + ": the list closes after a choice");
        }

        if (round == 0)
        {
            plugin.dispatch(effEditClose);
            pumpUntil(plugin, [&] { return !IsWindow(child); });
            check(!IsWindow(child), label + ": effEditClose destroys the panel");
            DestroyWindow(top);
        }
        else
        {
            // Hosts may destroy their window first; closing afterwards must still be safe.
            DestroyWindow(top);
            pumpUntil(plugin, [&] { return !IsWindow(child); });
            plugin.dispatch(effEditClose);
        }
        WNDCLASSEXA found{};
        found.cbSize = sizeof(found);
        check(!GetClassInfoExA(module, kPanelClass, &found), label + ": the panel's class is unregistered");
        plugin.close();
    }
    check(GetModuleHandleA(dll.c_str()) == nullptr, label + ": the library was unloaded");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5)
    {
        std::fprintf(stderr, "usage: %s <distortion.dll> <chorus.dll> <screenshot folder> [<scale>]\n", argv[0]);
        return 2;
    }
    scale = argc == 5 ? std::atof(argv[4]) : 1.0;
    SetProcessDPIAware();
    WNDCLASSEXA hostClass{};
    hostClass.cbSize = sizeof(hostClass);
    hostClass.lpfnWndProc = DefWindowProcA;
    hostClass.hInstance = GetModuleHandleA(nullptr);
    hostClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    hostClass.lpszClassName = "KarvoTestHost";
    RegisterClassExA(&hostClass);
    const std::string dlls[] = {argv[1], argv[2]};
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 2; ++i)
            testPanel(kPanels[i], dlls[i], argv[3], round);
    std::printf(failures ? "%d checks failed\n" : "all checks passed\n", failures);
    return failures ? 1 : 0;
}
