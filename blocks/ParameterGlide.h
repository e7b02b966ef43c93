// Parameter smoothing: once per block a smoothed value closes 1/steps of its gap to the target,
// until the gap is 0.001 or less, so a setting follows a jump within about a second instead of
// clicking. It ends within 0.001 of the target, not on it.
#pragma once

#include <cmath>

// One glide step of `smoothed` toward `target`; true when the value moved.
inline bool glideToward(float& smoothed, float target, double steps)
{
    const double s = smoothed;
    const double t = target;
    bool moved = false;
    if (std::fabs(s - t) > 0.001)
    {
        smoothed = static_cast<float>(s + (t - s) / steps);
        moved = true;
    }
    // What an infinite target leaves behind (infinity, or NaN once the target is finite again)
    // would never glide back: it takes the finite target at once.
    if (!std::isfinite(smoothed) && std::isfinite(target))
    {
        smoothed = target;
        moved = true;
    }
    return moved;
}
