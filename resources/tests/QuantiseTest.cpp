/*
 * Runs quantise on small generated pictures and compares the palette, the indices and the picture
 * rebuilt by toRgb with the input. The cases cover a picture that fits the palette, one that needs
 * dithering, and one with reserved colours and fixed pixels. A last case sends an indexed image
 * through the BMP encoder and decoder in memory.
 */
#include "Quantise.h"
#include "BmpFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace artwork;

namespace
{

// Shifts by 16, 8 or 0 for red, green or blue; ch must be 0..2, as a larger one would make the
// shift negative.
int channel(std::uint32_t c, int ch) { return static_cast<int>((c >> (16 - 8 * ch)) & 0xff); }

TEST(Quantise, KeepsAPictureOfFewColorsExactly)
{
    RgbImage image{7, 5, {}};
    for (int i = 0; i < 35; ++i)
        image.pixels.push_back(i % 3 == 0 ? 0x102030u : i % 3 == 1 ? 0xff8000u : 0x00ff00u);
    const IndexedImage out = quantise(image);
    EXPECT_EQ(out.palette.size(), 3u);
    EXPECT_EQ(out.toRgb().pixels, image.pixels);
}

// A slow diagonal gradient through all three channels has far more than 256 colours;
// dithering must keep every local average on the original, i.e. no visible bands,
// while no single pixel strays far.
TEST(Quantise, DithersGradientsWithoutBanding)
{
    const int w = 256, h = 128;
    RgbImage image{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // t runs from 0 to about 0.995, so red spans 30..229, green 60..179 and blue 200..51,
            // leaving headroom for carried error at both ends of the range.
            const double t = (x + y * 0.5) / (w + h * 0.5);
            const int r = static_cast<int>(std::lround(30 + 200 * t)),
                      g = static_cast<int>(std::lround(60 + 120 * t * t)),
                      b = static_cast<int>(std::lround(200 - 150 * t));
            image.pixels.push_back(static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
                                   static_cast<std::uint32_t>(b));
        }
    const IndexedImage out = quantise(image);
    ASSERT_LE(out.palette.size(), 256u);
    std::set<std::uint32_t> distinct(image.pixels.begin(), image.pixels.end());
    // With 256 colours or fewer the picture would be copied exactly, and the checks below would
    // pass without any dithering.
    ASSERT_GT(distinct.size(), 256u) << "the fixture must need reducing";

    const RgbImage back = out.toRgb();
    // The 8 by 8 blocks tile the picture exactly. One pixel may be off by up to 12, but the mean
    // over a block's 64 pixels by no more than 1.
    for (int by = 0; by + 8 <= h; by += 8)
        for (int bx = 0; bx + 8 <= w; bx += 8)
            for (int ch = 0; ch < 3; ++ch)
            {
                double want = 0, got = 0;
                for (int y = by; y < by + 8; ++y)
                    for (int x = bx; x < bx + 8; ++x)
                    {
                        want += channel(image.at(x, y), ch);
                        got += channel(back.at(x, y), ch);
                        ASSERT_LE(std::abs(channel(image.at(x, y), ch) - channel(back.at(x, y), ch)), 12);
                    }
                EXPECT_NEAR(got / 64, want / 64, 1.0) << "block " << bx << "," << by << " channel " << ch;
            }
}

// Reserved colours open the palette in the given order and fixed pixels get exactly
// their index, whatever error the dithering carries towards them.
TEST(Quantise, FixedPixelsKeepTheirReservedColor)
{
    const int w = 40, h = 20;
    RgbImage image{w, h, {}};
    QuantiseOptions options;
    // The two greys differ by a single level, so one level of carried error reaching a border
    // pixel would be enough to select the wrong one.
    options.reserved = {0x808080u, 0x7f7f7fu};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            image.pixels.push_back(border ? ((x + y) % 2 ? 0x808080u : 0x7f7f7fu)
                                          : static_cast<std::uint32_t>((x * 6) << 16 | (y * 12) << 8 | (x * y) % 256));
            // The parity must match the colours above: odd x + y is 0x808080 at index 0, even is
            // 0x7f7f7f at index 1.
            options.fixedIndex.push_back(border ? ((x + y) % 2 ? 0 : 1) : -1);
        }
    const IndexedImage out = quantise(image, options);
    ASSERT_GE(out.palette.size(), 2u);
    EXPECT_EQ(out.palette[0], 0x808080u);
    EXPECT_EQ(out.palette[1], 0x7f7f7fu);
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
    {
        if (options.fixedIndex[i] >= 0)
        {
            ASSERT_EQ(out.pixels[i], options.fixedIndex[i]) << "pixel " << i;
        }
    }
}

TEST(Bmp, RoundTripsOddWidthsAndAFullPalette)
{
    IndexedImage image;
    image.width = 5; // rows padded by 3 bytes
    image.height = 3;
    // The factor is odd, so all 256 entries differ modulo 2^24. The mask matters only for i = 255,
    // whose product needs a 25th bit.
    for (std::uint32_t i = 0; i < 256; ++i)
        image.palette.push_back(i * 0x010203u & 0xffffffu);
    // Values run from 0 to 238. The last row starts with 170 and the first with 0, so a swapped
    // row order would show.
    for (int i = 0; i < 15; ++i)
        image.pixels.push_back(static_cast<std::uint8_t>(i * 17));
    const std::vector<std::uint8_t> bytes = encodeBmp(image);
    // File header, info header, 256 palette entries of 4 bytes, then three rows of 5 pixels padded
    // to 8 bytes: 1102 in all.
    EXPECT_EQ(bytes.size(), 14u + 40u + 1024u + 8u * 3u);
    IndexedImage back;
    ASSERT_TRUE(decodeBmp(bytes, back));
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.palette, image.palette);
    EXPECT_EQ(back.pixels, image.pixels);
    // Bottom-up: the file's first pixel row is the picture's last.
    EXPECT_EQ(bytes[14 + 40 + 1024], image.pixels[10]);
}

} // namespace
