// A parameter value as text, the way the effect displays it to a VST 2 host, and back: the one
// rule every format's display and typed-in values follow.
#pragma once

#include "EffectDescription.h"

// The display buffer a host passes: 7 characters and the zero.
constexpr int kParameterTextSize = 8;

// value as the parameter's display rule writes it into text (kParameterTextSize characters).
void formatParameterValue(const ParameterInfo& parameter, float value, char* text);
// A value whose display text is text, as near the number typed as that allows (surrounding
// spaces and a trailing "%" allowed; a stepped parameter also takes its steps' names); false when
// text is none of them.
bool parseParameterValue(const ParameterInfo& parameter, const char* text, float& value);
