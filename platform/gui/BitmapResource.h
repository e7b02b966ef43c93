// How the kit finds a bitmap among the plug-in's own resources. Each plug-in library defines
// this function once, in the table that kit_embed_bitmaps generates from its BMP files.
#pragma once

#include <cstddef>

// A panel's bitmaps are embedded three times: as drawn for a screen of normal density under their
// own ids, drawn at twice the size for a screen of double density under the id plus the first
// offset (the background 128 at 2128), and at three times the size under the id plus the second
// (3128). The build reads the numbers from here.
constexpr int kDoubleSizeBitmapIdOffset = 2000;
constexpr int kTripleSizeBitmapIdOffset = 3000;
constexpr int bitmapResourceId(int id, int scale)
{
    return scale == 2 ? id + kDoubleSizeBitmapIdOffset : scale == 3 ? id + kTripleSizeBitmapIdOffset : id;
}

// Returns the bytes of the BMP file embedded under id and stores their count in size, or
// returns null (size untouched) when the library has no such resource.
const unsigned char* findBitmapResource(int id, std::size_t* size);
