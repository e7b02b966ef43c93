// The CLAP files as the project's CLAP host loads them, beside the VST 2 plug-ins they are held
// to: a running instance, renders in host blocks with parameter events at frames inside them,
// and the same changes at the same frames for a VST 2 instance.
#pragma once

#include "ClapEdition.h"
#include "ClapHost.h"
#include "PluginFixture.h"
#include "Renders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace clap_testing
{
struct Edition
{
    const testing_support::PluginKind* kind;
    const char* file;
    std::string id() const { return clap_edition::pluginId(kind->description); }
};

inline const Edition kEditions[] = {{&testing_support::kDistortion, DISTORTION_CLAP},
                                    {&testing_support::kChorus, CHORUS_CLAP}};

inline std::string editionName(const ::testing::TestParamInfo<const Edition*>& info) { return info.param->kind->name; }

inline clap_host::Library& library(const Edition& edition)
{
    static clap_host::Library distortion(testing_support::pluginFile(kEditions[0].file));
    static clap_host::Library chorus(testing_support::pluginFile(kEditions[1].file));
    return &edition == &kEditions[0] ? distortion : chorus;
}

// A parameter change at a frame of the whole render, in CLAP's values.
struct Change
{
    std::uint32_t frame;
    clap::Id id;
    double value;
};

// A CLAP value as the effect takes it: stepped parameters by their steps, the others as floats.
inline float effectValueOf(const EffectDescription& description, clap::Id id, double value)
{
    const ParameterInfo& parameter = description.parameters[id];
    if (parameter.steps)
        return parameter.steps[static_cast<int>(value)].value;
    return static_cast<float>(value);
}

// A program's factory values in CLAP's values.
inline std::vector<double> programValues(const EffectDescription& description, int program)
{
    std::vector<double> values;
    for (int i = 0; i < description.numParams; ++i)
    {
        const ParameterInfo& parameter = description.parameters[i];
        const float value = description.factoryPrograms[program].value(i);
        if (parameter.steps)
            values.push_back(stepIndex(parameter.steps, parameter.numSteps, value));
        else if (parameter.display == DisplayRule::onOff)
            values.push_back(value == 0.0f ? 0.0 : 1.0);
        else
            values.push_back(value);
    }
    return values;
}

// The values get_value answers for each parameter.
inline std::vector<double> valuesOf(const clap_host::Instance& instance, const testing_support::PluginKind& kind)
{
    std::vector<double> values;
    for (clap::Id id = 0; id < static_cast<clap::Id>(kind.numParams); ++id)
        values.push_back(instance.value(id));
    return values;
}

// A host, an instance of an edition, activated and (unless the host checks threads) processing.
struct Running
{
    clap_host::Host host;
    clap_host::Instance instance;
    clap_host::EventList out;

    explicit Running(const Edition& edition, double rate = 44100.0, clap_host::Host::Offer offer = {})
        : host(offer), instance(library(edition), host)
    {
        EXPECT_TRUE(library(edition).isLoaded()) << library(edition).error();
        if (!instance.isOpen())
            return;
        EXPECT_TRUE(instance.activate(rate));
        // A host that checks threads starts processing on its audio thread.
        if (!offer.threadCheck)
        {
            EXPECT_TRUE(instance.startProcessing());
        }
    }

    // The input in host blocks of hostBlock frames, each change as an event at its frame inside
    // its block (changes at or past the end go with the last block).
    host::StereoBuffer render(const host::StereoBuffer& input, std::size_t hostBlock,
                              const std::vector<Change>& changes = {})
    {
        host::StereoBuffer output(input.frames());
        std::size_t next = 0;
        for (std::size_t start = 0; start < input.frames(); start += hostBlock)
        {
            const std::size_t frames = std::min(hostBlock, input.frames() - start);
            clap_host::EventList in;
            const bool last = start + frames == input.frames();
            while (next < changes.size() && (changes[next].frame < start + frames || last))
            {
                const std::size_t at = std::max<std::size_t>(changes[next].frame, start);
                in.paramValue(static_cast<std::uint32_t>(at - start), changes[next].id, changes[next].value);
                ++next;
            }
            instance.process(input.at(start).channels, output.at(start).channels, static_cast<std::uint32_t>(frames),
                             in, out);
        }
        return output;
    }
};

// The same input through a VST 2 instance in the same host blocks, each host call cut at the
// frame of a change to set the parameter there, as a host with sample-accurate automation does.
inline host::StereoBuffer renderVst(host::Plugin& plugin, const EffectDescription& description,
                                    const host::StereoBuffer& input, std::size_t hostBlock,
                                    const std::vector<Change>& changes = {})
{
    host::StereoBuffer output(input.frames());
    std::size_t next = 0;
    for (std::size_t start = 0; start < input.frames(); start += hostBlock)
    {
        const std::size_t end = std::min(start + hostBlock, input.frames());
        std::size_t done = start;
        while (next < changes.size() && changes[next].frame < end)
        {
            const std::size_t at = std::max<std::size_t>(changes[next].frame, done);
            if (at > done)
                plugin.processReplacing(input.at(done), output.at(done), static_cast<VstInt32>(at - done));
            done = at;
            plugin.setParameter(static_cast<VstInt32>(changes[next].id),
                                effectValueOf(description, changes[next].id, changes[next].value));
            ++next;
        }
        if (end > done)
            plugin.processReplacing(input.at(done), output.at(done), static_cast<VstInt32>(end - done));
    }
    return output;
}

// Bit for bit, NaN included.
inline ::testing::AssertionResult sameSamples(const host::StereoBuffer& expected, const host::StereoBuffer& actual)
{
    return testing_support::sameSamples(expected, actual, "CLAP");
}
} // namespace clap_testing
