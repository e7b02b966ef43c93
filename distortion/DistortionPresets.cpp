/*
 * Supplies the distortion's parameter names, factory programs and identity to the shared frame as
 * one constant description.
 */
#include "DistortionPresets.h"

#include "EffectDescription.h"

namespace
{
// A row's position is its parameter number, so the on/off row must stay at index 3.
const ParameterInfo kParameters[kNumDistortionParameters] = {
    {"Freq Low", DisplayRule::percent},
    {"Freq High", DisplayRule::percent},
    {"Drive", DisplayRule::percent},
    {"On/Off", DisplayRule::onOff},
};

// Columns follow the enum: in the first row 0.637 is the kFreqLow value and the closing 1.0 the
// kDistortionOnOff value.
const FactoryProgram kPrograms[kNumPrograms] = {
    // clang-format off
    // name                      Freq Low  Freq High  Drive  On/Off
    {"clean",                    {0.637,   0.934,     0.0,   1.0}},
    {"guit: light crunch",       {0.5,     0.785,     0.246, 1.0}},
    {"guit: rock overdrive",     {0.654,   0.452,     0.692, 1.0}},
    {"guit: british hi-gain",    {0.719,   0.263,     0.896, 1.0}},
    {"guit: razor-sharp lead",   {0.321,   0.598,     1.0,   1.0}},
    {"bass: just a little",      {0.824,   0.812,     0.247, 1.0}},
    {"bass: basic overdive",     {0.711,   0.432,     0.503, 1.0}},
    {"bass: pulling teeth",      {0.842,   0.144,     0.782, 1.0}},
    {"fx: drum mangler",         {0.725,   1.0,       0.73,  1.0}},
    {"fx: vocal industries",     {0.088,   1.0,       0.896, 1.0}},
    // clang-format on
};
} // namespace

// Filled by position; the count, 4 here, must match the rows of kParameters and the columns of
// kPrograms.
const EffectDescription kDistortionDescription = {
    "distortion",
    fourCharCode('K', 'V', 'd', 'i'),
    kNumDistortionParameters,
    kParameters,
    kPrograms,
    {4, 5, 7, 9},
    "distortion_dump.txt",
    "parameters dumped.",
    "Level",
};
