// Stand-in artwork for the kit's tests: film strips whose frames are flat, distinct colours, so
// a test can tell from one drawn pixel which frame a control shows.
#pragma once

#include "GuiTypes.h"

#include <cstdint>
#include <vector>

namespace testbitmaps
{
// Resource ids of the stand-ins embedded in the test program.
enum Id
{
    kKnobId = 1,    // 20 x 20, 55 frames
    kOnOffId = 2,   // 8 x 5, 2 frames
    kDisplayId = 3, // 6 x 3, 12 frames in the strip
    kKickId = 4,    // 8 x 5, 2 frames
    kPanelId = 5,   // 64 x 48, one flat colour
    kFieldId = 6,   // 40 x 10, one flat colour
};

constexpr int kKnobSize = 20;
constexpr int kKnobFrames = 55;
constexpr int kButtonWidth = 8;
constexpr int kButtonHeight = 5;
constexpr int kDisplayWidth = 6;
constexpr int kDisplayHeight = 3;
constexpr int kDisplayStripFrames = 12;
constexpr int kPanelWidth = 64;
constexpr int kPanelHeight = 48;
constexpr int kFieldWidth = 40;
constexpr int kFieldHeight = 10;

inline CColor frameColor(int frame)
{
    return {static_cast<std::uint8_t>(10 + frame * 4), static_cast<std::uint8_t>(250 - frame * 4),
            static_cast<std::uint8_t>((frame * 53) % 256), 0};
}
constexpr CColor kPanelColor{90, 90, 90, 0};
constexpr CColor kFieldColor{20, 30, 110, 0};

// An 8-bit image: palette plus one index per pixel, rows top first.
struct IndexedImage
{
    int width = 0;
    int height = 0;
    std::vector<CColor> palette;
    std::vector<std::uint8_t> indices;

    CColor at(int x, int y) const { return palette[indices[static_cast<std::size_t>(y) * width + x]]; }
};

inline IndexedImage stripImage(int width, int frames, int frameHeight)
{
    IndexedImage image{width, frames * frameHeight, {}, {}};
    for (int frame = 0; frame < frames; ++frame)
        image.palette.push_back(frameColor(frame));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < width; ++x)
            image.indices.push_back(static_cast<std::uint8_t>(y / frameHeight));
    return image;
}

inline IndexedImage flatImage(int width, int height, const CColor& color)
{
    return {width, height, {color}, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 0)};
}

// A BMP file image of image at 8 (palettised) or 24 bits per pixel, rows stored bottom first
// unless topDown.
inline std::vector<unsigned char> encodeBmp(const IndexedImage& image, int bits, bool topDown)
{
    const std::size_t stride = (static_cast<std::size_t>(image.width) * bits + 31) / 32 * 4;
    const std::size_t paletteSize = bits == 8 ? image.palette.size() * 4 : 0;
    const std::size_t offset = 14 + 40 + paletteSize;
    std::vector<unsigned char> file(offset + stride * image.height, 0);
    auto put = [&file](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, static_cast<std::uint32_t>(file.size()), 4);
    put(10, static_cast<std::uint32_t>(offset), 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(image.width), 4);
    put(22, static_cast<std::uint32_t>(topDown ? -image.height : image.height), 4);
    put(26, 1, 2);
    put(28, static_cast<std::uint32_t>(bits), 2);
    put(46, bits == 8 ? static_cast<std::uint32_t>(image.palette.size()) : 0, 4);
    for (std::size_t i = 0; bits == 8 && i < image.palette.size(); ++i)
    {
        file[54 + 4 * i] = image.palette[i].blue;
        file[55 + 4 * i] = image.palette[i].green;
        file[56 + 4 * i] = image.palette[i].red;
    }
    for (int y = 0; y < image.height; ++y)
    {
        unsigned char* row = &file[offset + stride * (topDown ? y : image.height - 1 - y)];
        for (int x = 0; x < image.width; ++x)
        {
            if (bits == 8)
            {
                row[x] = image.indices[static_cast<std::size_t>(y) * image.width + x];
            }
            else
            {
                const CColor c = image.at(x, y);
                row[3 * x] = c.blue;
                row[3 * x + 1] = c.green;
                row[3 * x + 2] = c.red;
            }
        }
    }
    return file;
}
} // namespace testbitmaps
