// The effect's state through CLAP's streams, which may take or give fewer bytes than asked.
#pragma once

#include "ClapInterface.h"
#include "EffectState.h"

namespace clap_edition
{
// The whole state, or false when the stream fails before taking it all.
bool writeState(const hosting::EffectState& state, const EffectDescription& description,
                const clap::OutputStream* stream);
// False, leaving state as it was, unless the stream gives exactly one whole state of this effect.
bool readState(const EffectDescription& description, const clap::InputStream* stream, hosting::EffectState& state);
} // namespace clap_edition
