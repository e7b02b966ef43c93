/*
 * Checks that CBitmap decodes BMP bytes and embedded resources correctly and is reference counted.
 * The decoding tests encode a generated image in memory, hand the bytes to CBitmap and compare the
 * result with the source through pixelOf. The last two tests load by resource id instead, and
 * follow one bitmap's count while a frame and a button hold it.
 */
#include "BitmapResource.h"
#include "CBitmap.h"
#include "CControls.h"
#include "CFrame.h"
#include "TestBitmaps.h"

#include <gtest/gtest.h>

using namespace testbitmaps;

namespace
{
// Pixels are packed row by row, top row first, with red in bits 16 to 23: 0x00123456 gives {0x12,
// 0x34, 0x56, 0}. The top byte is dropped.
CColor pixelOf(const CBitmap& bitmap, int x, int y)
{
    const std::uint32_t p = bitmap.getPixels()[static_cast<std::size_t>(y) * bitmap.getWidth() + x];
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p), 0};
}

// Odd widths leave padding at the end of every row; every pixel differs from its neighbours.
IndexedImage gradientImage(int width, int height)
{
    // Each pixel gets its own palette entry and an index is one byte, so width * height must not
    // exceed 256; the largest case here is 8 x 4 = 32.
    IndexedImage image{width, height, {}, {}};
    for (int i = 0; i < width * height; ++i)
    {
        image.palette.push_back({static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i),
                                 static_cast<std::uint8_t>(i * 13), 0});
        image.indices.push_back(static_cast<std::uint8_t>(i));
    }
    return image;
}
} // namespace

struct BmpCase
{
    int bits;
    bool topDown;
    int width;
    // Windows bitmap resources are BMP files without their 14-byte file header.
    bool fileHeader = true;
};

class BmpDecoding : public ::testing::TestWithParam<BmpCase>
{
};

TEST_P(BmpDecoding, ReadsEveryPixelInPlace)
{
    const BmpCase c = GetParam();
    const IndexedImage source = gradientImage(c.width, 4);
    std::vector<unsigned char> file = encodeBmp(source, c.bits, c.topDown);
    if (!c.fileHeader)
        file.erase(file.begin(), file.begin() + 14);
    const CBitmap bitmap(file.data(), file.size());
    ASSERT_TRUE(bitmap.isLoaded());
    ASSERT_EQ(bitmap.getWidth(), c.width);
    ASSERT_EQ(bitmap.getHeight(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < c.width; ++x)
            ASSERT_EQ(pixelOf(bitmap, x, y), source.at(x, y)) << "at " << x << ", " << y;
}

// BMP rows are padded to a multiple of 4 bytes: 5 pixels take 8 bytes at 8 bits and 16 at 24 bits,
// while width 8 at 8 bits needs no padding.
INSTANTIATE_TEST_SUITE_P(Layouts, BmpDecoding,
                         ::testing::Values(BmpCase{8, false, 5}, BmpCase{8, false, 8}, BmpCase{8, true, 3},
                                           BmpCase{24, false, 5}, BmpCase{24, true, 2}, BmpCase{8, false, 5, false},
                                           BmpCase{8, true, 3, false}, BmpCase{24, false, 5, false}));

TEST(BmpDecoding, RefusesWhatItCannotRead)
{
    const std::vector<unsigned char> good = encodeBmp(gradientImage(5, 4), 8, false);
    std::vector<std::vector<unsigned char>> bad(4, good);
    bad[0][0] = 'X';                // not a BMP
    bad[1].resize(good.size() - 3); // pixel rows cut short
    // Offsets count from the start of the file: after the 14-byte file header, compression is at
    // 16 in the info header (14 + 16 = 30) and the bit count at 14 (28).
    bad[2][30] = 1;                 // run-length compressed
    bad[3][28] = 4;                 // 4 bits per pixel
    // Without the file header: pixels cut short, a header claiming more than there is.
    std::vector<unsigned char> resource(good.begin() + 14, good.end());
    bad.emplace_back(resource.begin(), resource.end() - 3);
    bad.push_back(resource);
    bad.back()[0] = 0xff;
    for (const auto& file : bad)
    {
        const CBitmap bitmap(file.data(), file.size());
        EXPECT_FALSE(bitmap.isLoaded());
        EXPECT_EQ(bitmap.getWidth(), 0);
    }
}

TEST(BitmapResources, LoadsEmbeddedBitmapsById)
{
    const CBitmap knob(kKnobId);
    ASSERT_TRUE(knob.isLoaded());
    EXPECT_EQ(knob.getWidth(), kKnobSize);
    EXPECT_EQ(knob.getHeight(), kKnobSize * kKnobFrames);
    EXPECT_EQ(pixelOf(knob, 0, kKnobSize * 54), frameColor(54));

    std::size_t size = 0;
    EXPECT_EQ(findBitmapResource(999, &size), nullptr);
    EXPECT_FALSE(CBitmap(999).isLoaded());
}

TEST(BitmapReferences, FramesAndControlsHoldTheirBitmapsWhileTheyLive)
{
    // The test keeps the reference the bitmap is created with; the background and the button add
    // one each, making 3. Without its own reference the test could not read the count after the
    // frame is deleted.
    CBitmap* bitmap = new CBitmap(kOnOffId);
    auto* frame = new CFrame({0, 0, 10, 10}, nullptr, nullptr);
    frame->setBackground(bitmap);
    frame->addView(new COnOffButton({0, 0, kButtonWidth, kButtonHeight}, nullptr, 0, bitmap));
    EXPECT_EQ(bitmap->getNbReference(), 3);
    delete frame;
    EXPECT_EQ(bitmap->getNbReference(), 1);
    bitmap->forget();
}
