// The effect's parameters as CLAP shows them. The parameter ID is the effect's parameter index.
// A continuous parameter keeps the effect's value, 0 to 1. A stepped one takes whole numbers, as
// CLAP requires of stepped parameters: On/Off is 0 or 1, the chorus's Mode the number of its
// mode from 0, shown by its button's name. Values in, from the host, are held to the range and
// NaN is refused.
#pragma once

#include "ClapExtensions.h"
#include "EffectDescription.h"
#include "EffectHost.h"

namespace clap_edition
{
class Parameters
{
public:
    explicit Parameters(const EffectDescription& description) : description(description) {}

    std::uint32_t count() const { return static_cast<std::uint32_t>(description.numParams); }
    bool exists(clap::Id id) const { return id < count(); }
    bool info(std::uint32_t index, clap::ParamInfo& info) const;

    // false for NaN; a value outside the range is taken as the nearest end.
    bool effectValue(clap::Id id, double value, float& effectValue) const;
    double clapValue(clap::Id id, float effectValue) const;

    bool valueToText(clap::Id id, double value, char* text, std::uint32_t capacity) const;
    bool textToValue(clap::Id id, const char* text, double& value) const;

private:
    // 2 for On/Off, the number of steps for a stepped parameter, 0 for a continuous one.
    int stepsOf(clap::Id id) const;
    double maximumOf(clap::Id id) const;

    const EffectDescription& description;
};

// The parameter values of a CLAP input event list as the changes of one block, skipping events
// of other types or spaces, of parameters the effect does not have and with values it refuses.
class InputChanges : public hosting::ParameterChanges
{
public:
    InputChanges(const clap::InputEvents* events, const Parameters& parameters);
    bool next(hosting::ParameterChange& change) override;

private:
    const clap::InputEvents* events;
    const Parameters& parameters;
    std::uint32_t size;
    std::uint32_t read = 0;
};
} // namespace clap_edition
