// The LV2 UI entry: an X11 UI showing the plug-in's own panel in the host's parent window, built
// on the stand-in effect of a panel whose effect runs elsewhere and driven by the host's idle
// calls. The panel's gestures become port writes and touches. The panel's scale is the host's
// ui:scaleFactor when its options give one (at instantiation, or later through the options
// interface), otherwise the desktop's, as for the VST 2 editor.
#include "AEffGUIEditor.h"
#include "CFrame.h"
#include "Lv2Edition.h"
#include "PanelEffect.h"
#include "PluginEntry.h"

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace
{
const void* featureData(const LV2_Feature* const* features, const char* uri)
{
    for (const LV2_Feature* const* f = features; f && *f; ++f)
        if (std::strcmp((*f)->URI, uri) == 0)
            return (*f)->data;
    return nullptr;
}

// The scale factor among options (a float for this instance), or 0 when they give none; the
// option's key and type are URIDs, so only a host that maps them can give it.
float scaleFactorIn(const LV2_Options_Option* options, const LV2_URID_Map* map)
{
    if (!options || !map)
        return 0.0f;
    const LV2_URID scaleFactor = map->map(map->handle, LV2_UI__scaleFactor);
    const LV2_URID floatType = map->map(map->handle, LV2_ATOM__Float);
    for (const LV2_Options_Option* option = options; option->key || option->value; ++option)
        if (option->context == LV2_OPTIONS_INSTANCE && option->key == scaleFactor && option->type == floatType &&
            option->size == sizeof(float) && option->value)
            return *static_cast<const float*>(option->value);
    return 0.0f;
}

// LV2 hosts embed the UI through GTK (suil), which takes the size a UI asks for in its own
// logical pixels: under GDK_SCALE each is that many device pixels, so the panel asks for its size
// in those, rounded up, and its window fits the panel.
int inToolkitPixels(int devicePixels)
{
    const char* scale = std::getenv("GDK_SCALE");
    const int toolkitScale = scale ? std::atoi(scale) : 1;
    return toolkitScale > 1 ? (devicePixels + toolkitScale - 1) / toolkitScale : devicePixels;
}

class Lv2Ui : public hosting::PanelGestures
{
public:
    Lv2Ui(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch, const LV2UI_Resize* resize,
          const LV2_URID_Map* map)
        : write(write), controller(controller), touch(touch), resize(resize), map(map),
          panelEffect(editionDescription(), *this)
    {
    }

    // Builds the panel in a window of its own in parent at the host's factor (0: the desktop's)
    // and tells the host that window and its size; false when the panel cannot be shown there.
    // The host keeps that window for the UI's life, so a later scale changes what is inside it.
    bool open(void* parent, float hostFactor, LV2UI_Widget* widget)
    {
        editor = static_cast<AEffGUIEditor*>(createEditorInstance(&panelEffect));
        if (!editor)
            return false;
        // A factor the editor does not take (none, not finite, not above 0) leaves the desktop's.
        editor->setScaleFactor(hostFactor);
        const PanelDescription& panel = editionDescription().panel;
        const CRect size = toDevice(CRect(0, 0, panel.width, panel.height), editor->getScale());
        holder = createSystemHolder(parent, size.getWidth(), size.getHeight());
        if (!holder || !editor->open(holder->getHandle()))
            return false;
        *widget = holder->getHandle();
        fitHost();
        return true;
    }

    // The host's options changed (the options interface's set): a new ui:scaleFactor shows at
    // once where the host can resize the UI, otherwise at the next instance.
    void setOptions(const LV2_Options_Option* options)
    {
        const float factor = scaleFactorIn(options, map);
        if (editor->setScaleFactor(factor))
            fitHost();
    }

    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer)
    {
        if (format != 0 || size != sizeof(float) || !buffer)
            return;
        const float value = *static_cast<const float*>(buffer);
        if (ports.isParameter(port))
        {
            panelEffect.parameterChanged(static_cast<int>(port), value);
            panelEffect.followProgramOfValues();
        }
        else if (port == static_cast<std::uint32_t>(ports.reading()))
            panelEffect.readingChanged(value);
    }

    void idle()
    {
        holder->keepSize();
        editor->idle();
    }

    // Asked for by the editor when its scale changes while open; it then rebuilds the panel.
    bool resizePanel(int, int) override { return resize != nullptr; }
    void beginEdit(int index) override { touchPort(index, true); }
    void performEdit(int index, float value) override { writePort(index, value); }
    void endEdit(int index) override { touchPort(index, false); }
    // Every port takes the program's value.
    void chooseProgram(int program) override
    {
        for (int i = 0; i < ports.numParams; ++i)
            writePort(i, editionDescription().factoryPrograms[program].value(i));
    }

private:
    // The panel's own size in device pixels for its window, and for the host in the toolkit's:
    // LV2 hosts fit their window to the UI's (the VST 2 editor's rectangle adds a margin for
    // hosts that do not).
    void fitHost()
    {
        CFrame* frame = editor->getFrame();
        if (!frame)
            return;
        const CRect size = toDevice(frame->getViewSize(), frame->getScale());
        const int hostWidth = inToolkitPixels(size.getWidth()), hostHeight = inToolkitPixels(size.getHeight());
        holder->resize(size.getWidth(), size.getHeight(), hostWidth, hostHeight);
        if (resize)
            resize->ui_resize(resize->handle, hostWidth, hostHeight);
    }

    void writePort(int port, float value)
    {
        write(controller, static_cast<std::uint32_t>(port), sizeof value, 0, &value);
    }
    void touchPort(int port, bool grabbed)
    {
        if (touch)
            touch->touch(touch->handle, static_cast<std::uint32_t>(port), grabbed);
    }

    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Touch* touch;
    const LV2UI_Resize* resize;
    const LV2_URID_Map* map;
    const lv2::Ports ports{editionDescription()};
    // The window the host was handed; it goes after the panel in it.
    std::unique_ptr<SystemHolder> holder;
    // Owns the editor and closes it with itself.
    hosting::PanelEffect panelEffect;
    AEffGUIEditor* editor = nullptr;
};

