// The committed 2x and 3x artwork, reduced by the kit for a panel shown between them, against what
// the artwork program draws at that scale: every frame a control shows, and the background, at
// least 30 dB peak signal-to-noise ratio.
#include "BitmapReduction.h"
#include "BmpFile.h"
#include "ChorusDescription.h"
#include "DistortionDescription.h"
#include "PanelPictures.h"
#include "PanelScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

namespace
{
constexpr double kLeastPeakSignalToNoise = 30.0;

// The committed bitmap of the set a panel at scale is made from, as 0xffRRGGBB pixels.
std::vector<std::uint32_t> committed(const EffectDescription& plugin, int bitmapId, int drawnScale)
{
    artwork::IndexedImage image;
    const std::string path = std::string(ARTWORK_DIR) + "/" + plugin.productName + "/" + std::to_string(drawnScale) +
                             "x/" + std::to_string(bitmapId) + ".bmp";
    EXPECT_TRUE(artwork::readBmp(path, image)) << path;
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t colour : image.toRgb().pixels)
        pixels.push_back(0xff000000u | colour);
    return pixels;
}

// The strips of a panel: the background, then every control with the frames it shows.
struct Strip
{
    int bitmapId;
    StripPlace place;
    int shownFrames;
};

std::vector<Strip> stripsOf(const PanelDescription& panel)
{
    std::vector<Strip> strips{{panel.backgroundId, {0, 0, panel.width, panel.height, 1}, 1}};
    for (const PanelControl& control : panel)
        strips.push_back({control.bitmapId,
                          {control.left, control.top, control.width, control.frameHeight, control.bitmapFrames},
                          control.frames});
    return strips;
}

class ReducedArtwork : public testing::TestWithParam<std::tuple<const EffectDescription*, double>>
{
};
} // namespace

TEST_P(ReducedArtwork, EveryFrameShownIsWithin30DecibelsOfTheDrawingAtThatScale)
{
    const auto [plugin, scale] = GetParam();
    const int drawnScale = static_cast<int>(std::ceil(scale));
    const PanelPictures drawing(*plugin, scale);
    for (const Strip& strip : stripsOf(plugin->panel))
    {
        const std::vector<std::uint32_t> reduced =
            reduceStrip(committed(*plugin, strip.bitmapId, drawnScale).data(), drawnScale, strip.place, scale);
        const int width = scaledSpan(strip.place.left, strip.place.width, scale);
        const int rows = scaledSpan(strip.place.top, strip.place.frameHeight, scale);
        for (int frame = 0; frame < strip.shownFrames; ++frame)
        {
            const auto first = reduced.begin() + static_cast<std::ptrdiff_t>(frame) * width * rows;
            const PanelFrame shown{width, rows, {first, first + static_cast<std::ptrdiff_t>(width) * rows}};
            EXPECT_GE(peakSignalToNoise(shown, drawing.frame(strip.bitmapId, frame)), kLeastPeakSignalToNoise)
                << "bitmap " << strip.bitmapId << " frame " << frame;
        }
    }
}

namespace
{
std::string nameOf(const testing::TestParamInfo<std::tuple<const EffectDescription*, double>>& info)
{
    const EffectDescription* plugin = std::get<0>(info.param);
    return std::string(plugin->productName) + "_at_" + std::to_string(std::lround(std::get<1>(info.param) * 100));
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Panels, ReducedArtwork,
                         testing::Combine(testing::Values(&kDistortionDescription, &kChorusDescription),
                                          testing::Values(1.25, 1.5, 1.75, 2.25, 2.5, 2.75)),
                         nameOf);
