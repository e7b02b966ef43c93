// The few operating-system services the effects use outside the audio path.
#pragma once

#include <string>

namespace os
{
// Where a parameter dump named fileName goes: the root of drive c: on Windows, the user's home
// folder elsewhere. Empty when there is no such place.
std::string dumpFilePath(const char* fileName);

// The plug-in library as loaded (the address of its image): on Windows the module handle that
// resources are loaded from. Null on Windows until the library entry has run.
void* moduleHandle();

#if defined(_WIN32)
// Called by the library entry with the module handle Windows gives it.
void recordModuleHandle(void* module);
#endif

// Shows a short note to the user: a message box on Windows, a line on standard error elsewhere.
void showNote(const char* text);
} // namespace os
