// Each plug-in library defines this factory; the entry glue calls it for every new instance.
#pragma once

#include "AudioEffect.h"

// Returns the new effect, or null when it cannot be created.
AudioEffect* createEffectInstance(audioMasterCallback audioMaster);
