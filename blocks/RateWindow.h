// The sample-rate windows of the chains' set-ups. A set-up works at the effect's rate when its
// window holds that rate and at 44.1 kHz otherwise (NaN included); looking a rate up changes
// nothing. Where a fall-back becomes the effect's own rate is EffectRate's one job.
#pragma once

#include <atomic>
#include <limits>

inline constexpr float kFallbackRate = 44100.0f;

struct RateWindow
{
    float lowest;
    float highest;

    // Written so that NaN falls outside.
    constexpr bool holds(float fs) const { return fs >= lowest && fs <= highest; }
    constexpr float rateFor(float fs) const { return holds(fs) ? fs : kFallbackRate; }
};

// Resume's fixed set-ups follow any rate a host runs at.
inline constexpr RateWindow kResumeRates{20000.0f, 192000.0f};
// The parameter-dependent set-ups, the mappings, take 20 to 100 kHz.
inline constexpr RateWindow kMappingRates{20000.0f, 100000.0f};
// Designs that clamp the rate themselves take any finite one; no clamp helps against NaN.
inline constexpr RateWindow kFiniteRates{-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};

// The effect's sample rate as its chain sees it: the host's thread sets it, the chain's set-ups
// read it. The chain changes it at one point only: where the mapping falls back, 44.1 kHz
// becomes the effect's rate, so that the next resume and every later set-up work at the rate the
// mapping works at. Resume's own fall-back needs no store of its own: a rate outside its window
// is outside the mapping's too, and every resume ends with the mapping.
class EffectRate
{
public:
    explicit EffectRate(std::atomic<float>& rate) : rate(rate) {}

    float stored() const { return rate.load(std::memory_order_relaxed); }

    // The rate the mapping works at, made the effect's own where the mapping falls back. Runs
    // wherever the mapping runs or is asked for, on any thread.
    float adoptMappingRate()
    {
        const float fs = stored();
        if (kMappingRates.holds(fs))
            return fs;
        rate.store(kFallbackRate, std::memory_order_relaxed);
        return kFallbackRate;
    }

private:
    std::atomic<float>& rate;
};
