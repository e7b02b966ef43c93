// The reduction of a strip drawn at 2x or 3x to a panel shown between: sizes, frames kept apart,
// flat colour kept exactly, edges kept within a pixel, and strips placed a fraction of a pixel off
// lining up with the panel they lie on.
#include "BitmapReduction.h"
#include "PanelScale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace
{
constexpr std::uint32_t kBlack = 0xff000000u;
constexpr std::uint32_t kWhite = 0xffffffffu;

// A picture drawn at drawnScale of width x height panel pixels, coloured by colourAt(x, y) in
// panel pixels.
template <class ColourAt> std::vector<std::uint32_t> drawn(int width, int height, int drawnScale, ColourAt colourAt)
{
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height * drawnScale; ++y)
        for (int x = 0; x < width * drawnScale; ++x)
            pixels.push_back(colourAt(static_cast<double>(x) / drawnScale, static_cast<double>(y) / drawnScale));
    return pixels;
}

int green(std::uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xff); }
} // namespace

TEST(BitmapReduction, EachFrameComesOutAtTheScaledSizeFromItsOwnFrameOnly)
{
    struct Case
    {
        StripPlace place;
        int drawnScale;
        double scale;
    };
    const Case cases[] = {
        {{162, 197, 45, 37, 2}, 2, 1.25}, // edges between pixels
        {{56, 175, 122, 54, 12}, 2, 1.5},
        {{21, 29, 70, 68, 55}, 3, 2.5},
        {{65, 244, 143, 16, 1}, 3, 2.75},
    };
    for (const Case& c : cases)
    {
        // Frames alternately black and white: any bleed from a neighbour shows.
        const StripPlace& place = c.place;
        const std::vector<std::uint32_t> strip =
            drawn(place.width, place.frameHeight * place.frames, c.drawnScale,
                  [&](double, double y) { return static_cast<int>(y / place.frameHeight) % 2 ? kWhite : kBlack; });
        const std::vector<std::uint32_t> reduced = reduceStrip(strip.data(), c.drawnScale, place, c.scale);
        const int width = scaledSpan(place.left, place.width, c.scale);
        const int rows = scaledSpan(place.top, place.frameHeight, c.scale);
        ASSERT_EQ(reduced.size(), static_cast<std::size_t>(width) * rows * place.frames) << c.scale;
        for (int frame = 0; frame < place.frames; ++frame)
            for (int i = 0; i < width * rows; ++i)
                ASSERT_EQ(reduced[static_cast<std::size_t>(frame * width * rows + i)], frame % 2 ? kWhite : kBlack)
                    << "frame " << frame << " pixel " << i << " at " << c.scale;
    }
}

TEST(BitmapReduction, AnEdgeStaysWithinAPixelOfWhereTheSmallerPanelHasIt)
{
    // A vertical edge from black to white at panel x = 20.3, on strips drawn at 2x and 3x, placed
    // at whole and at fractional pixels of the smaller panel.
    for (int drawnScale : {2, 3})
        for (double scale : {1.25, 1.5, 1.75, 2.25, 2.5, 2.75})
        {
            if (scale > drawnScale || (drawnScale == 3 && scale <= 2))
                continue;
            for (int left : {0, 7})
            {
                const double edge = 20.3;
                const StripPlace place{left, 0, 40, 10, 1};
                const std::vector<std::uint32_t> strip = drawn(40, 10, drawnScale, [&](double x, double) {
                    return left + x + 0.5 / drawnScale < edge ? kBlack : kWhite;
                });
                const std::vector<std::uint32_t> reduced = reduceStrip(strip.data(), drawnScale, place, scale);
                const int width = scaledSpan(left, 40, scale), first = scaledLength(left, scale);
                const double edgePixel = edge * scale - first; // in the reduced strip's pixels
                for (int y = 0; y < scaledLength(10, scale); ++y)
                    for (int x = 0; x < width; ++x)
                    {
                        const int value = green(reduced[static_cast<std::size_t>(y * width + x)]);
                        const double fromEdge = x + 0.5 - edgePixel;
                        // Flat two pixels from the edge, nearly so one pixel from it.
                        const auto [low, high] = fromEdge < -2.0   ? std::pair(0, 8)
                                                 : fromEdge > 2.0  ? std::pair(247, 255)
                                                 : fromEdge < -1.0 ? std::pair(0, 63)
                                                 : fromEdge > 1.0  ? std::pair(192, 255)
                                                                   : std::pair(0, 255);
                        ASSERT_TRUE(value >= low && value <= high)
                            << value << " at " << x << ", scale " << scale << " from " << drawnScale << "x";
                    }
            }
        }
}

TEST(BitmapReduction, AStripOffAWholePixelLinesUpWithThePanelUnderIt)
{
    // A smooth picture of the whole panel, and a strip cut from it at a place that lands between
    // pixels of the smaller panel: the strip reduced at its place shows what the panel reduced
    // shows there.
    const auto colourAt = [](double x, double y) {
        const auto byte = [](double v) { return static_cast<std::uint32_t>(127.5 + 127.5 * v); };
        return 0xff000000u | byte(std::sin(x / 5.0)) << 16 | byte(std::cos(y / 7.0)) << 8 |
               byte(std::sin((x + y) / 9.0));
    };
    const int drawnScale = 2;
    const StripPlace panel{0, 0, 120, 90, 1};
    const std::vector<std::uint32_t> panelPixels = drawn(panel.width, panel.frameHeight, drawnScale, colourAt);
    for (double scale : {1.25, 1.5, 1.75})
    {
        const std::vector<std::uint32_t> reducedPanel = reduceStrip(panelPixels.data(), drawnScale, panel, scale);
        const int panelWidth = scaledLength(panel.width, scale);
        const StripPlace place{41, 27, 45, 37, 1}; // at 1.25: 51.25 and 33.75, on the pixels from 51 and 34
        const std::vector<std::uint32_t> strip =
            drawn(place.width, place.frameHeight, drawnScale,
                  [&](double x, double y) { return colourAt(place.left + x, place.top + y); });
        const std::vector<std::uint32_t> reduced = reduceStrip(strip.data(), drawnScale, place, scale);
        const int width = scaledSpan(place.left, place.width, scale);
        const int rows = scaledSpan(place.top, place.frameHeight, scale);
        const int left = scaledLength(place.left, scale), top = scaledLength(place.top, scale);
        // Away from the strip's ends, where the panel has picture the strip does not.
        for (int y = 3; y < rows - 3; ++y)
            for (int x = 3; x < width - 3; ++x)
            {
                const std::uint32_t expected =
                    reducedPanel[static_cast<std::size_t>((top + y) * panelWidth + left + x)];
                const std::uint32_t shown = reduced[static_cast<std::size_t>(y * width + x)];
                for (int shift : {0, 8, 16})
                    ASSERT_LE(std::abs(static_cast<int>((shown >> shift) & 0xff) -
                                       static_cast<int>((expected >> shift) & 0xff)),
                              1)
                        << x << ", " << y << " at " << scale;
            }
    }
}
