/*
 * Builds a whole PNG in memory and only then opens the target. writePng pulls rows from the
 * caller's rowAt, turns each into a filter byte plus RGB bytes, and hands the result to
 * storedZlib, which cuts it into blocks and appends a checksum. putChunk then frames header, image
 * data and the empty end marker, taking each CRC over the bytes it has just appended.
 */
#include "PngWriter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace
{
// Covers bytes from index from to the end, so a chunk can be checked in place at the tail of the
// growing file.
std::uint32_t crc32(const std::vector<unsigned char>& bytes, std::size_t from)
{
    // Built once, on the first call; each entry is the effect of one byte value shifted through
    // the reflected polynomial bit by bit.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n)
        {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = from; i < bytes.size(); ++i)
        c = table[(c ^ bytes[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void putBigEndian(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

// Length, type, data and the CRC of type and data.
void putChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data)
{
    // The length counts data only, without type or CRC; for the empty end chunk it is 0 and the
    // CRC covers just the four type letters.
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian(out, crc32(out, typeStart));
}

// A zlib stream of stored deflate blocks, at most 65535 bytes each.
std::vector<unsigned char> storedZlib(const std::vector<unsigned char>& raw)
{
    std::vector<unsigned char> out = {0x78, 0x01};
    std::size_t at = 0;
    // The body runs at least once, so even empty input gets the final block a deflate stream must
    // have.
    do
    {
        // The length field has 16 bits, hence the cap: 70000 bytes become a block of 65535 flagged
        // 0 and one of 4465 flagged 1.
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<unsigned char>(length));
        out.push_back(static_cast<unsigned char>(length >> 8));
        // Stored blocks repeat their length as its complement, both low byte first, unlike the
        // big-endian numbers elsewhere in the file.
        out.push_back(static_cast<unsigned char>(~length));
        out.push_back(static_cast<unsigned char>(~length >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    // Adler-32 of the uncompressed bytes, not of the blocks. Both sums stay below 65521, so each
    // fits its 16-bit half.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const unsigned char byte : raw)
    {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBigEndian(out, (b << 16) | a);
    return out;
}
} // namespace

bool writePng(const char* path, int width, int height, const std::function<const std::uint32_t*(int)>& rowAt)
{
    if (width <= 0 || height <= 0)
        return false;
    // Each row: filter type 0 (none), then red, green, blue per pixel.
    std::vector<unsigned char> raw;
    // One filter byte per row: 2 x 3 pixels need 3 * (1 + 6) = 21 bytes.
    raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y)
    {
        const std::uint32_t* row = rowAt(y);
        raw.push_back(0);
        for (int x = 0; x < width; ++x)
        {
            raw.push_back(static_cast<unsigned char>(row[x] >> 16));
            raw.push_back(static_cast<unsigned char>(row[x] >> 8));
            raw.push_back(static_cast<unsigned char>(row[x]));
        }
    }
    std::vector<unsigned char> header;
    putBigEndian(header, static_cast<std::uint32_t>(width));
    putBigEndian(header, static_cast<std::uint32_t>(height));
    // 8 bits per channel, colour type 2 (RGB), deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {8, 2, 0, 0, 0});

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", storedZlib(raw));
    putChunk(file, "IEND", {});

    std::FILE* out = std::fopen(path, "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose comes first in the condition so that it runs after a short write too; buffered data
    // may fail only there, so its result counts.
    return std::fclose(out) == 0 && written;
}
