// The LV2 UI entry: an X11 UI showing the plug-in's own panel in the host's parent window,
// built on a PortMirror instead of the effect and driven by the host's idle calls.
#include "AEffGUIEditor.h"
#include "CFrame.h"
#include "Lv2Edition.h"
#include "PluginEntry.h"
#include "PortMirror.h"

#include <lv2/ui/ui.h>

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

class Lv2Ui
{
public:
    Lv2Ui(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch)
        : write(write), controller(controller), touch(touch),
          mirror(editionDescription(), {writePort, touch ? touchPort : nullptr, this})
    {
    }

    // Builds the panel in parent and tells the host its window and size; false when the panel
    // cannot be shown there.
    bool open(void* parent, const LV2UI_Resize* resize, LV2UI_Widget* widget)
    {
        editor = static_cast<AEffGUIEditor*>(createEditorInstance(&mirror));
        if (!editor || !editor->open(parent))
            return false;
        CFrame* frame = editor->getFrame();
        *widget = frame->getSystemWindow();
        // The panel's own size: LV2 hosts fit their window to the UI's (the VST 2 editor's
        // rectangle adds a margin for hosts that do not).
        if (resize)
            resize->ui_resize(resize->handle, frame->getViewSize().getWidth(), frame->getViewSize().getHeight());
        return true;
    }

    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer)
    {
        if (format != 0 || size != sizeof(float) || !buffer)
            return;
        const float value = *static_cast<const float*>(buffer);
        if (ports.isParameter(port))
            mirror.parameterChanged(static_cast<int>(port), value);
        else if (port == static_cast<std::uint32_t>(ports.reading()))
            mirror.readingChanged(value);
    }

    void idle() { editor->idle(); }

private:
    static void writePort(void* context, std::uint32_t port, float value)
    {
        auto* ui = static_cast<Lv2Ui*>(context);
        ui->write(ui->controller, port, sizeof value, 0, &value);
    }
    static void touchPort(void* context, std::uint32_t port, bool grabbed)
    {
        auto* ui = static_cast<Lv2Ui*>(context);
        ui->touch->touch(ui->touch->handle, port, grabbed);
    }

    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Touch* touch;
    const lv2::Ports ports{editionDescription()};
    // Owns the editor and closes it with itself.
    PortMirror mirror;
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
    if (!ui || !ui->open(parent, resize, widget))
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
