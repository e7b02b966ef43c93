/*
 * Constant tables describe the chorus to the shared plug-in code: how each parameter is displayed,
 * what the modes are called and which settings the factory programs hold. One description record
 * ties them together.
 */
#include "ChorusPresets.h"

namespace
{
// The mode buttons' values and labels, left to right.
const NamedValue kModes[] = {{0.0f, "Normal"}, {0.33f, "Normal low cut"}, {0.66f, "Dual"}, {1.0f, "Quad low cut"}};

// Entry i describes ChorusParameter i, so the order must follow the enum; the 4 is the entry count
// of kModes.
const ParameterInfo kParameters[kNumChorusParameters] = {
    {"Speed", DisplayRule::percent}, {"Depth", DisplayRule::percent},
    {"Mix", DisplayRule::percent},   {"Mode", DisplayRule::modeNumber, kModes, 4},
    {"On/Off", DisplayRule::onOff},
};

// Mode values repeat those in kModes: 0.66 is Dual, 1.0 is Quad low cut.
const FactoryProgram kPrograms[kNumPrograms] = {
    // clang-format off
    // name                      Speed  Depth  Mix    Mode  On/Off
    {"guitar: light funk",       {0.407, 0.283, 0.489, 0.0,  1.0}},
    {"guitar: light stereo",     {0.159, 0.258, 0.628, 0.66, 1.0}},
    {"guitar: arpeggio 1",       {0.436, 0.202, 0.559, 0.0,  1.0}},
    {"guitar: arpeggio 2",       {0.699, 0.281, 0.451, 0.66, 1.0}},
    {"guitar: wide chords",      {0.333, 0.206, 0.728, 1.0,  1.0}},
    {"bass: lush slap",          {0.197, 0.224, 0.774, 0.33, 1.0}},
    {"bass: fretless space",     {0.247, 0.378, 0.61,  1.0,  1.0}},
    {"syn: fat bassline",        {0.819, 0.807, 0.831, 0.0,  1.0}},
    {"syn: dual lead",           {0.85,  0.226, 0.912, 0.66, 1.0}},
    {"syn: underwater pad",      {0.653, 0.637, 0.868, 1.0,  1.0}},
    // clang-format on
};
} // namespace

// A namespace-scope const is internal by default; the extern declaration in ChorusPresets.h is
// what lets other files link to it.
const EffectDescription kChorusDescription = {
    "chorus",
    fourCharCode('K', 'V', 'c', 'h'),
    kNumChorusParameters,
    kParameters,
    kPrograms,
    {9, 10, 12, 14},
    "chorus_dump.txt",
    nullptr,
    "Modulation",
};
