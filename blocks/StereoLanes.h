// Lane bookkeeping beside StereoSample: two 32-bit indices side by side, lane masks read as one
// answer, lane-wise minimum and maximum, and a running sum kept in single precision. Like
// StereoSample's, every operation is the scalar one, lane by lane.
#pragma once

#include "StereoSample.h"

// Two 32-bit indices, lane 0 and lane 1 (the register's upper lanes are 0).
struct StereoIndex
{
    __m128i v;

    explicit StereoIndex(__m128i lanes) : v(lanes) {}
    StereoIndex(int first, int second) : v(_mm_setr_epi32(first, second, 0, 0)) {}

    int first() const { return _mm_cvtsi128_si32(v); }
    int second() const { return _mm_cvtsi128_si32(_mm_shuffle_epi32(v, 1)); }

    // Both lanes toward zero, for values within the int range.
    static StereoIndex truncate(StereoSample x) { return StereoIndex(_mm_cvttpd_epi32(x.v)); }
    // Both lanes as doubles, exactly.
    StereoSample toSample() const { return StereoSample(_mm_cvtepi32_pd(v)); }

    // One more, or 0 in a lane where one more would pass `last`.
    StereoIndex nextWrapping(StereoIndex last) const
    {
        const __m128i next = _mm_add_epi32(v, _mm_set1_epi32(1));
        return StereoIndex(_mm_andnot_si128(_mm_cmpgt_epi32(next, last.v), next));
    }

    // Lane 0 into to[0], lane 1 into to[1].
    void store(int* to) const { _mm_storel_epi64(reinterpret_cast<__m128i*>(to), v); }
    // a's lanes into to[0] and to[1], b's into to[2] and to[3], in one store to 16-byte aligned
    // memory.
    static void storeBoth(StereoIndex a, StereoIndex b, int* to)
    {
        _mm_store_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi64(a.v, b.v));
    }
};

// Whether a comparison's mask is set in both lanes.
inline bool bothLanes(__m128d mask) { return _mm_movemask_pd(mask) == 3; }

// x where the mask is set, +0 elsewhere.
inline StereoSample onlyWhere(__m128d mask, StereoSample x) { return StereoSample(_mm_and_pd(mask, x.v)); }

// The lower and the higher of a and b; in a lane where either is NaN, b.
inline StereoSample minimum(StereoSample a, StereoSample b) { return StereoSample(_mm_min_pd(a.v, b.v)); }
inline StereoSample maximum(StereoSample a, StereoSample b) { return StereoSample(_mm_max_pd(a.v, b.v)); }

// A running sum of the rounded pairs StereoSample::store returns, added in single precision
// like the samples it sums, so it overflows where they would.
struct SinglePrecisionSum
{
    __m128 v = _mm_setzero_ps();

    void add(__m128 rounded) { v = _mm_add_ps(v, rounded); }
    StereoSample value() const { return StereoSample(_mm_cvtps_pd(v)); }
};
