// The VST 2 binary interface as this project declares it: the scalar types, the effect record
// the host reads, the opcodes both sides send and the records they exchange. Only published,
// long-stable numbers live here; no behaviour.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
// 32-bit Windows has several calling conventions, and a callback made through the wrong one
// corrupts the stack, so there each function pointer below names its convention. Elsewhere the
// macro is empty and the platform's default applies.
#define VST_CALL __cdecl
#else
#define VST_CALL
#endif

using VstInt32 = std::int32_t;
using VstIntPtr = std::intptr_t;

// The first character lands in the top byte: 'V', 's', 't', 'P' gives 0x56737450. Each char passes
// through unsigned char so that a negative one cannot sign-extend over the bytes above it, and the
// shifts are done unsigned so that none runs into a sign bit.
constexpr VstInt32 fourCharCode(char a, char b, char c, char d)
{
    return static_cast<VstInt32>((static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

// Declared ahead because the callback types take a pointer to the record, while the record itself
// holds pointers of those types.
struct AEffect;

using audioMasterCallback = VstIntPtr(VST_CALL*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                 void* ptr, float opt);
using AEffectDispatcherProc = VstIntPtr(VST_CALL*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                   void* ptr, float opt);
using AEffectProcessProc = void(VST_CALL*)(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void(VST_CALL*)(AEffect* effect, double** inputs, double** outputs,
                                                 VstInt32 sampleFrames);
using AEffectSetParameterProc = void(VST_CALL*)(AEffect* effect, VstInt32 index, float value);
using AEffectGetParameterProc = float(VST_CALL*)(AEffect* effect, VstInt32 index);
using PluginEntryProc = AEffect*(VST_CALL*)(audioMasterCallback host);

constexpr VstInt32 kEffectMagic = fourCharCode('V', 's', 't', 'P');

// Field order and natural alignment are the contract: hosts read this record by offset.
struct AEffect
{
    // Four bytes, followed on 64-bit targets by four of padding, so the dispatcher pointer starts
    // at offset 8.
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    // A combination of EffectFlags bits. On 64-bit targets this sits at offset 56 and padding
    // carries the next field to 64.
    VstInt32 flags;
    // Pointer-sized, not 32-bit: narrowing either reserved field would move everything after it.
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    void* object;
    void* user;
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    // Fills the record up to its full size: on 64-bit targets it starts at 136, and 136 + 56 =
    // 192. A field added in front of it without shrinking it would trip the size check below.
    char future[56];
};

#if INTPTR_MAX == INT64_MAX
// Checked for 64-bit builds only, since 32-bit pointers give other offsets.
static_assert(sizeof(AEffect) == 192, "hosts read the effect record by fixed offsets");
// The flags offset adds up as 8 for magic and its padding, 32 for four function pointers and 16
// for four counts, 56 in all. The other three checks catch a shift further down that leaves the
// total size unchanged.
static_assert(offsetof(AEffect, flags) == 56 && offsetof(AEffect, object) == 96 && offsetof(AEffect, uniqueID) == 112 &&
                  offsetof(AEffect, processReplacing) == 120,
              "hosts read the effect record by fixed offsets");
#endif

// Each flag is a single bit, so they combine with a bitwise or. The shifts skip 6, 7, 10 and 11; a
// flag keeps its own bit and must not be moved up to close a gap.
enum EffectFlags : VstInt32
{
    effFlagsHasEditor = 1 << 0,
    effFlagsHasClip = 1 << 1,
    effFlagsHasVu = 1 << 2,
    effFlagsCanMono = 1 << 3,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Host to plug-in, through the dispatcher.
enum EffectOpcode : VstInt32
{
    // Only this entry has an explicit value and the rest count up from it, so inserting, removing
    // or reordering one renumbers everything below. The numbers noted at every tenth entry are
    // there to check against; the last entry comes to 79.
    effOpen = 0,
    effClose,
    effSetProgram,
    effGetProgram,
    effSetProgramName,
    effGetProgramName,
    effGetParamLabel,
    effGetParamDisplay,
    effGetParamName,
    effGetVu,
    effSetSampleRate, // 10
    effSetBlockSize,
    effMainsChanged,
    effEditGetRect,
    effEditOpen,
    effEditClose,
    effEditDraw,
    effEditMouse,
    effEditKey,
    effEditIdle,
    effEditTop, // 20
    effEditSleep,
    effIdentify,
    effGetChunk,
    effSetChunk,
    effProcessEvents,
    effCanBeAutomated,
    effString2Parameter,
    effGetNumProgramCategories,
    effGetProgramNameIndexed,
    effCopyProgram, // 30
    effConnectInput,
    effConnectOutput,
    effGetInputProperties,
    effGetOutputProperties,
    effGetPlugCategory,
    effGetCurrentPosition,
    effGetDestinationBuffer,
    effOfflineNotify,
    effOfflinePrepare,
    effOfflineRun, // 40
    effProcessVarIo,
    effSetSpeakerArrangement,
    effSetBlockSizeAndSampleRate,
    effSetBypass,
    effGetEffectName,
    effGetErrorText,
    effGetVendorString,
    effGetProductString,
    effGetVendorVersion,
    effVendorSpecific, // 50
    effCanDo,
    effGetTailSize,
    effIdle,
    effGetIcon,
    effSetViewPosition,
    effGetParameterProperties,
    effKeysRequired,
    effGetVstVersion,
    effEditKeyDown,
    effEditKeyUp, // 60
    effSetEditKnobMode,
    effGetMidiProgramName,
    effGetCurrentMidiProgram,
    effGetMidiProgramCategory,
    effHasMidiProgramsChanged,
    effGetMidiKeyName,
    effBeginSetProgram,
    effEndSetProgram,
    effGetSpeakerArrangement,
    effShellGetNextPlugin, // 70
    effStartProcess,
    effStopProcess,
    effSetTotalSampleToProcess,
    effSetPanLaw,
    effBeginLoadBank,
    effBeginLoadProgram,
    effSetProcessPrecision,
    effGetNumMidiInputChannels,
    effGetNumMidiOutputChannels,
};

// Plug-in to host, through the host callback.
enum HostOpcode : VstInt32
{
    // These values are written out because the list has gaps, such as 4 to 6. Adding an entry here
    // therefore leaves its neighbours' numbers alone.
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterGetTime = 7,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetInputLatency = 18,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,
    audioMasterGetLanguage = 38,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// Zero is the unknown category, which is also what AudioEffectX::getPlugCategory returns unless an
// effect overrides it.
enum PlugCategory : VstInt32
{
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
};

// Text buffer sizes the interface names, each including the terminating zero.
constexpr int kVstMaxProgNameLen = 24;
// Leaves seven characters of text. The getters receive a bare char pointer with no length, so the
// code that fills the buffer has to keep to these limits itself.
constexpr int kVstMaxParamStrLen = 8;
constexpr int kVstMaxVendorStrLen = 64;
constexpr int kVstMaxProductStrLen = 64;
constexpr int kVstMaxEffectNameLen = 32;

constexpr VstInt32 kVstVersion = 2300;
// Comes to 0x4E764566, the reply that goes with effIdentify.
constexpr VstInt32 kIdentifyAnswer = fourCharCode('N', 'v', 'E', 'f');

// effVendorSpecific as hosts use it to tell an editor the scale of the screen it shows on: index
// and value these two codes, the factor (1.0 normal, 2.0 double density) in opt.
constexpr VstInt32 kScaleFactorVendorIndex = fourCharCode('P', 'r', 'e', 'S');
// Pointer-sized because it is compared with the value argument, while the index code is compared
// with the 32-bit index. Its top byte is 0x41, so the code is positive and widening it to 64 bits
// adds only zeros.
constexpr VstIntPtr kScaleFactorVendorValue = fourCharCode('A', 'e', 'C', 's');

// Editor rectangle as the host reads it.
struct ERect
{
    // The vertical edge comes first in each pair, unlike the usual left, top order. Width is right
    // minus left, and 16 bits limit each edge to 32767.
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

// Key event of effEditKeyDown / effEditKeyUp.
struct VstKeyCode
{
    // Four bytes, then the two single-byte fields; alignment rounds the record up to eight.
    VstInt32 character;
    unsigned char virt;
    unsigned char modifier;
};

// Bits that combine in VstKeyCode::modifier, whose type they share: shift with control is 1 + 8 =
// 9.
enum VstModifierKey : unsigned char
{
    MODIFIER_SHIFT = 1,
    MODIFIER_ALTERNATE = 2,
    MODIFIER_COMMAND = 4,
    MODIFIER_CONTROL = 8,
};

// effSetEditKnobMode values.
enum KnobMode : VstInt32
{
    // Plain alternatives, not bits: exactly one applies at a time.
    kCircularMode = 0,
    kRelativCircularMode = 1,
    kLinearMode = 2,
};
