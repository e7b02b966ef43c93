// Reads back the committed bitmaps, the files the plug-ins embed, and checks them against the
// panels' descriptions: the file form the resource loader expects, the strip geometry, where
// each control sits, and what the frames show. The sets drawn at 2x and 3x (in the 2x and 3x
// folders) are held to the same descriptions at twice and three times the size.
#include "BmpFile.h"
#include "ChorusDescription.h"
#include "DistortionDescription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using artwork::IndexedImage;

namespace
{

const EffectDescription* const kPlugins[] = {&kDistortionDescription, &kChorusDescription};

struct Expected
{
    const char* plugin;
    int id;
    int width, height;
    int frames, frameHeight;
    int x, y;              // control's top-left corner on the background; -1 for the background
    bool cornersShowPanel; // the control leaves its rectangle's corners to the panel
};

// The preset fields and the distortion's meter window fill their rectangles; every other control
// is round or rounded and leaves the corners to the panel.
bool leavesItsCorners(const EffectDescription& plugin, const PanelControl& control)
{
    return control.kind != ControlKind::presetSelector &&
           !(control.kind == ControlKind::display && &plugin == &kDistortionDescription);
}

std::vector<Expected> everyBitmap()
{
    std::vector<Expected> bitmaps;
    for (const EffectDescription* plugin : kPlugins)
    {
        const PanelDescription& panel = plugin->panel;
        bitmaps.push_back(
            {plugin->productName, panel.backgroundId, panel.width, panel.height, 1, panel.height, -1, -1, false});
        for (const PanelControl& control : panel)
            bitmaps.push_back({plugin->productName, control.bitmapId, control.width, control.bitmapHeight(),
                               control.bitmapFrames, control.frameHeight, control.left, control.top,
                               leavesItsCorners(*plugin, control)});
    }
    return bitmaps;
}

// The controls of one kind, with their plug-in.
std::vector<std::pair<const char*, PanelControl>> controlsOfKind(ControlKind kind)
{
    std::vector<std::pair<const char*, PanelControl>> found;
    for (const EffectDescription* plugin : kPlugins)
        for (const PanelControl& control : plugin->panel)
            if (control.kind == kind)
                found.emplace_back(plugin->productName, control);
    return found;
}

void PrintTo(const Expected& e, std::ostream* os) { *os << e.plugin << "/" << e.id << ".bmp"; }

constexpr int kScales[] = {1, 2, 3};

std::string pathOf(const char* plugin, int id, int scale)
{
    const std::string folder = scale == 1 ? "/" : "/" + std::to_string(scale) + "x/";
    return std::string(ARTWORK_SOURCE_DIR) + "/" + plugin + folder + std::to_string(id) + ".bmp";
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

IndexedImage load(const char* plugin, int id, int scale)
{
    IndexedImage image;
    EXPECT_TRUE(artwork::readBmp(pathOf(plugin, id, scale), image)) << plugin << "/" << id << " at " << scale;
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

// A bitmap as the tables give it, at a scale.
class CommittedBitmap : public testing::TestWithParam<std::tuple<Expected, int>>
{
protected:
    void SetUp() override
    {
        const auto [table, scale] = GetParam();
        this->scale = scale;
        e = table;
        e.width *= scale;
        e.height *= scale;
        e.frameHeight *= scale;
        e.x *= scale;
        e.y *= scale;
    }
    Expected e{};
    int scale = 1;
};

TEST_P(CommittedBitmap, HasTheHeaderAndGeometryTheResourceLoaderExpects)
{
    const std::vector<std::uint8_t> b = bytesOf(pathOf(e.plugin, e.id, scale));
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

    // Every index is inside the palette.
    EXPECT_EQ(load(e.plugin, e.id, scale).height, e.height);
}

// Where a control leaves the corners of its rectangle alone they must be the very
// pixels of the background there, in every frame: a control drawn for another place
// or an edge that does not meet the panel shows up here.
TEST_P(CommittedBitmap, CornersMatchTheBackgroundAtTheControlsPlace)
{
    if (!e.cornersShowPanel)
        GTEST_SKIP() << "fills its rectangle";
    const IndexedImage background = load(e.plugin, 128, scale);
    const IndexedImage control = load(e.plugin, e.id, scale);
    ASSERT_EQ(control.height, e.height);
    for (int frame = 0; frame < e.frames; ++frame)
        for (int cx : {0, e.width - 1})
            for (int cy : {0, e.frameHeight - 1})
                ASSERT_EQ(control.colorAt(cx, frame * e.frameHeight + cy), background.colorAt(e.x + cx, e.y + cy))
                    << "frame " << frame << " corner " << cx << "," << cy;
}

std::string nameOf(const testing::TestParamInfo<std::tuple<Expected, int>>& info)
{
    const auto& [e, scale] = info.param;
    return std::string(e.plugin) + "_" + std::to_string(e.id) + (scale == 1 ? "" : "_" + std::to_string(scale) + "x");
}

INSTANTIATE_TEST_SUITE_P(Panels, CommittedBitmap,
                         testing::Combine(testing::ValuesIn(everyBitmap()), testing::ValuesIn(kScales)), nameOf);

// The pointer is the only near-white thing on the cap; its centroid gives its angle. The frame
// height is in pixels; the ring the pointer is sought in is in panel pixels.
double pointerAngleDegrees(const IndexedImage& knob, int frame, int frameHeight, int scale)
{
    const double cx = knob.width / 2.0, cy = frameHeight / 2.0;
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < knob.width; ++x)
        {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, r = std::hypot(dx, dy) / scale;
            if (r > 8 && r < 20 && luminance(knob.colorAt(x, frame * frameHeight + y)) > 200)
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
    for (int scale : kScales)
        for (const auto& [plugin, control] : controlsOfKind(ControlKind::knob))
        {
            const IndexedImage knob = load(plugin, control.bitmapId, scale);
            ASSERT_EQ(knob.height, control.bitmapHeight() * scale);
            for (int frame = 0; frame < control.bitmapFrames; ++frame)
            {
                const double expected = -150.0 + 300.0 * frame / (control.bitmapFrames - 1);
                EXPECT_NEAR(pointerAngleDegrees(knob, frame, control.frameHeight * scale, scale), expected, 6.0)
                    << plugin << "/" << control.bitmapId << " frame " << frame << " at " << scale;
            }
        }
}

TEST(Displays, EveryFrameIsBrighterThanTheOneBefore)
{
    for (const auto& [plugin, control] : controlsOfKind(ControlKind::display))
    {
        const IndexedImage strip = load(plugin, control.bitmapId, 1);
        ASSERT_EQ(strip.height, control.bitmapHeight());
        for (int frame = 1; frame < control.bitmapFrames; ++frame)
            EXPECT_GT(meanLuminance(strip, frame, control.frameHeight),
                      meanLuminance(strip, frame - 1, control.frameHeight) + 0.2)
                << plugin << "/" << control.bitmapId << " frame " << frame;
    }
}

TEST(Buttons, UpperAndLowerFramesDiffer)
{
    for (ControlKind kind : {ControlKind::onOffButton, ControlKind::modeButton})
        for (const auto& [plugin, control] : controlsOfKind(kind))
        {
            const IndexedImage image = load(plugin, control.bitmapId, 1);
            ASSERT_EQ(image.height, 2 * control.frameHeight);
            int differing = 0;
            for (int y = 0; y < control.frameHeight; ++y)
                for (int x = 0; x < image.width; ++x)
                    differing += image.colorAt(x, y) != image.colorAt(x, y + control.frameHeight);
            EXPECT_GT(differing, 40) << plugin << "/" << control.bitmapId;
        }
}

} // namespace
