// The scale rule every edition applies to the factor it is given, a host's or the desktop's.
#include "PanelScale.h"

#include <gtest/gtest.h>

#include <limits>

TEST(PanelScale, FactorsAreClampedToOneToThreeAndRoundedToAQuarterOrRefused)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        double factor;
        double scale; // 0: refused
    };
    const Case cases[] = {
        // What hosts and desktops give: the factor itself, or dots per inch over 96.
        {1.0, 1.0},
        {1.25, 1.25},
        {1.5, 1.5},
        {1.75, 1.75},
        {2.0, 2.0},
        {2.5, 2.5},
        {3.0, 3.0},
        {120 / 96.0, 1.25},
        {144 / 96.0, 1.5},
        {168 / 96.0, 1.75},
        {192 / 96.0, 2.0},
        // Between the quarters, to the nearest; halfway goes up.
        {1.1, 1.0},
        {1.13, 1.25},
        {1.125, 1.25},
        {110 / 96.0, 1.25},
        {2.9, 3.0},
        // Outside 1 to 3, to the nearest end.
        {0.5, 1.0},
        {0.01, 1.0},
        {10.0, 3.0},
        {3.2, 3.0},
        // No factor at all.
        {0.0, 0.0},
        {-0.0, 0.0},
        {-1.5, 0.0},
        {kNaN, 0.0},
        {kInfinity, 0.0},
        {-kInfinity, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(panelScaleOf(c.factor), c.scale) << c.factor;
}

TEST(PanelScale, LengthsComeOutAsTheNearestWholePixel)
{
    struct Case
    {
        int length;
        double scale;
        int pixels;
    };
    const Case cases[] = {
        {234, 1.0, 234}, {234, 2.0, 468}, {234, 3.0, 702}, {234, 1.5, 351},
        {45, 1.25, 56},  {14, 1.25, 18},  {37, 2.5, 93},   {0, 2.5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scaledLength(c.length, c.scale), c.pixels) << c.length << " at " << c.scale;
}
