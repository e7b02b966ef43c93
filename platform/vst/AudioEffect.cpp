/*
 * Joins the C structure a VST host works with to the virtual methods of an effect object. The host
 * calls function pointers in cEffect; small entry functions recover the object from it and forward
 * the call, so overrides in derived classes are reached. Opcodes go first to the most derived
 * dispatcher, and AudioEffectX passes on those it does not handle to AudioEffect. In the other
 * direction, callHost hands requests to the host's callback together with the same structure.
 */
#include "AudioEffect.h"

#include "AEffEditor.h"

#include <cstring>

namespace
{
// The object field holds an AudioEffect pointer, set in the constructor, so it must be cast back
// to exactly that type.
AudioEffect* effectOf(AEffect* e) { return static_cast<AudioEffect*>(e->object); }

VstIntPtr VST_CALL dispatchEntry(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return effectOf(e)->dispatcher(opcode, index, value, ptr, opt);
}

void VST_CALL processEntry(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames)
{
    effectOf(e)->process(inputs, outputs, sampleFrames);
}

void VST_CALL processReplacingEntry(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames)
{
    effectOf(e)->processReplacing(inputs, outputs, sampleFrames);
}

void VST_CALL setParameterEntry(AEffect* e, VstInt32 index, float value) { effectOf(e)->setParameter(index, value); }

float VST_CALL getParameterEntry(AEffect* e, VstInt32 index) { return effectOf(e)->getParameter(index); }
} // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams)
{
    // Clearing comes first so that flags and every field not set below start at zero. The
    // structure points back at this object, so a copied or moved effect would leave it pointing at
    // the old one.
    std::memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEntry;
    cEffect.process = processEntry;
    cEffect.processReplacing = processReplacingEntry;
    cEffect.setParameter = setParameterEntry;
    cEffect.getParameter = getParameterEntry;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.version = 1;
}

// The effect owns its editor. By this time the derived parts of the effect are already destroyed,
// so an editor's destructor must not count on their overrides or members.
AudioEffect::~AudioEffect() { delete editor; }

void AudioEffect::setEditor(AEffEditor* newEditor)
{
    editor = newEditor;
    hasEditor(newEditor != nullptr);
}

void AudioEffect::setFlag(VstInt32 flag, bool state)
{
    // Only the bits in flag change; the others keep their state.
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // An effect built without a callback gets 0 for every request, which beginEdit and endEdit
    // report as false.
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value)
{
    // The effect takes the value before the host hears of it, so a host that reads the parameter
    // back during the callback sees the new one. With a PortMirror the second call is what writes
    // the port.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

bool AudioEffect::beginEdit(VstInt32 index) { return callHost(audioMasterBeginEdit, index) != 0; }

bool AudioEffect::endEdit(VstInt32 index) { return callHost(audioMasterEndEdit, index) != 0; }

void AudioEffect::process(float**, float**, VstInt32) {}

void AudioEffect::processReplacing(float**, float**, VstInt32) {}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Text opcodes write into the host's buffer; a host that passes none gets no answer rather
    // than a crash.
    char* text = static_cast<char*>(ptr);
    switch (opcode)
    {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        // Nothing may touch a member after this, and the host must drop its pointer to the
        // structure, which dies with the object. The effect must therefore come from new; a
        // PortMirror held as a member of the UI must never be sent this opcode.
        delete this;
        return 1;
    case effSetProgram:
        // The range is checked at full pointer width before narrowing; otherwise a 64-bit value
        // such as 4294967296 would turn into program 0.
        if (value >= 0 && value < numPrograms)
            setProgram(static_cast<VstInt32>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (text)
            setProgramName(text);
        return 0;
    case effGetProgramName:
        if (text)
            getProgramName(text);
        return 0;
    case effGetParamLabel:
        if (text)
            getParameterLabel(index, text);
        return 0;
    case effGetParamDisplay:
        if (text)
            getParameterDisplay(index, text);
        return 0;
    case effGetParamName:
        if (text)
            getParameterName(index, text);
        return 0;
    case effGetVu:
        // Scales the level to a 16-bit range and cuts off the fraction: 0.5 gives 16383.
        return static_cast<VstIntPtr>(getVu() * 32767.0f);
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<VstInt32>(value));
        return 0;
    case effMainsChanged:
        if (value == 0)
            suspend();
        else
            resume();
        return 0;
    case effEditGetRect:
        // Without an editor, or without a place to put the rectangle, the answer is 0 and nothing
        // is written.
        return editor && ptr ? editor->getRect(static_cast<ERect**>(ptr)) : 0;
    case effEditOpen:
        return editor ? editor->open(ptr) : 0;
    case effEditClose:
        if (editor)
            editor->close();
        return 0;
    case effEditIdle:
        if (editor)
            editor->idle();
        return 0;
    case effIdentify:
        return kIdentifyAnswer;
    default:
        return 0;
    }
}

