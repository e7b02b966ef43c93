// The chorus plug-in's effect object: its chain behind the glue both effects share.
#pragma once

#include "ChainEffect.h"
#include "ChorusChain.h"

class ChorusEffect : public ChainEffect<ChorusChain>
{
public:
    // The base constructor runs before chain is built, so it must not depend on the chain.
    explicit ChorusEffect(audioMasterCallback audioMaster);
};
