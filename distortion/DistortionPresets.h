// The distortion's parameter numbers and its description for the shared frame. The signal
// code includes this too, so it names the frame's description type only.
#pragma once

struct EffectDescription;

enum DistortionParameter
{
    kFreqLow = 0,
    kFreqHigh,
    kDrive,
    kDistortionOnOff,
    kNumDistortionParameters
};

extern const EffectDescription kDistortionDescription;
