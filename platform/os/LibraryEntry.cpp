// The Windows library entry, compiled into each plug-in DLL (a DllMain inside a static library
// would lose to the runtime's default one): it records the module handle that the editor's
// bitmaps are loaded from.
#include "Platform.h"

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        os::recordModuleHandle(instance);
    return TRUE;
}
