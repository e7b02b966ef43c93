// The LV2 UI in a real X11 window, as a host embeds it: instantiated with a parent window and
// idled, and held to the VST 2 editor in a window beside it: the same pointer events give the
// same port writes and gestures as the VST 2 editor's automation and edits, and the same state
// shows the same pixels.
#include "COptionMenu.h"
#include "OpenFiles.h"
#include "PanelFixture.h"

#include <lv2/ui/ui.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace testing_support;
using panel_test::Piece;
using panel_test::pieceOf;

namespace
{
const char* uiLibraryOf(const PluginKind& kind) { return &kind == &kDistortion ? DISTORTION_LV2_UI : CHORUS_LV2_UI; }
std::string pluginUriOf(const PluginKind& kind) { return std::string("urn:karvo:lv2:") + kind.name; }

// What a host hears from the UI, in the VST 2 host's terms: a port write as automation, a touch
// as the begin or end of an edit.
struct Heard
{
    VstInt32 opcode;
    VstInt32 index;
    float value;
    bool operator==(const Heard& other) const
    {
        return opcode == other.opcode && index == other.index && std::memcmp(&value, &other.value, sizeof value) == 0;
    }
};

// A host's side of the UI: its library's entry, the features a host offers and what it hears.
class UiHost : public host::EmbeddedEditor
{
public:
    UiHost(const PluginKind& kind, bool offerTouch = true)
        : library(uiLibraryOf(kind)), pluginUri(pluginUriOf(kind)), offerTouch(offerTouch)
    {
        using Entry = const LV2UI_Descriptor* (*)(std::uint32_t);
        if (const auto entry = reinterpret_cast<Entry>(library.symbol("lv2ui_descriptor")))
            descriptor = entry(0);
    }
    ~UiHost() override { close(); }

    const LV2UI_Descriptor* entry() const { return descriptor; }

    VstIntPtr open(void* parent) override
    {
        close();
        LV2_Feature parentFeature{LV2_UI__parent, parent};
        LV2_Feature resizeFeature{LV2_UI__resize, &resize};
        LV2_Feature touchFeature{LV2_UI__touch, &touch};
        LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
        const LV2_Feature* features[] = {&parentFeature, &resizeFeature, &idleFeature,
                                         offerTouch ? &touchFeature : nullptr, nullptr};
        handle = instantiateWith(features);
        if (!handle)
            return 0;
        idleInterface = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
        return idleInterface ? 1 : 0;
    }
    void close() override
    {
        if (handle)
            descriptor->cleanup(handle);
        handle = nullptr;
    }
    void idle() override
    {
        if (handle)
            idleInterface->idle(handle);
    }

    LV2UI_Handle instantiateWith(const LV2_Feature* const* features, const char* uri = nullptr)
    {
        return descriptor->instantiate(descriptor, uri ? uri : pluginUri.c_str(), LV2_BUNDLES, writePort, this, &widget,
                                       features);
    }
    void portEvent(std::uint32_t port, float value) { descriptor->port_event(handle, port, sizeof value, 0, &value); }

    std::vector<Heard> heard;
    int requestedWidth = 0, requestedHeight = 0;
    LV2UI_Widget widget = nullptr;

private:
    static void writePort(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size, std::uint32_t format,
                          const void* buffer)
    {
        if (size == sizeof(float) && format == 0)
            static_cast<UiHost*>(controller)
                ->heard.push_back(
                    {audioMasterAutomate, static_cast<VstInt32>(port), *static_cast<const float*>(buffer)});
    }
    static void touched(LV2UI_Feature_Handle handle, std::uint32_t port, bool grabbed)
    {
        static_cast<UiHost*>(handle)->heard.push_back(
            {grabbed ? audioMasterBeginEdit : audioMasterEndEdit, static_cast<VstInt32>(port), 0.0f});
    }
    static int resized(LV2UI_Feature_Handle handle, int width, int height)
    {
        auto* ui = static_cast<UiHost*>(handle);
        ui->requestedWidth = width;
        ui->requestedHeight = height;
        return 0;
    }

    host::PluginLibrary library;
    std::string pluginUri;
    bool offerTouch;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle handle = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    LV2UI_Resize resize{this, resized};
    LV2UI_Touch touch{this, touched};
};

// The VST 2 editor and the LV2 UI of one plug-in, each in a window of its own in turn (a window
// over the other would take its pointer events and hide its pixels).
class Lv2UiTest : public ::testing::TestWithParam<const PluginKind*>
{
protected:
    void SetUp() override
    {
        host::EditorWindow probe(*vst.plugin);
        if (!probe.isAvailable())
            GTEST_SKIP() << "no X display with XTest";
        ASSERT_NE(ui.entry(), nullptr);
        width = probe.width();
        height = probe.height();
    }

    const PluginKind& kind() const { return *GetParam(); }

