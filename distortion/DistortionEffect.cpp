/*
 * Creates the distortion for a host and has its base class create the editor before the programs.
 */
#include "DistortionEffect.h"

#include "DistortionDescription.h"

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return createEffect<DistortionEffect>(audioMaster);
}

DistortionEffect::DistortionEffect(audioMasterCallback audioMaster)
    : ChainEffect(audioMaster, kDistortionDescription, EditorCreation::beforePrograms)
{
}
