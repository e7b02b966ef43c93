/*
 * Turns a requested factor into a panel scale: 1.4 gives 1.5, 0.5 gives 1.
 */
#include "PanelScale.h"

#include <algorithm>

double panelScaleOf(double factor)
{
    if (!std::isfinite(factor) || !(factor > 0.0))
        return 0.0;
    return std::round(std::clamp(factor, kSmallestPanelScale, kLargestPanelScale) * 4.0) / 4.0;
}