// Answers the later opcodes and leaves the rest to the base. A case that returns here hides any
// case for the same opcode in AudioEffect.
VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    char* text = static_cast<char*>(ptr);
    switch (opcode)
    {
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effGetNumProgramCategories:
        return 1;
    case effConnectInput:
    case effConnectOutput:
        return 1;
    case effGetPlugCategory:
        return getPlugCategory();
    case effSetBlockSizeAndSampleRate:
        // Both settings arrive in one call, the block size as the integer and the sample rate as
        // the float, and are applied in that order.
        setBlockSize(static_cast<VstInt32>(value));
        setSampleRate(opt);
        return 0;
    case effGetEffectName:
        return text && getEffectName(text) ? 1 : 0;
    case effGetVendorString:
        return text && getVendorString(text) ? 1 : 0;
    case effGetProductString:
        return text && getProductString(text) ? 1 : 0;
    case effGetVendorVersion:
        return getVendorVersion();
    case effCanDo:
        return text ? canDo(text) : 0;
    case effGetTailSize:
        return getGetTailSize();
    case effKeysRequired:
        return 1;
    case effGetVstVersion:
        return kVstVersion;
    case effEditKeyDown:
    case effEditKeyUp:
    {
        if (!editor)
            return 0;
        // The modifier bits come as a float; anything but a small whole number means none.
        const unsigned char modifiers = opt >= 0.0f && opt < 256.0f ? static_cast<unsigned char>(opt) : 0;
        // Only the low eight bits of value are kept. The key is a local passed by reference, so
        // changes the editor makes to it do not reach the host.
        VstKeyCode key{index, static_cast<unsigned char>(value), modifiers};
        return (opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key)) ? 1 : 0;
    }
    case effSetEditKnobMode:
        return editor ? editor->setKnobMode(static_cast<VstInt32>(value)) : 0;
    case effVendorSpecific:
        // Index and value must both match before opt is read as a scale factor; any other vendor
        // call gets 0. An editor that does not override setScaleFactor refuses, which also answers
        // 0.
        if (index == kScaleFactorVendorIndex && value == kScaleFactorVendorValue)
            return editor && editor->setScaleFactor(opt) ? 1 : 0;
        return 0;
    case effGetCurrentMidiProgram:
        return -1;
    case effGetSpeakerArrangement:
        // Here value carries an address as an integer. Both of the host's pointers are set to null
        // where given, so it does not go on to read an arrangement that was never filled in.
        if (value)
            *reinterpret_cast<void**>(value) = nullptr;
        if (ptr)
            *static_cast<void**>(ptr) = nullptr;
        return 0;
    case effSetTotalSampleToProcess:
        return value;
    // Answered 0 on purpose: no chunks, no indexed program names, no soft bypass.
    case effGetChunk:
    case effSetChunk:
    case effGetProgramNameIndexed:
    case effCopyProgram:
    case effSetBypass:
        return 0;
    default:
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}
