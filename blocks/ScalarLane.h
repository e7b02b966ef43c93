// The blocks are written once for two lane types: double, one channel, and StereoSample, both
// channels side by side. These are double's forms of what StereoSample.h gives the stereo lanes
// beyond arithmetic (comparisons, selection, single-precision storage); the blocks call abs
// through `using std::abs`.
#pragma once

#include <utility>

inline bool lessThan(double a, double b) { return a < b; }
inline bool lessEqual(double a, double b) { return a <= b; }
inline bool greaterEqual(double a, double b) { return a >= b; }
inline double select(bool condition, double whenTrue, double whenFalse) { return condition ? whenTrue : whenFalse; }

// Where a block keeps a value in single precision: a float for one channel; StereoSample keeps
// it in its double lanes, rounded (StereoSample.h).
inline float singlePrecision(double x) { return static_cast<float>(x); }
template <typename Lane> using SinglePrecision = decltype(singlePrecision(std::declval<Lane>()));
