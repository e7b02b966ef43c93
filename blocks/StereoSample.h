// Both channels of one frame as a two-lane double vector (lane 0 left, lane 1 right), so the
// stereo blocks run both channels in one instruction stream. SSE2 is part of every x86-64, so
// this needs no run-time dispatch. Every operation is the IEEE operation on double, lane by
// lane: a block written for both lane types gives each channel what its one-channel form gives.
#pragma once

#include <emmintrin.h>

struct StereoSample
{
    __m128d v;

    StereoSample() : v(_mm_setzero_pd()) {}
    explicit StereoSample(__m128d lanes) : v(lanes) {}
    explicit StereoSample(double both) : v(_mm_set1_pd(both)) {}
    StereoSample(double left, double right) : v(_mm_set_pd(right, left)) {}

    double left() const { return _mm_cvtsd_f64(v); }
    double right() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }

    // Two single-precision samples, widened.
    static StereoSample load(const float* left, const float* right)
    {
        return StereoSample(_mm_cvtps_pd(_mm_unpacklo_ps(_mm_load_ss(left), _mm_load_ss(right))));
    }
    // Rounded to single precision; returns the rounded pair (upper lanes 0).
    __m128 store(float* left, float* right) const
    {
        const __m128 rounded = _mm_cvtpd_ps(v);
        _mm_store_ss(left, rounded);
        _mm_store_ss(right, _mm_shuffle_ps(rounded, rounded, 1));
        return rounded;
    }
};

inline StereoSample operator+(StereoSample a, StereoSample b) { return StereoSample(_mm_add_pd(a.v, b.v)); }
inline StereoSample operator-(StereoSample a, StereoSample b) { return StereoSample(_mm_sub_pd(a.v, b.v)); }
inline StereoSample operator*(StereoSample a, StereoSample b) { return StereoSample(_mm_mul_pd(a.v, b.v)); }
inline StereoSample operator/(StereoSample a, StereoSample b) { return StereoSample(_mm_div_pd(a.v, b.v)); }
inline StereoSample operator-(StereoSample a) { return StereoSample(_mm_xor_pd(a.v, _mm_set1_pd(-0.0))); }

// The lanes exchanged; either lane in both.
inline StereoSample swapLanes(StereoSample a) { return StereoSample(_mm_shuffle_pd(a.v, a.v, 1)); }
inline StereoSample leftInBoth(StereoSample a) { return StereoSample(_mm_unpacklo_pd(a.v, a.v)); }
inline StereoSample rightInBoth(StereoSample a) { return StereoSample(_mm_unpackhi_pd(a.v, a.v)); }

// The sign bits cleared.
inline StereoSample abs(StereoSample a)
{
    return StereoSample(_mm_and_pd(a.v, _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff))));
}

// The value as a float holds it, back in double: a single-precision value as the stereo blocks
// keep it, where the plain blocks store a float.
inline StereoSample singlePrecision(StereoSample a) { return StereoSample(_mm_cvtps_pd(_mm_cvtpd_ps(a.v))); }

// Lane masks of comparisons (false for NaN, as the scalar comparisons).
inline __m128d lessThan(StereoSample a, StereoSample b) { return _mm_cmplt_pd(a.v, b.v); }
inline __m128d lessEqual(StereoSample a, StereoSample b) { return _mm_cmple_pd(a.v, b.v); }
inline __m128d greaterThan(StereoSample a, StereoSample b) { return _mm_cmpgt_pd(a.v, b.v); }
inline __m128d greaterEqual(StereoSample a, StereoSample b) { return _mm_cmpge_pd(a.v, b.v); }

// Per lane: whenTrue where the mask is set, else whenFalse.
inline StereoSample select(__m128d mask, StereoSample whenTrue, StereoSample whenFalse)
{
    // whenFalse ^ ((whenTrue ^ whenFalse) & mask): bit-exact, and the mask survives.
    return StereoSample(_mm_xor_pd(whenFalse.v, _mm_and_pd(_mm_xor_pd(whenTrue.v, whenFalse.v), mask)));
}

// clamp and clampSymmetric of Clamp.h, lane by lane.
inline StereoSample clamp(StereoSample x, StereoSample lo, StereoSample hi)
{
    return (abs(x - lo) + lo + hi - abs(x - hi)) * StereoSample(0.5);
}
inline StereoSample clampSymmetric(StereoSample x, StereoSample limit)
{
    return (abs(x + limit) - abs(x - limit)) * StereoSample(0.5);
}

// Frames j < n of two channel arrays into interleaved stereo samples, two frames at a time.
inline void loadFrames(const float* left, const float* right, StereoSample* to, int n)
{
    int j = 0;
    for (; j + 1 < n; j += 2)
    {
        const __m128 l = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(left + j));
        const __m128 r = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(right + j));
        const __m128 pairs = _mm_unpacklo_ps(l, r); // l0 r0 l1 r1
        to[j].v = _mm_cvtps_pd(pairs);
        to[j + 1].v = _mm_cvtps_pd(_mm_movehl_ps(pairs, pairs));
    }
    if (j < n)
        to[j] = StereoSample::load(left + j, right + j);
}

// Interleaved stereo samples back into two channel arrays, rounded to single precision;
// added in single precision to what the arrays hold when accumulating.
inline void storeFrames(const StereoSample* from, float* left, float* right, int n, bool accumulate)
{
    int j = 0;
    for (; j + 1 < n; j += 2)
    {
        __m128 pairs = _mm_unpacklo_ps(_mm_cvtpd_ps(from[j].v), _mm_cvtpd_ps(from[j + 1].v)); // l0 l1 r0 r1
        if (accumulate)
        {
            const __m128 held = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(left + j)),
                                             reinterpret_cast<const __m64*>(right + j));
            pairs = _mm_add_ps(held, pairs);
        }
        _mm_storel_pi(reinterpret_cast<__m64*>(left + j), pairs);
        _mm_storeh_pi(reinterpret_cast<__m64*>(right + j), pairs);
    }
    if (j < n)
    {
        float l, r;
        from[j].store(&l, &r);
        left[j] = accumulate ? left[j] + l : l;
        right[j] = accumulate ? right[j] + r : r;
    }
}
