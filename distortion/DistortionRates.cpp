// The distortion's sample-rate windows, each with its reason. Resume's and the mapping's fall
// back as RateWindow.h says. Filter designs hold their rate inside Biquad::designRate as well.
#include "DistortionChain.h"

#include "RateWindow.h"

#include <cmath>

// Resume's fixed filters and followers follow any rate a host runs at, 20 to 192 kHz.
float DistortionChain::resumeRate() { return storedRateWithin(sampleRate, 20000.0f, 192000.0f); }

// The parameter-dependent settings take 20 to 100 kHz; at any other rate they are worked out
// for 44.1 kHz.
float DistortionChain::mappingRate() { return storedRateWithin(sampleRate, 20000.0f, 100000.0f); }

// The bass peak is designed every block from the stored rate as it is, whatever the last
// resume accepted; only a rate that is no number is taken as 44.1 kHz, and not stored.
double DistortionChain::bassPeakRate() const
{
    const float stored = sampleRate.load(std::memory_order_relaxed);
    return static_cast<double>(std::isfinite(stored) ? stored : kFallbackRate);
}
