/*
 * Keeps two sets of values, the live targets the effect runs on and a record per program, and
 * answers the host's calls from them. A parameter change is stored in the target and in the
 * current program's record, then goes through the plug-in's updateMapping, and last tells the
 * editor to repaint. Selecting a program sends its factory values down that same path one by one.
 * The dump does so for the whole bank and reads the targets back. A derived class calls
 * initPrograms once its own mapping is ready to run.
 */
#include "PluginEffect.h"

#include "AEffEditor.h"
#include "ParameterText.h"
#include "Platform.h"

#include <cstdio>
#include <cstring>

namespace
{
// Copies at most size - 1 characters and always terminates.
void copyText(char* destination, const char* source, std::size_t size)
{
    std::size_t length = std::strlen(source);
    // With size 24, a source of 30 characters is cut to 23 and the zero goes to index 23. A size
    // of 0 would wrap here, so size must be at least 1.
    if (length >= size)
        length = size - 1;
    std::memcpy(destination, source, length);
    destination[length] = 0;
}

// A whole program name into text, as copyText writes it.
void copyName(char* text, const ProgramName& name)
{
    // copyTo may start over when a rename runs meanwhile, so the retries overwrite this buffer and
    // text is written once, with a whole name.
    char whole[kProgramNameSize];
    name.copyTo(whole);
    copyText(text, whole, kProgramNameSize);
}
} // namespace

PluginEffect::PluginEffect(audioMasterCallback audioMaster, const EffectDescription& description)
    : AudioEffectX(audioMaster, kNumPrograms, description.numParams), description(description)
{
    // Before C++20 a default-constructed atomic holds no defined value, so targets and records are
    // stored to before anything can load them. The factory values must wait for initPrograms,
    // since they run the pure virtual updateMapping.
    for (auto& target : targets)
        target.store(0.0f, std::memory_order_relaxed);
    for (auto& program : programs)
        for (auto& value : program.values)
            value.store(0.0f, std::memory_order_relaxed);
    setNumInputs(2);
    setNumOutputs(2);
    hasVu(true);
    canMono(true);
    canProcessReplacing(true);
    setUniqueID(description.uniqueId);
}

void PluginEffect::setParameter(VstInt32 index, float value)
{
    // Every call first drops a pending request; a real parameter raises it again once its value is
    // stored.
    refreshRequest.store(false, std::memory_order_relaxed);
    if (isParameter(index))
    {
        // The record keeps the value as sent, while updateMapping below may move the target, so
        // the two can differ afterwards.
        setTarget(index, value);
        programs[getProgram()].values[index].store(value, std::memory_order_relaxed);
        refreshRequest.store(true, std::memory_order_relaxed);
    }

    if (index == description.pseudo.dump)
    {
        if (value == 1.0f)
            dumpParameters();
    }
    else if (index == description.pseudo.refresh)
        refreshRequest.store(value == 1.0f, std::memory_order_relaxed);

    updateMapping(index);
    if (editor)
        editor->postUpdate();
}

float PluginEffect::getParameter(VstInt32 index)
{
    if (isParameter(index))
        return target(index);
    if (index == description.pseudo.reading)
        return getReading();
    if (index == description.pseudo.program)
        return static_cast<float>(getProgram());
    if (index == description.pseudo.refresh)
        return refreshRequest.load(std::memory_order_relaxed) ? 1.0f : 0.0f;
    return 0.0f;
}

void PluginEffect::setProgram(VstInt32 program)
{
    // The bank has ten records; anything else would index outside it.
    if (program < 0 || program >= kNumPrograms)
        return;
    // Must come before the loop: setParameter writes into the record of the current program.
    curProgram.store(program, std::memory_order_relaxed);
    for (VstInt32 i = 0; i < description.numParams; ++i)
        setParameter(i, description.factoryPrograms[program].value(i));
    // Comes last because each setParameter clears the request at its start. It also runs
    // updateMapping once more with all the targets in place.
    setParameter(description.pseudo.refresh, 1.0f);
}

void PluginEffect::initPrograms()
{
    for (VstInt32 p = 0; p < kNumPrograms; ++p)
    {
        for (VstInt32 i = 0; i < description.numParams; ++i)
            programs[p].values[i].store(description.factoryPrograms[p].value(i), std::memory_order_relaxed);
        programs[p].name.assign(description.factoryPrograms[p].name);
    }
    // The qualified name keeps an override in a derived class from running here.
    PluginEffect::setProgram(0);
}

void PluginEffect::setProgramName(char* name) { programs[getProgram()].name.assign(name); }

void PluginEffect::getProgramName(char* name) { copyName(name, programs[getProgram()].name); }

bool PluginEffect::getProgramNameAt(VstInt32 index, char* text)
{
    if (index < 0 || index >= kNumPrograms)
        return false;
    copyName(text, programs[index].name);
    return true;
}

void PluginEffect::getParameterLabel(VstInt32, char* label) { label[0] = 0; }

void PluginEffect::getParameterDisplay(VstInt32 index, char* text)
{
    if (!isParameter(index))
        return;
    formatParameterValue(description.parameters[index], target(index), text);
}

void PluginEffect::getParameterName(VstInt32 index, char* text)
{
    // Copied whole: hosts pass name buffers larger than the interface's 8 bytes.
    if (isParameter(index))
        std::strcpy(text, description.parameters[index].name);
}

bool PluginEffect::getVendorString(char* text)
{
    // The limit counts the terminating zero, so the name is cut one character short of it.
    copyText(text, kVendorName, kVstMaxVendorStrLen);
    return true;
}

bool PluginEffect::getProductString(char* text)
{
    copyText(text, description.productName, kVstMaxProductStrLen);
    return true;
}

// Writes every program's factory values (as the effect reads them back) and names as source
// text for a preset table; leaves the effect on the program it was on.
void PluginEffect::dumpParameters()
{
    const VstInt32 remembered = getProgram();
    const std::string path = os::dumpFilePath(description.dumpFileName);
    std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "w");
    if (!file)
        return;

    const VstInt32 n = description.numParams;
    std::fprintf(file, "float progParams[%i][%i] = {\t", kNumPrograms, n);
    for (VstInt32 p = 0; p < kNumPrograms; ++p)
    {
        setProgram(p);
        std::fputs(p == 0 ? "{" : "\t\t\t\t{", file);
        // No comma follows the last value: three parameters give "0.500, 0.250, 1.000".
        for (VstInt32 i = 0; i < n; ++i)
            std::fprintf(file, i < n - 1 ? "%.3f, " : "%.3f", static_cast<double>(getParameter(i)));
        std::fputs(p < kNumPrograms - 1 ? "},\n" : "}", file);
    }
    std::fputs("};\n\n", file);
    for (VstInt32 p = 0; p < kNumPrograms; ++p)
    {
        setProgram(p);
        char name[kProgramNameSize];
        // Read from the record, which setProgram leaves alone for names, so a rename by the host
        // shows up here.
        programs[p].name.copyTo(name);
        std::fprintf(file, "strcpy(progName[%i], \"%s\");\n", p, name);
    }
    std::fclose(file);

    setProgram(remembered);
    if (description.dumpNote)
        os::showNote(description.dumpNote);
}
