/*
 * Writes a generated image with writePng, which pulls one row pointer at a time from a callback,
 * then loads the file through cairo and compares the colours.
 */
#include "PngWriter.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// The kit writes its PNG files itself (stored deflate blocks); another reader must see every
// pixel. The image is large enough to need more than one block.
TEST(PngWriter, FilesReadBackPixelForPixel)
{
    constexpr int kWidth = 301;
    constexpr int kHeight = 97;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    // The multiplier is odd, so masking to 24 bits still gives each index its own colour, and a
    // swapped pixel or row shows up.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xffffffu;
    const std::string path = ::testing::TempDir() + "png_writer_read_back.png";
    ASSERT_TRUE(writePng(path.c_str(), kWidth, kHeight,
                         [&pixels](int y) { return pixels.data() + static_cast<std::size_t>(y) * kWidth; }));

    cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(read), kWidth);
    ASSERT_EQ(cairo_image_surface_get_height(read), kHeight);
    const unsigned char* data = cairo_image_surface_get_data(read);
    // The stride is in bytes and may exceed four per pixel; the top byte is masked because it
    // holds no image colour.
    const int stride = cairo_image_surface_get_stride(read);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xffffffu,
                      pixels[static_cast<std::size_t>(y) * kWidth + x])
                << "at " << x << ", " << y;
    cairo_surface_destroy(read);
}
