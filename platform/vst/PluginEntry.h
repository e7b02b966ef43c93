// The factories each plug-in library defines: the entry glue calls the first for every new
// instance, and the effect calls the second while it is built.
#pragma once

#include "AudioEffect.h"

class AEffEditor;

// Returns the new effect, or null when it cannot be created.
AudioEffect* createEffectInstance(audioMasterCallback audioMaster);
// Builds the library's panel for effect, which it registers with and which owns it; a library
// without a panel returns null.
AEffEditor* createEditorInstance(AudioEffect* effect);
