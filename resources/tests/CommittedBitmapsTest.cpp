// Reads back the committed bitmaps, the files the plug-ins embed, and checks them
// against the panels' bitmap and control tables: the file form the resource loader
// expects, the strip geometry, where each control sits, and what the frames show.
#include "BmpFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

using artwork::IndexedImage;

namespace
{

struct Expected
{
    const char* plugin;
    int id;
    int width, height;
    int frames, frameHeight;
    int x, y;              // control's top-left corner on the background; -1 for the background
    bool cornersShowPanel; // the control leaves its rectangle's corners to the panel
};

// Transcribed from the panels' tables, not from the drawing program.
// plugin        id   w    h     frames  fh    x    y    corners
const Expected kBitmaps[] = {
    {"distortion", 128, 234, 356, 1, 356, -1, -1, false}, {"distortion", 129, 143, 14, 1, 14, 64, 245, false},
    {"distortion", 130, 215, 144, 2, 72, 8, 270, true},   {"distortion", 131, 122, 648, 12, 54, 56, 175, false},
    {"distortion", 132, 70, 3740, 55, 68, 21, 29, true},  {"distortion", 133, 75, 3740, 55, 68, 141, 28, true},
    {"distortion", 134, 73, 3740, 55, 68, 80, 98, true},  {"chorus", 128, 234, 355, 1, 355, -1, -1, false},
    {"chorus", 129, 143, 16, 1, 16, 65, 244, false},      {"chorus", 130, 215, 144, 2, 72, 8, 270, true},
    {"chorus", 131, 15, 160, 10, 16, 78, 13, true},       {"chorus", 132, 70, 3740, 55, 68, 21, 29, true},
    {"chorus", 133, 75, 3740, 55, 68, 141, 28, true},     {"chorus", 134, 73, 3740, 55, 68, 80, 98, true},
    {"chorus", 135, 45, 74, 2, 37, 27, 197, true},        {"chorus", 136, 45, 74, 2, 37, 72, 197, true},
    {"chorus", 137, 45, 74, 2, 37, 117, 197, true},       {"chorus", 138, 45, 74, 2, 37, 162, 197, true},
};

void PrintTo(const Expected& e, std::ostream* os) { *os << e.plugin << "/" << e.id << ".bmp"; }

std::string pathOf(const char* plugin, int id)
{
    return std::string(ARTWORK_SOURCE_DIR) + "/" + plugin + "/" + std::to_string(id) + ".bmp";
}

std::vector<std::uint8_t> bytesOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int size)
{
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = v << 8 | b[at + i];
    return v;
}

IndexedImage load(const char* plugin, int id)
{
    IndexedImage image;
    EXPECT_TRUE(artwork::readBmp(pathOf(plugin, id), image)) << plugin << "/" << id;
    return image;
}

double luminance(std::uint32_t c)
{
    return 0.299 * ((c >> 16) & 0xff) + 0.587 * ((c >> 8) & 0xff) + 0.114 * (c & 0xff);
}

double meanLuminance(const IndexedImage& image, int frame, int frameHeight)
{
    double sum = 0;
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < image.width; ++x)
            sum += luminance(image.colorAt(x, frame * frameHeight + y));
    return sum / (image.width * frameHeight);
}

class CommittedBitmap : public testing::TestWithParam<Expected>
{
};

TEST_P(CommittedBitmap, HasTheHeaderAndGeometryTheResourceLoaderExpects)
{
    const Expected& e = GetParam();
    const std::vector<std::uint8_t> b = bytesOf(pathOf(e.plugin, e.id));
    ASSERT_GE(b.size(), 54u) << "missing or truncated";
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le(b, 2, 4), b.size()) << "file size field";
    EXPECT_EQ(le(b, 14, 4), 40u) << "BITMAPINFOHEADER";
    EXPECT_EQ(static_cast<std::int32_t>(le(b, 18, 4)), e.width);
    EXPECT_EQ(static_cast<std::int32_t>(le(b, 22, 4)), e.height) << "positive height: rows bottom-up";
    EXPECT_EQ(le(b, 26, 2), 1u) << "planes";
    EXPECT_EQ(le(b, 28, 2), 8u) << "bits per pixel";
    EXPECT_EQ(le(b, 30, 4), 0u) << "uncompressed";
    const std::uint32_t colors = le(b, 46, 4);
    EXPECT_GE(colors, 1u);
    EXPECT_LE(colors, 256u);
    const std::uint32_t stride = (static_cast<std::uint32_t>(e.width) + 3) / 4 * 4;
    EXPECT_EQ(le(b, 10, 4), 54 + 4 * colors) << "pixels follow the palette";
    EXPECT_EQ(b.size(), 54 + 4 * colors + stride * static_cast<std::uint32_t>(e.height)) << "rows padded to 4 bytes";
    EXPECT_EQ(e.frames * e.frameHeight, e.height);

    // Every index is inside the palette.
    EXPECT_EQ(load(e.plugin, e.id).height, e.height);
}

