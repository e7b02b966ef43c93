// Where the standalone program keeps the effect's last program and parameter values between runs,
// in the project's state format: $XDG_CONFIG_HOME/karvo/<effect>.state (~/.config without it).
#pragma once

#include "EffectDescription.h"
#include "EffectState.h"

#include <string>

namespace standalone
{
// The settings file of the effect; empty when there is no home folder to keep it in.
std::string settingsPath(const EffectDescription& description);

// The state kept at path; false with the reason (missing, unreadable, not a state of this
// effect), state untouched.
bool loadSettings(const std::string& path, const EffectDescription& description, hosting::EffectState& state,
                  std::string& problem);

// Writes state to path whole or not at all: into a new file beside it, flushed to the disk, then
// renamed over it, so a crash or a full disk leaves the previous file. Makes the folders it
// needs. False with the reason.
bool saveSettings(const std::string& path, const EffectDescription& description, const hosting::EffectState& state,
                  std::string& problem);
} // namespace standalone
