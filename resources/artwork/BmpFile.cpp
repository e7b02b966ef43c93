/*
 * Converts palettised images to and from the bytes of an 8-bit BMP. Encoding writes the headers,
 * palette and padded rows in order; decoding checks the same layout field by field before it
 * touches the image, so the two must change together. Both work on byte vectors in memory, and the
 * file functions only move those bytes to or from disk. Numbers are put together byte by byte, so
 * the result does not depend on the machine's byte order.
 */
#include "BmpFile.h"

#include <fstream>
#include <iterator>

namespace artwork
{

namespace
{

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelsPerMetre = 2835; // 72 dpi

void put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low half first, and each half low byte first: 0x12345678 is stored as 78 56 34 12.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// Does no bounds check: the caller must know that at + 1 lies inside the data.
std::uint32_t get16(const std::vector<std::uint8_t>& in, std::size_t at)
{
    return static_cast<std::uint32_t>(in[at]) | static_cast<std::uint32_t>(in[at + 1]) << 8;
}
std::uint32_t get32(const std::vector<std::uint8_t>& in, std::size_t at)
{
    return get16(in, at) | get16(in, at + 2) << 16;
}

// Rounds up to a multiple of four: a width of 5 gives 8, and 8 stays 8.
std::uint32_t rowStride(int width) { return (static_cast<std::uint32_t>(width) + 3u) & ~3u; }

} // namespace

std::vector<std::uint8_t> encodeBmp(const IndexedImage& image)
{
    const std::uint32_t colors = static_cast<std::uint32_t>(image.palette.size());
    const std::uint32_t stride = rowStride(image.width);
    const std::uint32_t pixelBytes = stride * static_cast<std::uint32_t>(image.height);
    // Where the pixels start. With 256 colours that is 14 + 40 + 1024 = 1078.
    const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize + 4 * colors;

    std::vector<std::uint8_t> out;
    out.reserve(offset + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    // The size of the whole file, which decodeBmp compares with the number of bytes it was given.
    put32(out, offset + pixelBytes);
    // Two reserved 16-bit fields, written as one zero.
    put32(out, 0);
    put32(out, offset);

    put32(out, kInfoHeaderSize);
    put32(out, static_cast<std::uint32_t>(image.width));
    put32(out, static_cast<std::uint32_t>(image.height)); // positive: bottom-up
    put16(out, 1);                                        // planes
    put16(out, 8);                                        // bits per pixel
    put32(out, 0);                                        // BI_RGB
    put32(out, pixelBytes);
    put32(out, kPixelsPerMetre);
    put32(out, kPixelsPerMetre);
    put32(out, colors);
    put32(out, 0); // all colours important

    // Palette entries hold red in bits 16 to 23 and blue in the lowest byte; the file wants blue
    // first and a zero fourth byte.
    for (std::uint32_t c : image.palette)
    {
        out.push_back(static_cast<std::uint8_t>(c));       // blue
        out.push_back(static_cast<std::uint8_t>(c >> 8));  // green
        out.push_back(static_cast<std::uint8_t>(c >> 16)); // red
        out.push_back(0);
    }
    // Starts with the last image row, because the positive height written above promises bottom-up
    // order.
    for (int y = image.height - 1; y >= 0; --y)
    {
        const std::uint8_t* row = image.pixels.data() + pixelIndex(0, y, image.width);
        out.insert(out.end(), row, row + image.width);
        // Adds zero to three bytes so that the next row starts on a multiple of four.
        out.insert(out.end(), stride - static_cast<std::uint32_t>(image.width), 0);
    }
    return out;
}

bool writeBmp(const std::string& path, const IndexedImage& image)
{
    const std::vector<std::uint8_t> bytes = encodeBmp(image);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return static_cast<bool>(file);
}

// The image is left alone if a header check fails, but a bad pixel index is found only while
// filling it, so its contents count only when this returns true.
bool decodeBmp(const std::vector<std::uint8_t>& in, IndexedImage& image)
{
    // Must come first: the header reads below go up to byte 49, and this guarantees 54.
    if (in.size() < kFileHeaderSize + kInfoHeaderSize || in[0] != 'B' || in[1] != 'M')
        return false;
    if (get32(in, 2) != in.size() || get32(in, 14) != kInfoHeaderSize)
        return false;
    const std::int32_t width = static_cast<std::int32_t>(get32(in, 18));
    const std::int32_t height = static_cast<std::int32_t>(get32(in, 22));
    const std::uint32_t colors = get32(in, 46);
    // Requiring a positive height also turns away top-down bitmaps, which store it negated.
    if (width <= 0 || height <= 0 || get16(in, 26) != 1 || get16(in, 28) != 8 || get32(in, 30) != 0)
        return false;
    // A zero count, which the format allows as shorthand for a full palette, is refused, and an
    // 8-bit index cannot reach beyond 256 entries.
    if (colors == 0 || colors > 256)
        return false;
    const std::uint32_t offset = get32(in, 10);
    const std::uint32_t stride = rowStride(width);
    // The length must match exactly. For 5 by 3 pixels and 2 colours the offset is 62 and the
    // stride 8, so the file has 62 + 24 = 86 bytes. The factors are widened first so that on
    // 64-bit targets the product cannot wrap.
    if (offset != kFileHeaderSize + kInfoHeaderSize + 4 * colors ||
        static_cast<std::size_t>(offset) + static_cast<std::size_t>(stride) * static_cast<std::size_t>(height) !=
            in.size())
        return false;

    image.width = width;
    image.height = height;
    image.palette.clear();
    for (std::uint32_t i = 0; i < colors; ++i)
    {
        const std::size_t at = kFileHeaderSize + kInfoHeaderSize + 4 * i;
        image.palette.push_back(static_cast<std::uint32_t>(in[at + 2]) << 16 |
                                static_cast<std::uint32_t>(in[at + 1]) << 8 | in[at]);
    }
    image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (std::int32_t y = 0; y < height; ++y)
    {
        // Undoes the bottom-up order: in that 5 by 3 example, image row 0 is read from 62 + 2 * 8
        // = 78.
        const std::size_t row = offset + static_cast<std::size_t>(height - 1 - y) * stride;
        for (std::int32_t x = 0; x < width; ++x)
        {
            const std::uint8_t index = in[row + x];
            // Keeps the rule that every pixel has a palette entry, so later lookups need no check.
            if (index >= colors)
                return false;
            image.pixels[pixelIndex(x, y, width)] = index;
        }
    }
    return true;
}

bool readBmp(const std::string& path, IndexedImage& image)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    // The extra parentheses keep this from being parsed as a function declaration. An empty file
    // gives no bytes and fails decodeBmp's size check.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return decodeBmp(bytes, image);
}

} // namespace artwork