// Where a control leaves the corners of its rectangle alone they must be the very
// pixels of the background there, in every frame: a control drawn for another place
// or an edge that does not meet the panel shows up here.
TEST_P(CommittedBitmap, CornersMatchTheBackgroundAtTheControlsPlace)
{
    const Expected& e = GetParam();
    if (!e.cornersShowPanel)
        GTEST_SKIP() << "fills its rectangle";
    const IndexedImage background = load(e.plugin, 128);
    const IndexedImage control = load(e.plugin, e.id);
    ASSERT_EQ(control.height, e.height);
    for (int frame = 0; frame < e.frames; ++frame)
        for (int cx : {0, e.width - 1})
            for (int cy : {0, e.frameHeight - 1})
                ASSERT_EQ(control.colorAt(cx, frame * e.frameHeight + cy), background.colorAt(e.x + cx, e.y + cy))
                    << "frame " << frame << " corner " << cx << "," << cy;
}

std::string nameOf(const testing::TestParamInfo<Expected>& info)
{
    return std::string(info.param.plugin) + "_" + std::to_string(info.param.id);
}

INSTANTIATE_TEST_SUITE_P(Panels, CommittedBitmap, testing::ValuesIn(kBitmaps), nameOf);

// The pointer is the only near-white thing on the cap; its centroid gives its angle.
double pointerAngleDegrees(const IndexedImage& knob, int frame)
{
    const double cx = knob.width / 2.0, cy = 34.0;
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < 68; ++y)
        for (int x = 0; x < knob.width; ++x)
        {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, r = std::hypot(dx, dy);
            if (r > 8 && r < 20 && luminance(knob.colorAt(x, frame * 68 + y)) > 200)
            {
                sx += dx;
                sy += dy;
                ++n;
            }
        }
    if (n < 10)
        return NAN;
    return std::atan2(sx, -sy) * 180.0 / M_PI; // clockwise from twelve o'clock
}

TEST(Knobs, PointerTurnsClockwiseFromSevenToFiveOClock)
{
    for (const char* plugin : {"distortion", "chorus"})
        for (int id : {132, 133, 134})
        {
            const IndexedImage knob = load(plugin, id);
            ASSERT_EQ(knob.height, 55 * 68);
            for (int frame = 0; frame < 55; ++frame)
            {
                const double expected = -150.0 + 300.0 * frame / 54;
                EXPECT_NEAR(pointerAngleDegrees(knob, frame), expected, 6.0)
                    << plugin << "/" << id << " frame " << frame;
            }
        }
}

TEST(Displays, EveryFrameIsBrighterThanTheOneBefore)
{
    const struct
    {
        const char* plugin;
        int id, frames, frameHeight;
    } strips[] = {{"distortion", 131, 12, 54}, {"chorus", 131, 10, 16}};
    for (const auto& s : strips)
    {
        const IndexedImage strip = load(s.plugin, s.id);
        ASSERT_EQ(strip.height, s.frames * s.frameHeight);
        for (int frame = 1; frame < s.frames; ++frame)
            EXPECT_GT(meanLuminance(strip, frame, s.frameHeight), meanLuminance(strip, frame - 1, s.frameHeight) + 0.2)
                << s.plugin << "/" << s.id << " frame " << frame;
    }
}

TEST(Buttons, UpperAndLowerFramesDiffer)
{
    const struct
    {
        const char* plugin;
        int id, frameHeight;
    } buttons[] = {{"distortion", 130, 72}, {"chorus", 130, 72}, {"chorus", 135, 37},
                   {"chorus", 136, 37},     {"chorus", 137, 37}, {"chorus", 138, 37}};
    for (const auto& b : buttons)
    {
        const IndexedImage image = load(b.plugin, b.id);
        ASSERT_EQ(image.height, 2 * b.frameHeight);
        int differing = 0;
        for (int y = 0; y < b.frameHeight; ++y)
            for (int x = 0; x < image.width; ++x)
                differing += image.colorAt(x, y) != image.colorAt(x, y + b.frameHeight);
        EXPECT_GT(differing, 40) << b.plugin << "/" << b.id;
    }
}

} // namespace
