/*
 * Loads a plug-in binary, creates instances through its entry and feeds audio to them in blocks.
 * PluginLibrary holds the module; Plugin passes Host::callback to the entry, and the plug-in's own
 * calls come back through that static function to the Host that records and answers them. Both the
 * library and the Host must outlive each Plugin made from them: the instance's code lives in the
 * module, and its user field points at the Host.
 */
#include "Host.h"

#include <algorithm>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace host
{
namespace
{
// The entry runs before the effect record exists; the callback then finds its host here.
thread_local Host* constructingHost = nullptr;
} // namespace

PluginLibrary::PluginLibrary(const std::string& path)
{
#if defined(_WIN32)
    HMODULE module = LoadLibraryA(path.c_str());
    handle = reinterpret_cast<void*>(module);
    if (!handle)
        loadError = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
#else
    // RTLD_NOW resolves the functions at load time, so a missing one fails here with a reason
    // instead of at its first call. RTLD_LOCAL keeps equal export names in several plug-ins apart.
    int flags = RTLD_NOW | RTLD_LOCAL;
#if defined(KARVO_KEEP_PLUGINS_LOADED)
    // Under a sanitizer the plug-in and the libraries it pulled in stay mapped after dlclose, so
    // that their process-lifetime caches are not reported as leaks and reports can name the code.
    flags |= RTLD_NODELETE;
#endif
    handle = dlopen(path.c_str(), flags);
    if (!handle)
    {
        const char* reason = dlerror();
        loadError = reason ? reason : ("cannot load " + path);
    }
#endif
    if (!handle)
        return;
    void* found = symbol("VSTPluginMain");
    if (!found)
        found = symbol("main");
    entryPoint = reinterpret_cast<PluginEntryProc>(found);
    // The module stays loaded in this case, so isLoaded() alone does not mean that an instance can
    // be made.
    if (!entryPoint)
        loadError = path + " is not a VST 2 plug-in (no VSTPluginMain or main entry)";
}

PluginLibrary::~PluginLibrary()
{
    if (!handle)
        return;
#if defined(_WIN32)
    FreeLibrary(reinterpret_cast<HMODULE>(handle));
#else
    dlclose(handle);
#endif
}

void* PluginLibrary::symbol(const char* name) const
{
    if (!handle)
        return nullptr;
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle), name));
#else
    return dlsym(handle, name);
#endif
}

std::vector<Host::Call> Host::calls() const
{
    std::lock_guard<std::mutex> guard(lock);
    return recorded;
}

std::vector<Host::Call> Host::calls(VstInt32 opcode) const
{
    std::vector<Call> selected;
    // Filters a snapshot from the other overload, which takes the lock itself; holding the
    // non-recursive mutex here as well would deadlock.
    for (const Call& call : calls())
        if (call.opcode == opcode)
            selected.push_back(call);
    return selected;
}

void Host::clearCalls()
{
    std::lock_guard<std::mutex> guard(lock);
    recorded.clear();
}

VstIntPtr Host::answer(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float opt)
{
    {
        // The lock covers only the record. The answer fields are read outside it, so set them
        // before the plug-in can call from another thread.
        std::lock_guard<std::mutex> guard(lock);
        recorded.push_back({opcode, index, value, opt});
    }
    switch (opcode)
    {
    case audioMasterVersion:
        return versionAnswer;
    case audioMasterGetSampleRate:
        return static_cast<VstIntPtr>(sampleRate);
    case audioMasterGetBlockSize:
        return blockSize;
    case audioMasterSizeWindow:
        return sizeWindowAnswer;
    default:
        return 0;
    }
}

VstIntPtr VST_CALL Host::callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt)
{
    Host* host = effect && effect->user ? static_cast<Host*>(effect->user) : constructingHost;
    if (!host)
        return opcode == audioMasterVersion ? 2400 : 0;
    return host->answer(effect, opcode, index, value, ptr, opt);
}

Plugin::Plugin(const PluginLibrary& library, Host& host) : owner(host)
{
    if (!library.entry())
        return;
    // Set before the entry runs, because a plug-in may ask for the host version from inside it,
    // and cleared afterwards so that a later call without a user pointer is not credited to this
    // host.
    constructingHost = &host;
    aeffect = library.entry()(Host::callback);
    constructingHost = nullptr;
    if (aeffect)
        aeffect->user = &host;
}

Plugin::~Plugin() { close(); }

void Plugin::close()
{
    if (!aeffect)
        return;
    aeffect->dispatcher(aeffect, effClose, 0, 0, nullptr, 0.0f);
    aeffect = nullptr;
}

VstIntPtr Plugin::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Routed through close() so that aeffect is cleared too; otherwise the destructor would send
    // effClose to an instance that is already gone.
    if (opcode == effClose)
    {
        close();
        return 1;
    }
    return aeffect->dispatcher(aeffect, opcode, index, value, ptr, opt);
}

std::string Plugin::text(VstInt32 opcode, VstInt32 index)
{
    char buffer[256] = {};
    dispatch(opcode, index, 0, buffer);
    // The buffer starts zeroed, so an unanswered opcode gives an empty string; this last zero ends
    // a text that filled the whole buffer.
    buffer[sizeof(buffer) - 1] = 0;
    return buffer;
}

void render(Plugin& plugin, const StereoBuffer& input, StereoBuffer& output, int hostBlock, bool replacing)
{
    const std::size_t frames = input.frames();
    // With 2500 frames and a hostBlock of 1024 the calls get 1024, 1024 and 452 frames. hostBlock
    // must be positive, as 0 would never advance.
    for (std::size_t start = 0; start < frames; start += static_cast<std::size_t>(hostBlock))
    {
        const VstInt32 n =
            static_cast<VstInt32>(std::min<std::size_t>(static_cast<std::size_t>(hostBlock), frames - start));
        if (replacing)
            plugin.processReplacing(input.at(start), output.at(start), n);
        else
            plugin.process(input.at(start), output.at(start), n);
    }
}
} // namespace host
