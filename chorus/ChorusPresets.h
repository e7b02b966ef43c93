/*
 * Gives other code the chorus's description without exposing its tables.
 */
#pragma once

#include "ChorusParameters.h"
#include "EffectDescription.h"

extern const EffectDescription kChorusDescription;
