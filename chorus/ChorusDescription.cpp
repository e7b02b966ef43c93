/*
 * Constant tables describe the chorus as data, and one record at the end gathers them for code
 * that includes the header. The tables themselves are private to this source and tied together by
 * index: a row's place among the parameters, a column of the programs and a parameter tag on the
 * panel all follow the ChorusParameter numbering. Reordering that enumeration means reordering the
 * first two tables by hand, while the panel follows by name.
 */
#include "ChorusDescription.h"

#include <iterator>

namespace
{
// Rows stand in ChorusParameter order, since no row names its own index. Only Mode also brings a
// table of named values.
const ParameterInfo kParameters[kNumChorusParameters] = {
    {"Speed", DisplayRule::percent}, {"Depth", DisplayRule::percent},
    {"Mix", DisplayRule::percent},   {"Mode", DisplayRule::modeNumber, kChorusModes, kNumChorusModes},
    {"On/Off", DisplayRule::onOff},
};

// Columns are matched to parameters by position. A Mode figure selects a step of kChorusModes:
// 0.66 gives index 2, "Dual", while 0.65 would still fall to index 1, "Normal low cut".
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

// Tags in the panel table share one number range: parameters take 0 to 4, mode buttons 5 to 8 and
// pseudo-parameters start at 9. A sixth parameter would collide with the first button's tag.
constexpr const PseudoParameters& kPseudo = kChorusPseudoParameters;

// The mode buttons sit side by side, in mode order; each edits Mode.
const PanelControl kControls[] = {
    // clang-format off
    // kind                       left top  bitmap width frame height  frames: bitmap shown  tag                      initial                  edits
    {ControlKind::onOffButton,    8,   270, 130,   215,  72,                    2,     2,      kChorusOnOff,            InitialValue::parameter},
    {ControlKind::modeButton,     27,  197, 135,   45,   37,                    2,     2,      kFirstModeButtonTag,     InitialValue::parameter, kMode},
    {ControlKind::modeButton,     72,  197, 136,   45,   37,                    2,     2,      kFirstModeButtonTag + 1, InitialValue::parameter, kMode},
    {ControlKind::modeButton,     117, 197, 137,   45,   37,                    2,     2,      kFirstModeButtonTag + 2, InitialValue::parameter, kMode},
    {ControlKind::modeButton,     162, 197, 138,   45,   37,                    2,     2,      kFirstModeButtonTag + 3, InitialValue::parameter, kMode},
    {ControlKind::display,        78,  13,  131,   15,   16,                    10,    10,     kPseudo.reading,         InitialValue::zero},
    {ControlKind::knob,           21,  29,  132,   70,   68,                    55,    55,     kSpeed,                  InitialValue::parameter},
    {ControlKind::knob,           141, 28,  133,   75,   68,                    55,    55,     kDepth,                  InitialValue::parameter},
    {ControlKind::knob,           80,  98,  134,   73,   68,                    55,    55,     kMix,                    InitialValue::parameter},
    {ControlKind::presetSelector, 65,  244, 129,   143,  16,                    1,     1,      kPseudo.program,         InitialValue::program},
    // clang-format on
};

// background bitmap, width, height
const PanelDescription kPanel = {
    128, 234, 355, kControls, static_cast<int>(std::size(kControls)), PanelRefresh::everyIdle};
} // namespace

// The header's extern declaration gives this const object external linkage; without it the record
// would stay local to this source.
const EffectDescription kChorusDescription = {
    "chorus",
    0x4B566368, // 'KVch'
    kNumChorusParameters,
    kChorusOnOff,
    kParameters,
    kPrograms,
    kPseudo,
    "chorus_dump.txt",
    nullptr,
    kPanel,
    "Modulation",
    EffectCategory::chorus,
};
