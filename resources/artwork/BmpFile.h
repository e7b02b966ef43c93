// 8-bit palettised Windows bitmaps: BITMAPFILEHEADER + BITMAPINFOHEADER, uncompressed,
// rows bottom-up and padded to 4 bytes, the form the plug-ins' resource compiler embeds.
#pragma once

#include "Quantise.h"

#include <string>

namespace artwork
{

std::vector<std::uint8_t> encodeBmp(const IndexedImage& image);
bool writeBmp(const std::string& path, const IndexedImage& image);

// Reads back only the form encodeBmp writes; returns false for anything else.
bool decodeBmp(const std::vector<std::uint8_t>& bytes, IndexedImage& image);
bool readBmp(const std::string& path, IndexedImage& image);

} // namespace artwork