    // The VST 2 editor opened, then what happens, then what its window shows.
    template <class Session> host::Picture inVstEditor(Session session)
    {
        host::EditorWindow window(*vst.plugin);
        EXPECT_EQ(window.open(), 1);
        window.idle();
        vst.host.clearCalls();
        session(window);
        window.idle();
        return window.capture();
    }
    // The same for the LV2 UI of the UiHost given.
    template <class Session> host::Picture inLv2Ui(Session session, UiHost& host)
    {
        host::EditorWindow window(host, width, height);
        EXPECT_EQ(window.open(), 1);
        window.idle();
        session(window);
        window.idle();
        return window.capture();
    }
    template <class Session> host::Picture inLv2Ui(Session session) { return inLv2Ui(session, ui); }

    std::vector<Heard> vstHeard() const
    {
        std::vector<Heard> seen;
        for (const host::Host::Call& call : vst.host.calls())
            if (call.opcode == audioMasterAutomate)
                seen.push_back({call.opcode, call.index, call.opt});
            else if (call.opcode == audioMasterBeginEdit || call.opcode == audioMasterEndEdit)
                seen.push_back({call.opcode, call.index, 0.0f});
        return seen;
    }

    static void choose(host::EditorWindow& window, const Piece& selector, int entry)
    {
        window.click(selector.left + 20, selector.top + selector.frameHeight / 2);
        const int y = selector.top + selector.frameHeight + entry * COptionMenuList::kEntryHeight +
                      COptionMenuList::kEntryHeight / 2;
        window.click(selector.left + 20, y);
        window.idle();
    }

    ::testing::AssertionResult same(const host::Picture& expected, const host::Picture& actual, const char* what)
    {
        if (expected.pixels == actual.pixels && !expected.pixels.empty())
            return ::testing::AssertionSuccess();
        int differing = 0;
        for (std::size_t i = 0; i < expected.pixels.size() && i < actual.pixels.size(); ++i)
            differing += expected.pixels[i] != actual.pixels[i];
        const std::string name = std::string(CAPTURE_DIR) + "/" + kind().name + "-" + what;
        expected.savePng(name + "-vst.png");
        actual.savePng(name + "-lv2.png");
        return ::testing::AssertionFailure() << differing << " pixels differ from the VST 2 editor's (" << name << ")";
    }

    testing_support::Instance vst{*GetParam()};
    UiHost ui{*GetParam()};
    int width = 0, height = 0;
};
} // namespace

TEST_P(Lv2UiTest, OpensAsTheVstEditorLooksAtItsFixedSizeAndWithTheHostsWindowAsParent)
{
    const host::Picture expected = inVstEditor([](host::EditorWindow&) {});
    unsigned children = 0;
    const host::Picture actual = inLv2Ui([&](host::EditorWindow& window) { children = window.childWindows(); });
    EXPECT_TRUE(same(expected, actual, "opened"));
    // The panel's own size, without the margin the VST 2 editor's rectangle adds for its hosts.
    EXPECT_EQ(ui.requestedWidth, kind().description.panel.width);
    EXPECT_EQ(ui.requestedHeight, kind().description.panel.height);
    EXPECT_NE(ui.widget, nullptr);
    EXPECT_EQ(children, 1u);
}

// A circular drag on a knob, a linear one with Control held and a click on the on/off plate.
TEST_P(Lv2UiTest, PointerEditsWriteThePortsTheVstEditorAutomatesBracketedByTouches)
{
    const Piece& knob = pieceOf(kind(), ControlKind::knob, 2);
    const Piece& onOff = pieceOf(kind(), ControlKind::onOffButton, kind().numParams - 1);
    const int x = knob.left + knob.width / 2, y = knob.top + knob.frameHeight / 2;
    const auto edits = [&](host::EditorWindow& window) {
        window.moveTo(x + 20, y);
        window.press();
        window.moveTo(x + 5, y + 12);
        window.moveTo(x, y + 20);
        window.release();
        window.holdControl(true);
        window.moveTo(x, y);
        window.press();
        window.moveTo(x + 30, y);
        window.release();
        window.holdControl(false);
        window.click(onOff.left + 100, onOff.top + 30);
    };
    const host::Picture expected = inVstEditor(edits);
    const host::Picture actual = inLv2Ui(edits);
    const std::vector<Heard> vstEdits = vstHeard();
    ASSERT_GE(vstEdits.size(), 6u);
    EXPECT_TRUE(ui.heard == vstEdits) << ui.heard.size() << " heard from the LV2 UI, " << vstEdits.size()
                                      << " from the VST 2 editor";
    EXPECT_TRUE(same(expected, actual, "edited"));

    // Without the host's touch feature the writes are the same, with no gestures.
    UiHost untouched(kind(), false);
    inLv2Ui(edits, untouched);
    std::vector<Heard> writes;
    for (const Heard& h : vstEdits)
        if (h.opcode == audioMasterAutomate)
            writes.push_back(h);
    EXPECT_TRUE(untouched.heard == writes);
}

