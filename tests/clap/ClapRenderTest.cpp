// Every factory program of both CLAP files at two rates and four host block sizes, with
// parameter events at frames inside the blocks and a deactivation between two segments, against
// the VST 2 plug-in given the same values at the same frames: bit for bit.
#include "ClapFixture.h"
#include "Renders.h"
#include "Signals.h"

using namespace clap_testing;

namespace
{
using RenderCase = testing_support::ProgramRender<Edition>;

// A value for a parameter other than the program's: a knob somewhere else, the next mode.
double otherValue(const EffectDescription& description, int program, clap::Id id, double shift)
{
    const ParameterInfo& parameter = description.parameters[id];
    const double current = programValues(description, program)[id];
    if (parameter.steps)
        return std::fmod(current + 1.0, parameter.numSteps);
    return static_cast<float>(std::fmod(current + shift, 1.0));
}

class ClapRender : public ::testing::TestWithParam<RenderCase>
{
};
} // namespace

TEST_P(ClapRender, EqualsTheVstPluginBitForBit)
{
    const RenderCase& test = GetParam();
    const EffectDescription& description = test.edition->kind->description;
    const clap::Id onOff = static_cast<clap::Id>(description.onOff);
    const int p = test.program;

    Running clap(*test.edition, test.rate);
    ASSERT_TRUE(clap.instance.isOpen());
    testing_support::Instance vst(*test.edition->kind);
    vst->setSampleRate(static_cast<float>(test.rate));
    vst->setProgram(p);
    vst->resume();

    const host::StereoBuffer input = testing_support::noise(4500, 1.5f, 7);
    const clap::Id first = static_cast<clap::Id>(p % description.onOff);
    const clap::Id second = static_cast<clap::Id>((p + 3) % description.onOff);

    // The program arrives as block-start events of the first block, as a host restoring a session
    // sends its values; the VST 2 plug-in got it by setProgram before its resume.
    std::vector<Change> changes;
    const std::vector<double> values = programValues(description, p);
    for (clap::Id id = 0; id < values.size(); ++id)
        changes.push_back({0, id, values[id]});
    std::vector<Change> vstChanges;
    vstChanges.push_back({1000u + 37u * static_cast<std::uint32_t>(p), first, otherValue(description, p, first, 0.31)});
    vstChanges.push_back(
        {2300u + 11u * static_cast<std::uint32_t>(p), second, otherValue(description, p, second, 0.57)});
    vstChanges.push_back({3100, onOff, 0.0});
    vstChanges.push_back({3901, onOff, 1.0});
    changes.insert(changes.end(), vstChanges.begin(), vstChanges.end());

    host::StereoBuffer expected = renderVst(*vst.plugin, description, input, test.hostBlock, vstChanges);
    host::StereoBuffer actual = clap.render(input, test.hostBlock, changes);
    ASSERT_TRUE(sameSamples(expected, actual)) << "first segment";

    // Deactivated and activated again: a suspend and resume; then one more change.
    clap.instance.deactivate();
    ASSERT_TRUE(clap.instance.activate(test.rate));
    ASSERT_TRUE(clap.instance.startProcessing());
    vst->suspend();
    vst->resume();
    const clap::Id third = static_cast<clap::Id>((p + 1) % description.onOff);
    const std::vector<Change> later = {{700, third, otherValue(description, p, third, 0.43)}};
    expected = renderVst(*vst.plugin, description, input, test.hostBlock, later);
    actual = clap.render(input, test.hostBlock, later);
    ASSERT_TRUE(sameSamples(expected, actual)) << "second segment";
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, ClapRender, ::testing::ValuesIn(testing_support::programRenders(kEditions)),
                         testing_support::programRenderName);
