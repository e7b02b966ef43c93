// The scale a panel is shown at: one rule for every edition, whichever way the factor arrives
// (the host's word through its format, or the desktop's), and the sizes of a panel at a scale.
#pragma once

#include <cmath>

// A panel is shown at 1 to 3 times its size, in quarters (1, 1.25, 1.5, ... 3): finer steps
// would make bitmaps no one could tell apart, and no screen asks for more.
constexpr double kSmallestPanelScale = 1.0;
constexpr double kLargestPanelScale = 3.0;

// The scale a factor asks for: clamped to 1..3 and rounded to the nearest quarter. A factor no
// host or desktop means (not a finite number above 0) is refused with 0.
double panelScaleOf(double factor);

// A length of the panel, in panel pixels, shown at scale: the nearest whole number of pixels.
// A place on the panel is scaled the same way, so every edge lands on the nearest pixel edge.
inline int scaledLength(int length, double scale) { return static_cast<int>(std::lround(length * scale)); }
// The pixels a run of length panel pixels from start covers at scale: runs side by side stay
// side by side, each as long as its edges make it.
inline int scaledSpan(int start, int length, double scale)
{
    return scaledLength(start + length, scale) - scaledLength(start, scale);
}
