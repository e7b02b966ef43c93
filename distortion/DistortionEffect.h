// The distortion plug-in's effect object: its chain behind the glue both effects share.
#pragma once

#include "ChainEffect.h"
#include "DistortionChain.h"

class DistortionEffect : public ChainEffect<DistortionChain>
{
public:
    explicit DistortionEffect(audioMasterCallback audioMaster);
};
