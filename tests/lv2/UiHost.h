// A host's side of an LV2 UI: the UI library's entry, the features a host offers (the parent
// window, resize, touch, idle and, when asked, its options with a scale factor, which it may
// change later through the UI's options interface) and what it hears back. It embeds in a host::EditorWindow as an
// editor of another format does.
#pragma once

#include "EditorWindow.h"
#include "Lv2Edition.h"
#include "PluginFixture.h"
#include "UridMap.h"

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace lv2_testing
{
using testing_support::PluginKind;

inline const char* uiLibraryOf(const PluginKind& kind)
{
    return &kind == &testing_support::kDistortion ? DISTORTION_LV2_UI : CHORUS_LV2_UI;
}

// What a host hears from the UI, in the VST 2 host's terms: a port write as automation, a touch
// as the begin or end of an edit (value 0).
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

// The ui:scaleFactor a host offers among its options at instantiation, as a host gives it unless
// a case says otherwise.
struct ScaleOffer
{
    float factor = 0.0f; // 0: the host offers no options
    const char* type = LV2_ATOM__Float;
    LV2_Options_Context context = LV2_OPTIONS_INSTANCE;
    bool withMap = true; // the urid:map feature beside the options
};

class UiHost : public host::EmbeddedEditor
{
public:
    explicit UiHost(const PluginKind& kind, bool offerTouch = true)
        : library(uiLibraryOf(kind)), pluginUri(lv2::pluginUri(kind.description)), offerTouch(offerTouch)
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
        LV2_Feature mapFeature{LV2_URID__map, &uridMap()};
        const LV2_Options_Option options[] = {{scale.context, 0, uridMap().map(nullptr, LV2_UI__scaleFactor),
                                               sizeof scale.factor, uridMap().map(nullptr, scale.type), &scale.factor},
                                              {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
        LV2_Feature optionsFeature{LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
        std::vector<const LV2_Feature*> features = {&parentFeature, &resizeFeature, &idleFeature};
        if (offerTouch)
            features.push_back(&touchFeature);
        if (scale.factor != 0.0f)
        {
            features.push_back(&optionsFeature);
            if (scale.withMap)
                features.push_back(&mapFeature);
        }
        features.push_back(nullptr);
        handle = instantiateWith(features.data());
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
    // The host's options changed to a new scale factor, through the UI's options interface;
    // false when the UI is not open or has no such interface.
    bool changeScale(float factor)
    {
        const auto* options =
            static_cast<const LV2_Options_Interface*>(descriptor->extension_data(LV2_OPTIONS__interface));
        if (!handle || !options)
            return false;
        const LV2_Options_Option changed[] = {{LV2_OPTIONS_INSTANCE, 0, uridMap().map(nullptr, LV2_UI__scaleFactor),
                                               sizeof factor, uridMap().map(nullptr, LV2_ATOM__Float), &factor},
                                              {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
        return options->set(handle, changed) == LV2_OPTIONS_SUCCESS;
    }
    // A host sends port events to an open UI only.
    void portEvent(std::uint32_t port, float value)
    {
        if (handle)
            descriptor->port_event(handle, port, sizeof value, 0, &value);
    }

    ScaleOffer scale;
    // Every write and touch, in order.
    std::vector<Heard> heard;
    int requestedWidth = 0, requestedHeight = 0;
    LV2UI_Widget widget = nullptr;

protected:
    // A host passes a port write on to the plug-in; this one only hears it.
    virtual void written(std::uint32_t port, float value)
    {
        heard.push_back({audioMasterAutomate, static_cast<VstInt32>(port), value});
    }

private:
    static void writePort(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size, std::uint32_t format,
                          const void* buffer)
    {
        if (size == sizeof(float) && format == 0)
            static_cast<UiHost*>(controller)->written(port, *static_cast<const float*>(buffer));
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
} // namespace lv2_testing
