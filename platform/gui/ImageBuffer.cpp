/*
 * Reads finished pixels back through getRow, so both functions here see everything drawn so far,
 * whichever platform drew it.
 */
#include "ImageBuffer.h"

#include "PngWriter.h"

CColor ImageBuffer::getPixel(int x, int y) const
{
    // Outside the image the answer is black.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {};
    const std::uint32_t pixel = getRow(y)[x];
    return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
            static_cast<std::uint8_t>(pixel), 0};
}

bool ImageBuffer::saveToPng(const char* path) const
{
    return writePng(path, width, height, [this](int y) { return getRow(y); });
}