Lv2Ui* uiOf(LV2UI_Handle handle) { return static_cast<Lv2Ui*>(handle); }

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    void* parent = const_cast<void*>(featureData(features, LV2_UI__parent));
    if (!write || !widget || !parent || !pluginUri || lv2::pluginUri(editionDescription()) != pluginUri)
        return nullptr;
    const auto* touch = static_cast<const LV2UI_Touch*>(featureData(features, LV2_UI__touch));
    const auto* resize = static_cast<const LV2UI_Resize*>(featureData(features, LV2_UI__resize));
    const auto* map = static_cast<const LV2_URID_Map*>(featureData(features, LV2_URID__map));
    const auto* options = static_cast<const LV2_Options_Option*>(featureData(features, LV2_OPTIONS__options));
    std::unique_ptr<Lv2Ui> ui(new (std::nothrow) Lv2Ui(write, controller, touch, resize, map));
    if (!ui || !ui->open(parent, scaleFactorIn(options, map), widget))
        return nullptr;
    return ui.release();
}

void cleanup(LV2UI_Handle handle) { delete uiOf(handle); }

void portEvent(LV2UI_Handle handle, std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer)
{
    uiOf(handle)->portEvent(port, size, format, buffer);
}

// Zero: the panel never asks to be closed.
int idle(LV2UI_Handle handle)
{
    uiOf(handle)->idle();
    return 0;
}

// The UI gives no options of its own; it takes the scale factor.
std::uint32_t getOptions(LV2_Handle, LV2_Options_Option*) { return LV2_OPTIONS_ERR_UNKNOWN; }
std::uint32_t setOptions(LV2_Handle handle, const LV2_Options_Option* options)
{
    static_cast<Lv2Ui*>(handle)->setOptions(options);
    return LV2_OPTIONS_SUCCESS;
}

const void* extensionData(const char* uri)
{
    static const LV2UI_Idle_Interface idleInterface = {idle};
    static const LV2_Options_Interface optionsInterface = {getOptions, setOptions};
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0)
        return &idleInterface;
    return std::strcmp(uri, LV2_OPTIONS__interface) == 0 ? &optionsInterface : nullptr;
}
} // namespace

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(std::uint32_t index)
{
    static const std::string uri = lv2::uiUri(editionDescription());
    static const LV2UI_Descriptor descriptor = {uri.c_str(), instantiate, cleanup, portEvent, extensionData};
    return index == 0 ? &descriptor : nullptr;
}
