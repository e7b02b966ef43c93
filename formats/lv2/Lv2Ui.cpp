// The LV2 UI entry: an X11 UI showing the plug-in's own panel in the host's parent window, built
// on the stand-in effect of a panel whose effect runs elsewhere and driven by the host's idle
// calls. The panel's gestures become port writes and touches. The panel's
// scale is the host's ui:scaleFactor when its options give one, otherwise the desktop's, as for
// the VST 2 editor.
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

// The scale factor among the host's options (a float for this instance), or 0 when it gives none;
// the option's key and type are URIDs, so only a host that maps them can give it.
float hostScaleFactor(const LV2_Feature* const* features)
{
    const auto* options = static_cast<const LV2_Options_Option*>(featureData(features, LV2_OPTIONS__options));
    const auto* map = static_cast<const LV2_URID_Map*>(featureData(features, LV2_URID__map));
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

class Lv2Ui : public hosting::PanelGestures
{
public:
    Lv2Ui(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch)
        : write(write), controller(controller), touch(touch), panelEffect(editionDescription(), *this)
    {
    }

    // Builds the panel in parent at the host's factor (0: the desktop's) and tells the host its
    // window and size; false when the panel cannot be shown there.
    bool open(void* parent, float hostFactor, const LV2UI_Resize* resize, LV2UI_Widget* widget)
    {
        editor = static_cast<AEffGUIEditor*>(createEditorInstance(&panelEffect));
        if (!editor)
            return false;
        // A factor the editor does not take (none, not finite, not above 0) leaves the desktop's.
        editor->setScaleFactor(hostFactor);
        if (!editor->open(parent))
            return false;
        CFrame* frame = editor->getFrame();
        *widget = frame->getSystemWindow();
        // The panel's own size in device pixels: LV2 hosts fit their window to the UI's (the
        // VST 2 editor's rectangle adds a margin for hosts that do not).
        if (resize)
        {
            const CRect size = toDevice(frame->getViewSize(), frame->getScale());
            resize->ui_resize(resize->handle, size.getWidth(), size.getHeight());
        }
        return true;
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

    void idle() { editor->idle(); }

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
    const lv2::Ports ports{editionDescription()};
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
    std::unique_ptr<Lv2Ui> ui(new (std::nothrow) Lv2Ui(write, controller, touch));
    if (!ui || !ui->open(parent, hostScaleFactor(features), resize, widget))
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

const void* extensionData(const char* uri)
{
    static const LV2UI_Idle_Interface idleInterface = {idle};
    return std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &idleInterface : nullptr;
}
} // namespace

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(std::uint32_t index)
{
    static const std::string uri = lv2::uiUri(editionDescription());
    static const LV2UI_Descriptor descriptor = {uri.c_str(), instantiate, cleanup, portEvent, extensionData};
    return index == 0 ? &descriptor : nullptr;
}
