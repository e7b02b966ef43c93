#include "Platform.h"

#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace os
{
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
