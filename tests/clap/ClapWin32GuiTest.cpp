// The CLAP GUI on Windows, run under Wine with a real display: embedded as a child of the host's
// window through win32, run from the host's timer, at the scale the host sets (KARVO_CLAP_SCALE,
// 1 unless told), its on/off button and preset list working through window messages with their
// events reaching the host by flush, and gone with destroy.
#include "COptionMenu.h"
#include "ClapFixture.h"

#include <windows.h>

#include <cstdlib>

using namespace clap_testing;

namespace
{
int hostScale()
{
    const char* scale = std::getenv("KARVO_CLAP_SCALE");
    return scale && std::atoi(scale) == 2 ? 2 : 1;
}

HWND makeHostWindow(int width, int height)
{
    static const bool registered = [] {
        WNDCLASSEXA hostClass{};
        hostClass.cbSize = sizeof(hostClass);
        hostClass.lpfnWndProc = DefWindowProcA;
        hostClass.hInstance = GetModuleHandleA(nullptr);
        hostClass.lpszClassName = "KarvoClapTestHost";
        return RegisterClassExA(&hostClass) != 0;
    }();
    if (!registered)
        return nullptr;
    RECT frame{0, 0, width, height};
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    AdjustWindowRect(&frame, style, FALSE);
    HWND window = CreateWindowExA(0, "KarvoClapTestHost", "CLAP host", style, 0, 0, frame.right - frame.left,
                                  frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    return window;
}

void click(HWND window, int x, int y, int scale)
{
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x * scale, y * scale));
    PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x * scale, y * scale));
}

// The preset list: a visible top-level window of the panel's class.
BOOL CALLBACK findList(HWND candidate, LPARAM found)
{
    char name[64] = {};
    GetClassNameA(candidate, name, sizeof name);
    if (IsWindowVisible(candidate) && !(GetWindowLongA(candidate, GWL_STYLE) & WS_CHILD) &&
        std::string(name) == "KarvoPanelWindow")
    {
        *reinterpret_cast<HWND*>(found) = candidate;
        return FALSE;
    }
    return TRUE;
}

class ClapWin32Gui : public ::testing::TestWithParam<const Edition*>
{
protected:
    // The host's event loop: window messages and the GUI's timers, then a flush it asked for.
    void pump()
    {
        for (int i = 0; i < 5; ++i)
        {
            for (clap_host::Host::Timer& timer : host.timers)
                timer.due = std::chrono::steady_clock::now();
            host.runEvents(instance.record(), std::chrono::milliseconds(10));
            if (host.flushRequests.exchange(0) > 0)
            {
                clap_host::EventList none;
                params->flush(instance.record(), none.input(), sent.output());
            }
        }
    }

    const Edition& edition = *GetParam();
    const PanelDescription& panel = edition.kind->description.panel;
    clap_host::Host host;
    clap_host::Instance instance{library(edition), host};
    const clap::PluginGui* gui = instance.extension<clap::PluginGui>(clap::kExtGui);
    const clap::PluginParams* params = instance.extension<clap::PluginParams>(clap::kExtParams);
    clap_host::EventList sent;
};
} // namespace

TEST_P(ClapWin32Gui, EmbedsAtTheHostsScaleAndSendsItsEditsByFlush)
{
    const int scale = hostScale();
    const clap::Plugin* plugin = instance.record();
    EXPECT_TRUE(gui->isApiSupported(plugin, clap::kWindowApiWin32, false));
    EXPECT_FALSE(gui->isApiSupported(plugin, clap::kWindowApiX11, false));
    ASSERT_TRUE(gui->create(plugin, clap::kWindowApiWin32, false));
    EXPECT_TRUE(gui->setScale(plugin, scale));
    std::uint32_t width = 0, height = 0;
    ASSERT_TRUE(gui->getSize(plugin, &width, &height));
    EXPECT_EQ(width, static_cast<std::uint32_t>(panel.width * scale));
    EXPECT_EQ(height, static_cast<std::uint32_t>(panel.height * scale));

    HWND top = makeHostWindow(static_cast<int>(width), static_cast<int>(height));
    ASSERT_NE(top, nullptr);
    clap::Window window{};
    window.api = clap::kWindowApiWin32;
    window.win32 = top;
    ASSERT_TRUE(gui->setParent(plugin, &window));
    EXPECT_TRUE(gui->show(plugin));
    EXPECT_EQ(host.timers.size(), 1u);
    HWND child = GetWindow(top, GW_CHILD);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetWindowLongA(child, GWL_STYLE) & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
    RECT area{};
    GetClientRect(child, &area);
    EXPECT_EQ(area.right, static_cast<LONG>(width));
    EXPECT_EQ(area.bottom, static_cast<LONG>(height));
    pump();

    // The on/off button: its value goes to the host and the effect takes it.
    const PanelControl& onOff = *panel.first(ControlKind::onOffButton);
    const auto onOffId = static_cast<clap::Id>(onOff.tag);
    const double before = instance.value(onOffId);
    click(child, onOff.left + onOff.width / 2, onOff.top + onOff.frameHeight / 2, scale);
    pump();
    const std::vector<clap_host::EventList::Value> values = sent.values();
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back().id, onOffId);
    EXPECT_NE(values.back().value, before);
    EXPECT_EQ(instance.value(onOffId), values.back().value);

    // The preset list's third entry: program 2's values reach the host and the effect.
    const PanelControl& selector = *panel.first(ControlKind::presetSelector);
    click(child, selector.left + 20, selector.top + selector.frameHeight / 2, scale);
    pump();
    HWND list = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findList, reinterpret_cast<LPARAM>(&list));
    ASSERT_NE(list, nullptr) << "the preset list did not open";
    click(list, 30, 2 * COptionMenuList::kEntryHeight + COptionMenuList::kEntryHeight / 2, scale);
    pump();
    EXPECT_EQ(valuesOf(instance, *edition.kind), programValues(edition.kind->description, 2));
    EXPECT_GE(host.rescans.load(), 1);

    gui->destroy(plugin);
    pump();
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(host.timers.size(), 0u);
    DestroyWindow(top);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ClapWin32Gui, ::testing::Values(&kEditions[0], &kEditions[1]), editionName);
