// Recovery from non-finite values. A NaN or an infinity that reaches a recursive state stays
// there for good (the limits and clamps turn NaN into NaN), so the chains test, once per block,
// a sum of their states in double: it is not finite when a term is not, and it overflows only
// when a term is already far beyond anything the recursions survive. Only when the test fails
// are the states that are not finite put back to their construction values.
#pragma once

#include "Biquad.h"
#include "Denormal.h"
#include "EnvelopeFollower.h"
#include "StateVariableFilter.h"
#include "StereoBiquad.h"
#include "StereoEnvelopeFollower.h"
#include "StereoStateVariableFilter.h"

// Per lane, for the plain and the stereo forms alike.
template <typename Lane> Lane stateSum(const BasicBiquad<Lane>& b) { return b.x1 + b.x2 + b.y1 + b.y2; }
template <typename Lane> Lane stateSum(const BasicStateVariableFilter<Lane>& f)
{
    return Lane(f.low) + f.band + f.high;
}
template <typename Lane> Lane stateSum(const BasicEnvelopeFollower<Lane>& e) { return Lane(e.state); }

inline void clearState(Biquad& b) { b.x1 = b.x2 = b.y1 = b.y2 = 0.0; }
inline void clearState(StateVariableFilter& f) { f.low = f.band = f.high = kTiny; }
inline void clearState(EnvelopeFollower& e) { e.state = 0.0f; }

// The same for the stereo forms, lane by lane: a channel whose state is not finite is cleared,
// the other one keeps its state.

// Lanes holding an infinity or a NaN: x - x is 0 exactly when x is finite.
inline __m128d notFiniteLanes(StereoSample x) { return _mm_cmpneq_pd(_mm_sub_pd(x.v, x.v), _mm_setzero_pd()); }

inline void clearState(StereoBiquad& b, __m128d lanes)
{
    const StereoSample zero;
    b.x1 = select(lanes, zero, b.x1);
    b.x2 = select(lanes, zero, b.x2);
    b.y1 = select(lanes, zero, b.y1);
    b.y2 = select(lanes, zero, b.y2);
}
inline void clearState(StereoStateVariableFilter& f, __m128d lanes)
{
    const StereoSample tiny(static_cast<double>(kTiny));
    f.low = select(lanes, tiny, f.low);
    f.band = select(lanes, tiny, f.band);
    f.high = select(lanes, tiny, f.high);
}
inline void clearState(StereoEnvelopeFollower& e, __m128d lanes) { e.state = select(lanes, StereoSample(), e.state); }

template <typename Block> void clearLanesIfNotFinite(Block& block)
{
    clearState(block, notFiniteLanes(stateSum(block)));
}
