// Everything that makes the distortion the distortion, for the frame, the panel, the artwork
// and the tests: parameters, pseudo-parameters, factory programs and the panel's layout.
#pragma once

#include "DistortionParameters.h"
#include "EffectDescription.h"

constexpr PseudoParameters kDistortionPseudoParameters{4, 5, 7, 9};

extern const EffectDescription kDistortionDescription;
