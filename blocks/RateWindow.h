// The chains' sample-rate windows share one fall-back: a rate outside a window (NaN included) is
// taken as 44.1 kHz and stored as the effect's rate, so what the host asks next and the next
// resume see the rate the chain works at.
#pragma once

#include <atomic>

inline constexpr float kFallbackRate = 44100.0f;

// The effect's rate when it lies within [lowest, highest]; otherwise the fall-back, stored.
inline float storedRateWithin(std::atomic<float>& rate, float lowest, float highest)
{
    const float fs = rate.load(std::memory_order_relaxed);
    // Written so that NaN fails the window too.
    if (fs >= lowest && fs <= highest)
        return fs;
    rate.store(kFallbackRate, std::memory_order_relaxed);
    return kFallbackRate;
}
