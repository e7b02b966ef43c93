// The library's only exports. Hosts look up VSTPluginMain first and fall back to main; C++ does
// not allow a function called main that returns a pointer, so on ELF that one gets its symbol
// name through an assembler label. Windows DLLs name both in exports.def instead: there the
// 32-bit symbol decoration would get in the way of the label.
#include "PluginEntry.h"

#if defined(_WIN32)
extern "C" AEffect* VST_CALL VSTPluginMain(audioMasterCallback audioMaster);
#else
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback audioMaster);
extern "C" __attribute__((visibility("default"))) AEffect*
vstMainEntry(audioMasterCallback audioMaster) __asm__("main");
#endif

extern "C" AEffect* VST_CALL VSTPluginMain(audioMasterCallback audioMaster)
{
    // A host that does not tell its version is not one we can talk to.
    if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    AudioEffect* effect = createEffectInstance(audioMaster);
    return effect ? effect->getAeffect() : nullptr;
}

#if !defined(_WIN32)
extern "C" AEffect* vstMainEntry(audioMasterCallback audioMaster) { return VSTPluginMain(audioMaster); }
#endif
