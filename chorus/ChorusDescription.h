// Everything that makes the chorus the chorus, for the frame, the panel, the artwork and the
// tests: parameters, pseudo-parameters, modes, factory programs and the panel's layout.
#pragma once

#include "ChorusParameters.h"
#include "EffectDescription.h"

constexpr PseudoParameters kChorusPseudoParameters{9, 10, 12, 14};

// The four modes: the Mode value each stands for, in single precision so that the factory
// programs and the mode buttons land exactly on it, and the name on its button.
constexpr int kNumChorusModes = 4;
constexpr NamedValue kChorusModes[kNumChorusModes] = {
    {0.0f, "Normal"},
    {0.33f, "Normal low cut"},
    {0.66f, "Dual"},
    {1.0f, "Quad low cut"},
};

// The mode (0 to 3) a Mode value selects: each mode from its own value up to the next one's, the
// first below that too, the last from its value on (and for NaN).
constexpr int chorusModeIndex(float value) { return stepIndex(kChorusModes, kNumChorusModes, value); }

// The mode buttons' tags, in mode order; the panel has no parameter of these numbers.
constexpr long kFirstModeButtonTag = 5;

extern const EffectDescription kChorusDescription;
