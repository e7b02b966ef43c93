// Writes 8-bit RGB PNG files without a compression library: the image data goes into stored
// (uncompressed) deflate blocks. For screenshots and test records, where size does not matter.
#pragma once

#include <cstdint>
#include <functional>

// rowAt(y) returns row y, top first, each pixel 0xXXRRGGBB. False when the file cannot be written.
bool writePng(const char* path, int width, int height, const std::function<const std::uint32_t*(int)>& rowAt);
