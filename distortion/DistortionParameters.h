// The distortion's parameter indices, shared by its description, the glue and the chain.
#pragma once

enum DistortionParameter
{
    kFreqLow = 0,
    kFreqHigh,
    kDrive,
    kDistortionOnOff,
    kNumDistortionParameters
};
