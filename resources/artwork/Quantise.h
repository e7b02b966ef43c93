// Colour reduction of a true-colour drawing to an 8-bit palettised picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace artwork
{

// Where pixel (x, y) of a picture width pixels wide sits in a row-by-row array.
inline std::size_t pixelIndex(int x, int y, int width)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

// 0x00RRGGBB, one per pixel, rows top first.
struct RgbImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[pixelIndex(x, y, width)]; }
};

struct IndexedImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> palette; // 0x00RRGGBB, at most 256 entries
    std::vector<std::uint8_t> pixels;   // palette indices, rows top first

    std::uint32_t colorAt(int x, int y) const { return palette[pixels[pixelIndex(x, y, width)]]; }
    RgbImage toRgb() const;
};

struct QuantiseOptions
{
    // Dithering restarts at every multiple of this many rows, so that each film-strip
    // frame looks the same whichever frame precedes it. 0 means the whole picture.
    int frameHeight = 0;
    // Colours that must be in the palette, at its start, exactly as given.
    std::vector<std::uint32_t> reserved;
    // Per pixel: -1, or the index into `reserved` the pixel must get. Such pixels
    // take no dithering error, so they match the picture they were copied from.
    std::vector<int> fixedIndex;
};

// Median cut (refined by a few rounds of k-means) into at most 256 colours, then
// serpentine Floyd-Steinberg in integer arithmetic. Fully deterministic.
IndexedImage quantise(const RgbImage& image, const QuantiseOptions& options = {});

} // namespace artwork
