#include "Platform.h"

#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>
#endif

namespace os
{
#if defined(_WIN32)
namespace
{
// Written once by the library entry before any other code of the library runs.
void* libraryModule = nullptr;
} // namespace

void recordModuleHandle(void* module) { libraryModule = module; }

void* moduleHandle() { return libraryModule; }
#else
void* moduleHandle()
{
    // Any function of this library tells the loader which image it belongs to.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&moduleHandle), &info) == 0)
        return nullptr;
    return info.dli_fbase;
}
#endif

std::string dumpFilePath(const char* fileName)
{
#if defined(_WIN32)
    return std::string("c:\\") + fileName;
#else
    // The file name is fixed by the caller; only the folder comes from the account.
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
    {
        const passwd* account = getpwuid(getuid());
        home = account ? account->pw_dir : nullptr;
    }
    if (!home || home[0] != '/')
        return {};
    std::string path(home);
    if (path.back() != '/')
        path += '/';
    return path + fileName;
#endif
}

void showNote(const char* text)
{
#if defined(_WIN32)
    MessageBoxA(nullptr, text, "", MB_OK);
#else
    std::fprintf(stderr, "%s\n", text);
#endif
}
} // namespace os
