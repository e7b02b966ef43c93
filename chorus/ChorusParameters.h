// The chorus's parameter indices, shared by its description, the glue and the chain.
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
