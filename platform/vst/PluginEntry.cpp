// The library's only exports. Hosts look up VSTPluginMain first and fall back to main; C++ does
// not allow a function called main that returns a pointer, so that one gets its symbol name
// through an assembler label.
#include "PluginEntry.h"

#if defined(_WIN32)
#define VST_EXPORT __declspec(dllexport)
#else
#define VST_EXPORT __attribute__((visibility("default")))
#endif

#if defined(_WIN32) && !defined(_WIN64)
#define VST_MAIN_SYMBOL "_main"
#else
#define VST_MAIN_SYMBOL "main"
#endif

extern "C" VST_EXPORT AEffect* VST_CALL VSTPluginMain(audioMasterCallback audioMaster);
extern "C" VST_EXPORT AEffect* VST_CALL vstMainEntry(audioMasterCallback audioMaster) __asm__(VST_MAIN_SYMBOL);

extern "C" AEffect* VST_CALL VSTPluginMain(audioMasterCallback audioMaster)
{
    // A host that does not tell its version is not one we can talk to.
    if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    AudioEffect* effect = createEffectInstance(audioMaster);
    return effect ? effect->getAeffect() : nullptr;
}

extern "C" AEffect* VST_CALL vstMainEntry(audioMasterCallback audioMaster) { return VSTPluginMain(audioMaster); }
