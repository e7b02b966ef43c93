// A tiny signal added at fixed points of the chains keeps recursive states out of subnormal
// numbers on silent input; its sign alternates every block so it does not build up a DC offset.
#pragma once

inline constexpr float kTiny = static_cast<float>(1e-10);

struct DenormalOffset
{
    float value = kTiny;
    void flip() { value = -value; }
};
