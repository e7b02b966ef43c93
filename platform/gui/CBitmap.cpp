#include "CBitmap.h"

#include "BitmapResource.h"

#include <cstdlib>

namespace
{
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderMinSize = 40;

std::uint32_t readLe(const unsigned char* p, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

std::uint32_t opaque(const unsigned char* bgr) { return 0xff000000u | (bgr[2] << 16) | (bgr[1] << 8) | bgr[0]; }

// The sets drawn at whole scales; other scales are reduced from the next one up.
int wholeScaleOf(int scale) { return scale == 2 || scale == 3 ? scale : 1; }
} // namespace

CBitmap::CBitmap(long resourceId, int scale) { load(resourceId, wholeScaleOf(scale)); }

CBitmap::CBitmap(const unsigned char* data, std::size_t size, int scale) : scale(wholeScaleOf(scale))
{
    decode(data, size);
}

CBitmap::CBitmap(long resourceId, double scale, const StripPlace& strip)
{
    load(resourceId, scale <= 2.0 ? 2 : 3);
    if (!isLoaded() || this->scale == 1.0 || this->scale == scale || getWidth() != strip.width ||
        getHeight() != strip.frameHeight * strip.frames)
        return;
    pixels = reduceStrip(pixels.data(), static_cast<int>(this->scale), strip, scale);
    this->scale = scale;
    place = strip;
    pixelWidth = scaledSpan(strip.left, strip.width, scale);
    pixelHeight = scaledSpan(strip.top, strip.frameHeight, scale) * strip.frames;
}

void CBitmap::load(long id, int wholeScale)
{
    resourceId = id;
    scale = wholeScale;
    std::size_t size = 0;
    const unsigned char* data = findBitmapResource(bitmapResourceId(static_cast<int>(id), wholeScale), &size);
    // Without a drawing for the scale the normal one is shown enlarged rather than not at all.
    if (!data && wholeScale != 1)
    {
        scale = 1;
        data = findBitmapResource(static_cast<int>(id), &size);
    }
    if (data)
        decode(data, size);
}

CPoint CBitmap::pixelOf(const CPoint& point) const
{
    const int frame = place.frameHeight > 0 && point.y >= 0 ? point.y / place.frameHeight : 0;
    return {scaledSpan(place.left, point.x, scale),
            frame * scaledSpan(place.top, place.frameHeight, scale) +
                scaledSpan(place.top, point.y - frame * place.frameHeight, scale)};
}

void CBitmap::decode(const unsigned char* data, std::size_t size)
{
    // A BMP file starts with a file header that says where the pixels are; a Windows bitmap
    // resource is the same without that header, its pixels right after the palette.
    const bool fileHeader = data && size >= 2 && data[0] == 'B' && data[1] == 'M';
    const std::size_t infoStart = fileHeader ? kFileHeaderSize : 0;
    if (!data || size < infoStart + kInfoHeaderMinSize)
        return;
    const unsigned char* info = data + infoStart;
    const std::size_t infoSize = readLe(info, 4);
    const auto w = static_cast<std::int32_t>(readLe(info + 4, 4));
    const auto h = static_cast<std::int32_t>(readLe(info + 8, 4));
    const std::uint32_t bitCount = readLe(info + 14, 2);
    const std::uint32_t compression = readLe(info + 16, 4);
    std::uint32_t colorsUsed = readLe(info + 32, 4);
    // Height < 0 marks rows stored top first; the usual order is bottom first.
    const bool topDown = h < 0;
    const std::int64_t rows = std::llabs(static_cast<long long>(h));
    if (infoSize < kInfoHeaderMinSize || infoSize > size - infoStart || compression != 0 || w <= 0 || rows == 0 ||
        w > 32768 || rows > 32768 || (bitCount != 8 && bitCount != 24))
        return;

    const unsigned char* palette = info + infoSize;
    if (bitCount == 8)
    {
        if (colorsUsed == 0 || colorsUsed > 256)
            colorsUsed = 256;
        if (infoStart + infoSize + colorsUsed * 4 > size)
            return;
    }
    else if (!fileHeader && colorsUsed > 256)
        return;
    const std::size_t pixelOffset = fileHeader ? readLe(data + 10, 4) : infoSize + colorsUsed * 4;
    // Each row is padded to a multiple of four bytes.
    const std::size_t stride = (static_cast<std::size_t>(w) * bitCount + 31) / 32 * 4;
    if (pixelOffset > size || stride * static_cast<std::size_t>(rows) > size - pixelOffset)
        return;

    pixelWidth = w;
    pixelHeight = static_cast<int>(rows);
    place = {0, 0, pixelWidth / static_cast<int>(scale), pixelHeight / static_cast<int>(scale), 1};
    pixels.resize(static_cast<std::size_t>(pixelWidth) * pixelHeight);
    for (int y = 0; y < pixelHeight; ++y)
    {
        const unsigned char* row = data + pixelOffset + stride * (topDown ? y : pixelHeight - 1 - y);
        std::uint32_t* out = &pixels[static_cast<std::size_t>(y) * pixelWidth];
        for (int x = 0; x < pixelWidth; ++x)
        {
            if (bitCount == 24)
                out[x] = opaque(row + 3 * x);
            else
                // An index past the palette reads as black rather than past the buffer.
                out[x] = row[x] < colorsUsed ? opaque(palette + 4 * row[x]) : 0xff000000u;
        }
    }
}
