#pragma once

#include "EffectDescription.h"

enum ChorusParameter
{
    kSpeed = 0,
    kDepth,
    kMix,
    kMode,
    kChorusOnOff,
    kNumChorusParameters
};

extern const EffectDescription kChorusDescription;
