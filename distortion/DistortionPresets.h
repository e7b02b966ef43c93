#pragma once

#include "EffectDescription.h"

enum DistortionParameter
{
    kFreqLow = 0,
    kFreqHigh,
    kDrive,
    kDistortionOnOff,
    kNumDistortionParameters
};

extern const EffectDescription kDistortionDescription;
