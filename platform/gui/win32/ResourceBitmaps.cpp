// findBitmapResource on Windows: the bitmaps are BITMAP resources of the DLL itself (see
// kit_embed_bitmaps), stored as device-independent bitmaps without the BMP file header, which
// the kit's decoder reads as they are.
#include "BitmapResource.h"
#include "Platform.h"

#include <windows.h>

const unsigned char* findBitmapResource(int id, std::size_t* size)
{
    const auto module = static_cast<HMODULE>(os::moduleHandle());
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2)); // RT_BITMAP
    if (!found)
        return nullptr;
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        return nullptr;
    // Resources stay mapped as long as the module is loaded; there is nothing to free.
    *size = SizeofResource(module, found);
    return static_cast<const unsigned char*>(bytes);
}