// Host changes arrive as port events and show on the next idle, each knob and the on/off plate
// as the VST 2 editor shows the same values; the reading follows its output port.
TEST_P(Lv2UiTest, PortEventsShowOnTheNextIdleAsTheVstEditorShowsTheSameValues)
{
    const float values[] = {0.9f, 0.05f, 0.6f};
    const int onOff = kind().numParams - 1;
    const bool chorus = &kind() == &kChorus;
    const host::Picture expected = inVstEditor([&](host::EditorWindow& window) {
        for (int i = 0; i < 3; ++i)
            vst->setParameter(i, values[i]);
        vst->setParameter(onOff, 0.0f);
        // The chorus's Mode as a host's automation leaves it, between the buttons' values.
        if (chorus)
            vst->setParameter(3, 0.5f);
        window.idle();
    });
    bool redrawn = false;
    host::Picture reading, lit;
    const host::Picture actual = inLv2Ui([&](host::EditorWindow& window) {
        const host::Picture before = window.capture();
        for (int i = 0; i < 3; ++i)
            ui.portEvent(static_cast<std::uint32_t>(i), values[i]);
        ui.portEvent(static_cast<std::uint32_t>(onOff), 0.0f);
        if (chorus)
            ui.portEvent(3, 0.5f);
        window.idle();
        redrawn = before.pixels != window.capture().pixels;
    });
    EXPECT_TRUE(redrawn) << "nothing redrawn on the idle after the port events";
    EXPECT_TRUE(same(expected, actual, "port-events"));

    // The reading lights the meter or LED without any DSP instance.
    const Piece& display = pieceOf(kind(), ControlKind::display, kind().reading);
    inLv2Ui([&](host::EditorWindow& window) {
        reading = window.capture().crop(display.left, display.top, display.width, display.frameHeight);
        ui.portEvent(static_cast<std::uint32_t>(kind().numParams), 0.95f);
        window.idle();
        lit = window.capture().crop(display.left, display.top, display.width, display.frameHeight);
    });
    EXPECT_NE(reading.pixels, lit.pixels);
}

// The panel's preset list writes every value of the chosen program to its port, and shows the
// program whose values the ports hold, also when the host loads a preset.
TEST_P(Lv2UiTest, ThePresetListWritesEveryPortOfTheProgramAndShowsTheProgramThePortsHold)
{
    const Piece& selector = panel_test::selectorOf(kind());
    const host::Picture expected = inVstEditor([&](host::EditorWindow& window) { choose(window, selector, 6); });
    const host::Picture actual = inLv2Ui([&](host::EditorWindow& window) { choose(window, selector, 6); });
    ASSERT_EQ(vst->program(), 6);
    std::vector<Heard> written;
    for (int i = 0; i < kind().numParams; ++i)
        written.push_back({audioMasterAutomate, i, vst->getParameter(i)});
    EXPECT_TRUE(ui.heard == written);
    EXPECT_TRUE(same(expected, actual, "preset-list"));

    // A host loading program 2's values port by port: the list follows once they all match.
    const host::Picture loaded = inVstEditor([&](host::EditorWindow& window) {
        vst->setProgram(2);
        window.idle();
    });
    const host::Picture followed = inLv2Ui([&](host::EditorWindow& window) {
        for (int i = 0; i < kind().numParams; ++i)
            ui.portEvent(static_cast<std::uint32_t>(i), vst->getParameter(i));
        window.idle();
    });
    EXPECT_TRUE(same(loaded, followed, "host-preset"));
}

TEST_P(Lv2UiTest, IsRefusedWithoutAParentWindowOrForAnotherPlugin)
{
    inLv2Ui([&](host::EditorWindow& window) {
        const LV2_Feature idle{LV2_UI__idleInterface, nullptr};
        const LV2_Feature* noParent[] = {&idle, nullptr};
        EXPECT_EQ(ui.instantiateWith(noParent), nullptr);
        EXPECT_EQ(ui.instantiateWith(nullptr), nullptr);
        const LV2_Feature nullParent{LV2_UI__parent, nullptr};
        const LV2_Feature* withNullParent[] = {&nullParent, nullptr};
        EXPECT_EQ(ui.instantiateWith(withNullParent), nullptr);
        const LV2_Feature parent{LV2_UI__parent, window.parent()};
        const LV2_Feature* features[] = {&parent, nullptr};
        EXPECT_EQ(ui.instantiateWith(features, "urn:karvo:lv2:none"), nullptr);
        // A window id that is no window.
        const LV2_Feature stale{LV2_UI__parent, reinterpret_cast<void*>(0x7fffff0)};
        const LV2_Feature* staleParent[] = {&stale, nullptr};
        EXPECT_EQ(ui.instantiateWith(staleParent), nullptr);
    });
}

TEST_P(Lv2UiTest, FiveHundredOpensAndClosesLeaveNoFilesOrWindows)
{
    inLv2Ui([&](host::EditorWindow& window) {
        window.close();
        const int files = openFileCount();
        for (int i = 0; i < 500; ++i)
        {
            ASSERT_EQ(window.open(), 1) << "open " << i;
            window.idle();
            window.close();
        }
        window.sync();
        EXPECT_EQ(openFileCount(), files);
        EXPECT_EQ(window.childWindows(), 0u);
        window.open();
    });
}

INSTANTIATE_TEST_SUITE_P(BothEditions, Lv2UiTest, ::testing::Values(&kDistortion, &kChorus), kindName);
