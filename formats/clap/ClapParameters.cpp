/*
 * Converts parameter values between the effect's floats and the doubles the host sees, and turns a
 * host's event list into changes for the effect. Conversion in both directions rests on stepsOf,
 * which decides whether a parameter is continuous or counted in whole steps. InputChanges sends
 * host values through effectValue, so automation and text display follow the same clamping and
 * rounding.
 */
#include "ClapParameters.h"

#include "ParameterText.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace clap_edition
{
// Indexes the table directly, so the ID must exist. On/Off is tested first because it counts as
// two steps without needing a step table.
int Parameters::stepsOf(clap::Id id) const
{
    const ParameterInfo& parameter = description.parameters[id];
    if (parameter.display == DisplayRule::onOff)
        return 2;
    return parameter.steps ? parameter.numSteps : 0;
}

double Parameters::maximumOf(clap::Id id) const
{
    const int steps = stepsOf(id);
    // Steps count from 0: three steps give a maximum of 2, On/Off gives 1, and a continuous
    // parameter ends at 1.0.
    return steps ? steps - 1 : 1.0;
}

bool Parameters::info(std::uint32_t index, clap::ParamInfo& info) const
{
    if (!exists(index))
        return false;
    std::memset(&info, 0, sizeof info);
    info.id = index;
    info.flags = clap::kParamIsAutomatable;
    if (stepsOf(index))
        info.flags |= clap::kParamIsStepped;
    // On/Off is stepped but not an enum, as it may have no table of named steps.
    if (description.parameters[index].steps)
        info.flags |= clap::kParamIsEnum;
    std::snprintf(info.name, sizeof info.name, "%s", description.parameters[index].name);
    info.minValue = 0.0;
    info.maxValue = maximumOf(index);
    // The effect starts on its first program.
    info.defaultValue = clapValue(index, description.factoryPrograms[0].value(static_cast<int>(index)));
    return true;
}

// NaN must be refused before the clamp, because fmax(NaN, 0.0) is 0 and would pass as a real
// value. With three steps, 7.0 is held to 2 and 1.7 becomes step 1.
bool Parameters::effectValue(clap::Id id, double value, float& effectValue) const
{
    if (!exists(id) || std::isnan(value))
        return false;
    const double held = std::fmin(std::fmax(value, 0.0), maximumOf(id));
    const ParameterInfo& parameter = description.parameters[id];
    // Stepped values are whole numbers; hosts that send others mean the step below.
    const int step = static_cast<int>(held);
    if (parameter.display == DisplayRule::onOff)
        effectValue = static_cast<float>(step);
    else if (parameter.steps)
        effectValue = parameter.steps[step].value;
    else
        effectValue = static_cast<float>(held);
    return true;
}

double Parameters::clapValue(clap::Id id, float effectValue) const
{
    const ParameterInfo& parameter = description.parameters[id];
    // As the display reads it: off at exactly 0 only.
    if (parameter.display == DisplayRule::onOff)
        return effectValue == 0.0f ? 0.0 : 1.0;
    if (parameter.steps)
        return stepIndex(parameter.steps, parameter.numSteps, effectValue);
    return effectValue;
}

bool Parameters::valueToText(clap::Id id, double value, char* text, std::uint32_t capacity) const
{
    float shown = 0.0f;
    // Going through effectValue first makes the text describe what the effect would really get
    // from this value, after clamping and rounding down.
    if (!text || capacity == 0 || !effectValue(id, value, shown))
        return false;
    const ParameterInfo& parameter = description.parameters[id];
    if (parameter.steps)
    {
        std::snprintf(text, capacity, "%s", parameter.steps[static_cast<int>(clapValue(id, shown))].name);
        return true;
    }
    // Formatted at full size first, then cut to the host's capacity, always with an ending zero.
    char display[kParameterTextSize] = {};
    formatParameterValue(parameter, shown, display);
    std::snprintf(text, capacity, "%s", display);
    return true;
}

bool Parameters::textToValue(clap::Id id, const char* text, double& value) const
{
    float typed = 0.0f;
    if (!exists(id) || !parseParameterValue(description.parameters[id], text, typed))
        return false;
    // The parser yields an effect value, while the host expects a step number for stepped
    // parameters.
    value = clapValue(id, typed);
    return true;
}

// The size is read once, through the member that may have been set to null, so a missing or
// incomplete list reads as empty. This relies on events being declared before size.
InputChanges::InputChanges(const clap::InputEvents* events, const Parameters& parameters)
    : events(events && events->size && events->get ? events : nullptr), parameters(parameters),
      size(this->events ? this->events->size(this->events) : 0)
{
}

bool InputChanges::next(hosting::ParameterChange& change)
{
    while (read < size)
    {
        // The position advances before the checks, so a skipped event is not read again.
        const clap::EventHeader* header = events->get(events, read++);
        // The size test keeps the cast below from reading past the end of a shorter event.
        if (!header || header->spaceId != clap::kCoreEventSpace || header->type != clap::kEventParamValue ||
            header->size < sizeof(clap::ParamValueEvent))
            continue;
        const auto* event = reinterpret_cast<const clap::ParamValueEvent*>(header);
        float value = 0.0f;
        if (!parameters.effectValue(event->paramId, event->value, value))
            continue;
        change = {header->time, static_cast<int>(event->paramId), value};
        return true;
    }
    return false;
}
} // namespace clap_edition
