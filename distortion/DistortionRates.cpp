// The distortion's sample-rate windows, each with its reason. Resume's and the mapping's fall
// back to 44100 Hz and store it as the effect's rate, so what the host asks next and the next
// resume see the rate the chain works at. Filter designs hold their rate inside
// Biquad::designRate as well.
#include "DistortionChain.h"

#include <cmath>

namespace
{
constexpr float kFallbackRate = 44100.0f;
} // namespace

// Resume's fixed filters and followers follow any rate a host runs at, 20 to 192 kHz.
float DistortionChain::resumeRate() { return storedRateWithin(20000.0f, 192000.0f); }

// The parameter-dependent settings take 20 to 100 kHz; at any other rate they are worked out
// for 44.1 kHz.
float DistortionChain::mappingRate() { return storedRateWithin(20000.0f, 100000.0f); }

// The bass peak is designed every block from the stored rate as it is, whatever the last
// resume accepted; only a rate that is no number is taken as 44.1 kHz.
double DistortionChain::bassPeakRate() const
{
    const float stored = sampleRate.load(std::memory_order_relaxed);
    return std::isfinite(stored) ? static_cast<double>(stored) : 44100.0;
}

// Written so that NaN fails the window too.
float DistortionChain::storedRateWithin(float lowest, float highest)
{
    const float fs = sampleRate.load(std::memory_order_relaxed);
    if (fs >= lowest && fs <= highest)
        return fs;
    sampleRate.store(kFallbackRate, std::memory_order_relaxed);
    return kFallbackRate;
}
