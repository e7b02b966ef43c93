/*
 * Converts palettised pictures to and from uncompressed 8-bit BMP files. Encoding and decoding
 * work on byte vectors, and the file functions only wrap them. The decoder accepts just the layout
 * the encoder produces, with the palette straight after the headers and the pixels straight after
 * the palette, so a change to one side needs the same change in the other.
 */
#include "bmp.h"

#include <fstream>
#include <iterator>

namespace artwork
{

namespace
{

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kPixelsPerMetre = 2835; // 72 dpi

// Low byte first, as BMP requires; bits above the sixteenth are dropped.
void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// No bounds check: the caller must know that both bytes exist.
uint32_t get16(const std::vector<uint8_t>& in, size_t at) { return uint32_t(in[at]) | uint32_t(in[at + 1]) << 8; }
uint32_t get32(const std::vector<uint8_t>& in, size_t at) { return get16(in, at) | get16(in, at + 2) << 16; }

// BMP rows are padded to a multiple of four bytes: width 5 gives 8, and width 8 stays 8.
uint32_t rowStride(int width) { return (uint32_t(width) + 3u) & ~3u; }

} // namespace

std::vector<uint8_t> encodeBmp(const IndexedImage& image)
{
    const uint32_t colours = uint32_t(image.palette.size());
    const uint32_t stride = rowStride(image.width);
    const uint32_t pixelBytes = stride * uint32_t(image.height);
    // With 16 colours the pixels start at 14 + 40 + 64 = 118.
    const uint32_t offset = kFileHeaderSize + kInfoHeaderSize + 4 * colours;

    std::vector<uint8_t> out;
    out.reserve(offset + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + pixelBytes);
    put32(out, 0);
    put32(out, offset);

    put32(out, kInfoHeaderSize);
    put32(out, uint32_t(image.width));
    put32(out, uint32_t(image.height)); // positive: bottom-up
    put16(out, 1);                      // planes
    put16(out, 8);                      // bits per pixel
    put32(out, 0);                      // BI_RGB
    put32(out, pixelBytes);
    put32(out, kPixelsPerMetre);
    put32(out, kPixelsPerMetre);
    put32(out, colours);
    put32(out, 0); // all colours important

    for (uint32_t c : image.palette)
    {
        out.push_back(uint8_t(c));       // blue
        out.push_back(uint8_t(c >> 8));  // green
        out.push_back(uint8_t(c >> 16)); // red
        out.push_back(0);
    }
    // The last row goes first, to agree with the positive height in the header.
    for (int y = image.height - 1; y >= 0; --y)
    {
        const uint8_t* row = image.pixels.data() + size_t(y) * size_t(image.width);
        out.insert(out.end(), row, row + image.width);
        out.insert(out.end(), stride - uint32_t(image.width), 0);
    }
    return out;
}

bool writeBmp(const std::string& path, const IndexedImage& image)
{
    const std::vector<uint8_t> bytes = encodeBmp(image);
    // A failed open leaves the stream in a failed state and the write does nothing, so the test at
    // the end reports that too.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

// The image is untouched if a header check fails, but may be partly overwritten when a bad pixel
// index is found.
bool decodeBmp(const std::vector<uint8_t>& in, IndexedImage& image)
{
    // The size test must come first, as the fixed header offsets are read without further checks.
    if (in.size() < kFileHeaderSize + kInfoHeaderSize || in[0] != 'B' || in[1] != 'M')
        return false;
    if (get32(in, 2) != in.size() || get32(in, 14) != kInfoHeaderSize)
        return false;
    const int32_t width = int32_t(get32(in, 18));
    // Read as signed, so a top-down file, which has a negative height, is rejected below.
    const int32_t height = int32_t(get32(in, 22));
    const uint32_t colours = get32(in, 46);
    if (width <= 0 || height <= 0 || get16(in, 26) != 1 || get16(in, 28) != 8 || get32(in, 30) != 0)
        return false;
    // BMP lets 0 stand for a full palette, but here the count must be explicit. The upper limit
    // also keeps 4 * colours small.
    if (colours == 0 || colours > 256)
        return false;
    const uint32_t offset = get32(in, 10);
    const uint32_t stride = rowStride(width);
    // The exact size match is what keeps the unchecked palette and pixel reads below within the
    // buffer.
    if (offset != kFileHeaderSize + kInfoHeaderSize + 4 * colours ||
        size_t(offset) + size_t(stride) * size_t(height) != in.size())
        return false;

    image.width = width;
    image.height = height;
    image.palette.clear();
    for (uint32_t i = 0; i < colours; ++i)
    {
        const size_t at = kFileHeaderSize + kInfoHeaderSize + 4 * i;
        image.palette.push_back(uint32_t(in[at + 2]) << 16 | uint32_t(in[at + 1]) << 8 | in[at]);
    }
    image.pixels.assign(size_t(width) * size_t(height), 0);
    for (int32_t y = 0; y < height; ++y)
    {
        // Undoes the bottom-up order: with height 3, picture row 0 comes from stored row 2.
        const size_t row = offset + size_t(height - 1 - y) * stride;
        for (int32_t x = 0; x < width; ++x)
        {
            const uint8_t index = in[row + size_t(x)];
            // Ensures that later palette lookups by pixel value stay in range.
            if (index >= colours)
                return false;
            image.pixels[size_t(y) * size_t(width) + size_t(x)] = index;
        }
    }
    return true;
}

bool readBmp(const std::string& path, IndexedImage& image)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    // The extra parentheses stop this from being parsed as a function declaration. An empty file
    // gives an empty vector, which decodeBmp rejects.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return decodeBmp(bytes, image);
}

} // namespace artwork
