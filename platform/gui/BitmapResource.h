// How the kit finds a bitmap among the plug-in's own resources. Each plug-in library defines
// this function once, in the table that kit_embed_bitmaps generates from its BMP files.
#pragma once

#include <cstddef>

// A panel's bitmaps are embedded twice: as drawn for a screen of normal density under their own
// ids, and drawn at twice the size for a screen of double density under the id plus this offset
// (the background 128 at 2128). The build reads the number from here.
constexpr int kDoubleSizeBitmapIdOffset = 2000;
constexpr int bitmapResourceId(int id, int scale) { return scale == 2 ? id + kDoubleSizeBitmapIdOffset : id; }

// Returns the bytes of the BMP file embedded under id and stores their count in size, or
// returns null (size untouched) when the library has no such resource.
const unsigned char* findBitmapResource(int id, std::size_t* size);
