// The effect's saved state (hosting::EffectState) through the host's streams.
#pragma once

#include "EffectState.h"
#include "Vst3Interface.h"

namespace vst3
{
// Reads the whole rest of stream; false, leaving state as it was, unless it is exactly one state
// of this effect.
bool readState(IBStream* stream, const EffectDescription& description, hosting::EffectState& state);
// False when the stream takes less than the whole state.
bool writeState(IBStream* stream, const EffectDescription& description, const hosting::EffectState& state);
} // namespace vst3
