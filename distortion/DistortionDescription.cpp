/*
 * Constant tables that describe the distortion to the rest of the program: its parameters, factory
 * programs and panel, gathered into one exported record. The tables stay private to this file and
 * are reached through that record. No signal processing happens here; the chain reads parameter
 * targets by index.
 */
#include "DistortionDescription.h"

#include <iterator>

namespace
{
// A row's position is its parameter index, so rows must keep the index constants' order. An extra
// row fails to compile, but a missing one is silently value-initialized.
const ParameterInfo kParameters[kNumDistortionParameters] = {
    {"Freq Low", DisplayRule::percent},
    {"Freq High", DisplayRule::percent},
    {"Drive", DisplayRule::percent},
    {"On/Off", DisplayRule::onOff},
};

// Values are matched to parameters by column. If Drive reaches the chain unchanged, 0.0 gives a
// post-clip scale of 1 / 0.9, about 1.11, and 1.0 gives 1 / 9.9, about 0.10. On/Off is 1.0 in
// every row because the chain bypasses at exactly 0.0.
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

// A reference, not a copy; it supplies the tags of panel controls that stand for no real
// parameter.
constexpr const PseudoParameters& kPseudo = kDistortionPseudoParameters;

// The level meter's strip has twelve frames; the meter shows the darkest ten.
const PanelControl kControls[] = {
    // clang-format off
    // kind                       left top  bitmap width frame height  frames: bitmap shown  tag               initial
    {ControlKind::onOffButton,    8,   270, 130,   215,  72,                    2,     2,      kDistortionOnOff, InitialValue::parameter},
    {ControlKind::display,        56,  175, 131,   122,  54,                    12,    10,     kPseudo.reading,  InitialValue::zero},
    {ControlKind::knob,           21,  29,  132,   70,   68,                    55,    55,     kFreqLow,         InitialValue::parameter},
    {ControlKind::knob,           141, 28,  133,   75,   68,                    55,    55,     kFreqHigh,        InitialValue::parameter},
    {ControlKind::knob,           80,  98,  134,   73,   68,                    55,    55,     kDrive,           InitialValue::parameter},
    {ControlKind::presetSelector, 64,  245, 129,   143,  14,                    1,     1,      kPseudo.program,  InitialValue::program},
    // clang-format on
};

// background bitmap, width, height
const PanelDescription kPanel = {
    128, 234, 356, kControls, static_cast<int>(std::size(kControls)), PanelRefresh::onRequest};
} // namespace

// Initialized by position, so entries must follow the field order. A namespace-scope const is
// file-local unless already declared extern.
const EffectDescription kDistortionDescription = {
    "distortion",
    0x4B566469, // 'KVdi'
    kNumDistortionParameters,
    kDistortionOnOff,
    kParameters,
    kPrograms,
    kPseudo,
    "distortion_dump.txt",
    "parameters dumped.",
    kPanel,
    "Level",
    EffectCategory::distortion,
};
