/*
 * Passes the host's callback to the shared effect code, together with the chorus's description.
 */
#include "ChorusEffect.h"

#include "ChorusDescription.h"

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) { return createEffect<ChorusEffect>(audioMaster); }

ChorusEffect::ChorusEffect(audioMasterCallback audioMaster)
    : ChainEffect(audioMaster, kChorusDescription, EditorCreation::last)
{
}
