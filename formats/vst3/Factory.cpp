// The module's entry points and its factory of two classes, the processor and the controller.
#include "Controller.h"
#include "Processor.h"
#include "Text16.h"

#include <cstring>
#include <new>

#if !defined(KARVO_VERSION)
#error "the build gives the version"
#endif

namespace vst3
{
namespace
{
// Both classes are known by index, 0 for the processor and 1 for the controller, and by the class
// IDs that getClassInfo2 hands out and createInstance matches.
class Factory : public Object<IPluginFactory2>
{
public:
    Factory() = default;

    tresult VST3_METHOD getFactoryInfo(PFactoryInfo* info) override
    {
        if (!info)
            return kInvalidArgument;
        *info = {};
        copyText(kVendorName, info->vendor);
        return kResultOk;
    }

    int32 VST3_METHOD countClasses() override { return 2; }

    tresult VST3_METHOD getClassInfo(int32 index, PClassInfo* info) override
    {
        // The shorter record is cut from the full one, so the two cannot disagree. A bad index is
        // turned down inside getClassInfo2.
        PClassInfo2 full;
        if (!info || getClassInfo2(index, &full) != kResultOk)
            return kInvalidArgument;
        std::memcpy(info->cid, full.cid, sizeof info->cid);
        info->cardinality = full.cardinality;
        copyText(full.category, info->category);
        copyText(full.name, info->name);
        return kResultOk;
    }

    tresult VST3_METHOD getClassInfo2(int32 index, PClassInfo2* info) override
    {
        if (!info || index < 0 || index > 1)
            return kInvalidArgument;
        const EffectDescription& description = editionDescription();
        *info = {};
        const bool processor = index == 0;
        // The ID is raw bytes and may contain zeros, so it is copied by size and not as text.
        std::memcpy(info->cid, (processor ? processorUid(description) : controllerUid(description)).bytes,
                    sizeof info->cid);
        info->cardinality = kManyInstances;
        copyText(processor ? kVstAudioEffectClass : kVstComponentControllerClass, info->category);
        copyText(description.productName, info->name);
        copyText(processor ? editionSubCategories() : "", info->subCategories);
        copyText(kVendorName, info->vendor);
        copyText(KARVO_VERSION, info->version);
        copyText("VST 3.7.0", info->sdkVersion);
        return kResultOk;
    }

    tresult VST3_METHOD createInstance(FIDString cid, FIDString iid, void** object) override
    {
        if (!cid || !iid || !object)
            return kInvalidArgument;
        *object = nullptr;
        // The caller's pointer is null from here on, so a failed allocation or an unknown ID
        // leaves no stale value behind.
        const EffectDescription& description = editionDescription();
        if (processorUid(description) == cid)
        {
            // The nothrow form turns a failed allocation into a null that can be answered with
            // kOutOfMemory.
            Processor* made = new (std::nothrow) Processor(description);
            if (!made)
                return kOutOfMemory;
            // A processor can be constructed and still be unusable; it is then given up through
            // release, not delete, since its lifetime goes by references.
            if (!made->isValid())
            {
                made->release();
                return kOutOfMemory;
            }
            return handOver(made, iid, object);
        }
        if (controllerUid(description) == cid)
        {
            Controller* made = new (std::nothrow) Controller(description);
            return made ? handOver(made, iid, object) : kOutOfMemory;
        }
        return kNoInterface;
    }

    // The module's one factory lives as long as the module.
    uint32 VST3_METHOD addRef() override { return 1; }
    // A constant count: the object is static and must not be deleted, however often the host
    // releases it.
    uint32 VST3_METHOD release() override { return 1; }
};
} // namespace
} // namespace vst3

#if defined(_WIN32)
#define VST3_EXPORT
#else
#define VST3_EXPORT __attribute__((visibility("default")))
#endif

extern "C"
{
    VST3_EXPORT vst3::IPluginFactory* VST3_METHOD GetPluginFactory()
    {
        // Made on the first call, and once even if threads race for it; later calls return the
        // same pointer.
        static vst3::Factory factory;
        return &factory;
    }

#if defined(_WIN32)
    VST3_EXPORT bool InitDll() { return true; }
    VST3_EXPORT bool ExitDll() { return true; }
#else
    // Nothing to set up or undo, as the factory is made on first use.
    VST3_EXPORT bool ModuleEntry(void*) { return true; }
    VST3_EXPORT bool ModuleExit() { return true; }
#endif
}
