// What the VST 3 edition of a plug-in is: its description, its class IDs and its parameter IDs.
// The module and the tests read this, so they agree.
#pragma once

#include "EffectDescription.h"
#include "Vst3Interface.h"

#include <cmath>
#include <limits>

// The plug-in the module is built for; each module is built with one.
const EffectDescription& editionDescription();
// The sub-categories hosts file it under ("Fx|Distortion").
const char* editionSubCategories();

namespace vst3
{
// Saved projects name the classes by these, so they never change: "KARV" "OVS3", the effect's
// VST 2 ID, then what the class is.
inline Uid processorUid(const EffectDescription& description)
{
    return makeUid(0x4B415256, 0x4F565333, static_cast<uint32>(description.uniqueId), 0x50726F63); // "Proc"
}
inline Uid controllerUid(const EffectDescription& description)
{
    return makeUid(0x4B415256, 0x4F565333, static_cast<uint32>(description.uniqueId), 0x4374726C); // "Ctrl"
}

// The parameter IDs, kept by saved automation: each parameter by its index; the program change
// and the reading after them, apart, so that a parameter added later keeps every ID.
struct ParameterIds
{
    static constexpr ParamID kProgram = 100;
    static constexpr ParamID kReading = 101;
    // The programs' list and the one unit holding it.
    static constexpr ProgramListID kProgramList = 1;

    int numParams;

    explicit ParameterIds(const EffectDescription& description) : numParams(description.numParams) {}
    bool isParameter(ParamID id) const { return id < static_cast<ParamID>(numParams); }
    // What the host lists: the parameters, the program change, the reading.
    int count() const { return numParams + 2; }
    ParamID at(int index) const
    {
        return index < numParams ? static_cast<ParamID>(index) : index == numParams ? kProgram : kReading;
    }
};

// A normalised value as the effect takes it: in single precision, and a double beyond the float
// range as the infinity of its sign (a conversion the language leaves undefined).
inline float parameterValue(ParamValue value)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()) && std::isfinite(value))
        return value > 0 ? kInfinity : -kInfinity;
    return static_cast<float>(value);
}

// Programs as normalised values of the program change, as hosts step through a list: program p
// is p / 9, and a value selects the program whose tenth of the range it falls in.
inline ParamValue normalisedProgram(int program) { return static_cast<ParamValue>(program) / (kNumPrograms - 1); }
// The program a value selects, or -1 for a value outside 0..1 (NaN too).
inline int programOf(ParamValue value)
{
    if (!(value >= 0.0 && value <= 1.0))
        return -1;
    const int program = static_cast<int>(value * kNumPrograms);
    return program < kNumPrograms ? program : kNumPrograms - 1;
}
} // namespace vst3
