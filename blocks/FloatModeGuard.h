// The floating-point mode of one processing call. The denormal offsets keep the chains' states
// out of the subnormal numbers on silence, but a host may pass subnormal samples (the tail of a
// decay), a state the offsets do not reach may still decay into them, and subnormal arithmetic
// is slow on many processors. So each processing call runs with flush-to-zero and
// denormals-are-zero, and also with round-to-nearest and every exception masked, so the result
// does not depend on a mode the host happens to leave set (an unmasked invalid-operation trap
// would turn a NaN input into a crash). The host's mode is restored on return. A no-op where
// there is no SSE control register.
#pragma once

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
#include <xmmintrin.h>

class FloatModeGuard
{
public:
    FloatModeGuard() : hostMode(_mm_getcsr()) { _mm_setcsr(kProcessingMode); }
    ~FloatModeGuard() { _mm_setcsr(hostMode); }
    FloatModeGuard(const FloatModeGuard&) = delete;
    FloatModeGuard& operator=(const FloatModeGuard&) = delete;

private:
    // Flush to zero (bit 15), all six exceptions masked (bits 7..12), round to nearest (bits
    // 13..14 clear), denormals are zero (bit 6); no exception flag raised.
    static constexpr unsigned kProcessingMode = 0x8000u | 0x1F80u | 0x0040u;
    unsigned hostMode;
};
#else
class FloatModeGuard
{
public:
    FloatModeGuard() = default;
    FloatModeGuard(const FloatModeGuard&) = delete;
    FloatModeGuard& operator=(const FloatModeGuard&) = delete;
};
#endif
