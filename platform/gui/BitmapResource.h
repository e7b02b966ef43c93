// How the kit finds a bitmap among the plug-in's own resources. Each plug-in library defines
// this function once, in the table that kit_embed_bitmaps generates from its BMP files.
#pragma once

#include <cstddef>

// Returns the bytes of the BMP file embedded under id and stores their count in size, or
// returns null (size untouched) when the library has no such resource.
const unsigned char* findBitmapResource(int id, std::size_t* size);
