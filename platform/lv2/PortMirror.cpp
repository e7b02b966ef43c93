/*
 * Keeps a local copy of the port values that the panel reads by polling and carries traffic both
 * ways between panel and host. Host reports come in through parameterChanged, which stores the
 * value, raises the refresh request and looks for a matching program. Panel edits go out through
 * fromPanel, which poses as the host callback of a VST effect, while setProgram writes the ports
 * itself.
 */
#include "PortMirror.h"

#include <cstdio>

// The description is held by reference and must outlive the mirror. Its numParams must not exceed
// kMaxParameters, the size of values.
PortMirror::PortMirror(const EffectDescription& description, const PortWriter& writer)
    : AudioEffectX(fromPanel, kNumPrograms, description.numParams), description(description), writer(writer)
{
    // The ports start at their defaults, the first program's values.
    for (int i = 0; i < description.numParams; ++i)
        values[i] = description.factoryPrograms[0].value(i);
}

float PortMirror::getParameter(VstInt32 index)
{
    if (index >= 0 && index < description.numParams)
        return values[index];
    // The pseudo indices are tested after the parameter range, so they must lie outside 0 to
    // numParams - 1 to be reached.
    if (index == description.pseudo.reading)
        return reading;
    if (index == description.pseudo.program)
        return static_cast<float>(getProgram());
    if (index == description.pseudo.refresh)
        return refreshRequest ? 1.0f : 0.0f;
    return 0.0f;
}

void PortMirror::setParameter(VstInt32 index, float value)
{
    if (index >= 0 && index < description.numParams)
    {
        // No program matching happens here; only parameterChanged looks for a program that fits
        // the new values.
        values[index] = value;
        refreshRequest = true;
    }
    else if (index == description.pseudo.refresh)
        refreshRequest = value != 0.0f;
}

void PortMirror::setProgram(VstInt32 program)
{
    if (program < 0 || program >= kNumPrograms)
        return;
    AudioEffectX::setProgram(program);
    for (int i = 0; i < description.numParams; ++i)
    {
        values[i] = description.factoryPrograms[program].value(i);
        writer.write(writer.context, static_cast<std::uint32_t>(i), values[i]);
    }
    refreshRequest = true;
}

bool PortMirror::getProgramNameAt(VstInt32 index, char* text)
{
    if (index < 0 || index >= kNumPrograms)
        return false;
    std::snprintf(text, kProgramNameSize, "%s", description.factoryPrograms[index].name);
    return true;
}

void PortMirror::parameterChanged(int index, float value)
{
    if (index < 0 || index >= description.numParams)
        return;
    values[index] = value;
    refreshRequest = true;
    followPorts();
}

void PortMirror::followPorts()
{
    // Equality is exact, which works because the preset file's decimals read back as the same
    // floats. When a host loads a preset port by port, the match usually appears only with the
    // last differing value. The base setProgram is called so that following the host writes no
    // ports back.
    for (int p = 0; p < kNumPrograms; ++p)
    {
        bool same = true;
        for (int i = 0; i < description.numParams && same; ++i)
            same = values[i] == description.factoryPrograms[p].value(i);
        if (same)
        {
            AudioEffectX::setProgram(p);
            return;
        }
    }
}

// The panel reaches the host through the callback of its effect: automation writes the port,
// and the edits around a drag become touch gestures.
VstIntPtr VST_CALL PortMirror::fromPanel(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
{
    if (!effect)
        return 0;
    // The constructor of AudioEffect stored its own this in object, so the void pointer must go
    // back to AudioEffect first and only then down to PortMirror.
    auto* mirror = static_cast<PortMirror*>(static_cast<AudioEffect*>(effect->object));
    const bool isPort = index >= 0 && index < mirror->description.numParams;
    const PortWriter& writer = mirror->writer;
    switch (opcode)
    {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterAutomate:
        if (isPort)
            writer.write(writer.context, static_cast<std::uint32_t>(index), opt);
        return 0;
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
        if (!isPort || !writer.touch)
            return 0;
        writer.touch(writer.context, static_cast<std::uint32_t>(index), opcode == audioMasterBeginEdit);
        return 1;
    default:
        return 0;
    }
}
