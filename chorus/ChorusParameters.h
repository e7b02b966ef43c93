// The chorus's parameter indices, shared by the glue, the preset table and the chain.
#pragma once

enum ChorusParameter
{
    kSpeed = 0,
    kDepth,
    kMix,
    kMode,
    kChorusOnOff,
    kNumChorusParameters
};
