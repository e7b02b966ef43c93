// What distinguishes one plug-in of the pair from the other: identity, parameter table, factory
// programs, pseudo-parameter numbers and the panel. The frame, the panels, the artwork program
// and the tests all read a plug-in's one description.
#pragma once

#include "PanelDescription.h"

#include <cstdint>

constexpr const char* kVendorName = "KARVO";
constexpr int kNumPrograms = 10;
constexpr int kMaxParameters = 5;
constexpr int kProgramNameSize = 24; // 23 visible characters and the zero

enum class DisplayRule
{
    percent,   // "%i" of value x 100, truncated toward zero
    onOff,     // "off" at exactly 0, "on" otherwise
    modeNumber // "%i" of the step the value selects, counted from 1
};

// A value a parameter is meant to take, with the name the panel gives it.
struct NamedValue
{
    float value;
    const char* name;
};

// The step (0..numSteps - 1) a stepped parameter's value selects: each step from its own value up
// to the next one's, the first below that too, the last from its value on (and for NaN).
constexpr int stepIndex(const NamedValue* steps, int numSteps, float value)
{
    for (int step = 0; step + 1 < numSteps; ++step)
        if (value < steps[step + 1].value)
            return step;
    return numSteps - 1;
}

struct ParameterInfo
{
    const char* name;
    DisplayRule display;
    // The values a stepped parameter takes (the chorus's modes), for hosts that list them.
    const NamedValue* steps = nullptr;
    int numSteps = 0;
};

struct FactoryProgram
{
    const char* name;
    double values[kMaxParameters];

    // A value as a program change sets it: in single precision, like every parameter value.
    float value(int index) const { return static_cast<float>(values[index]); }
};

// Indices at or above the parameter count through which effect and editor talk.
struct PseudoParameters
{
    std::int32_t reading; // level (distortion) or modulation (chorus) reading
    std::int32_t program; // current program number as a float
    std::int32_t dump;    // 1.0 writes the parameter dump
    std::int32_t refresh; // the refresh request
};

// What kind of effect it is, for hosts that file plug-ins by kind (each format has its names).
enum class EffectCategory
{
    distortion,
    chorus
};

struct EffectDescription
{
    const char* productName;
    std::int32_t uniqueId; // four characters, the first in the highest byte
    std::int32_t numParams;
    std::int32_t onOff;                    // the parameter that switches the effect on
    const ParameterInfo* parameters;       // numParams entries
    const FactoryProgram* factoryPrograms; // kNumPrograms entries
    PseudoParameters pseudo;
    const char* dumpFileName;
    const char* dumpNote; // shown after a dump, or null
    const PanelDescription& panel;
    const char* readingName; // what the reading shows, for hosts that display it
    EffectCategory category;
};
