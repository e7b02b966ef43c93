// Plug-in files that are not ours, one per way of not being one, for the renderer to refuse.
#include "VstInterface.h"

#include <cstring>

#define EXPORTED extern "C" __attribute__((visibility("default")))

#if defined(FAKE_NULL_ENTRY)
EXPORTED AEffect* VSTPluginMain(audioMasterCallback) { return nullptr; }

#elif defined(FAKE_FOREIGN_VENDOR)
namespace
{
VstIntPtr dispatcher(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float)
{
    if (opcode != effGetVendorString)
        return 0;
    std::strcpy(static_cast<char*>(ptr), "OTHER");
    return 1;
}
void process(AEffect*, float**, float**, VstInt32) {}
void setParameter(AEffect*, VstInt32, float) {}
float getParameter(AEffect*, VstInt32) { return 0.0f; }
} // namespace

EXPORTED AEffect* VSTPluginMain(audioMasterCallback)
{
    static AEffect effect{};
    effect.magic = kEffectMagic;
    effect.dispatcher = dispatcher;
    effect.process = process;
    effect.processReplacing = process;
    effect.setParameter = setParameter;
    effect.getParameter = getParameter;
    effect.numPrograms = 1;
    effect.numParams = 1;
    effect.numInputs = 2;
    effect.numOutputs = 2;
    return &effect;
}

#else // a shared library without a VST 2 entry
EXPORTED int notAnEntry() { return 0; }
#endif
