// What the CLAP edition of an effect is: its description and the identity hosts save projects
// under. The entry, the plug-in and the tests all read this, so they agree.
#pragma once

#include "EffectDescription.h"

#include <string>

// The effect the file is built for; each CLAP file is built with one.
const EffectDescription& editionDescription();

namespace clap_edition
{
// Saved projects name the plug-in by this, so it never changes.
inline std::string pluginId(const EffectDescription& description)
{
    return std::string("karvo.") + description.productName;
}
} // namespace clap_edition
