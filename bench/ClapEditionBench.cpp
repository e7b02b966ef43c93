// The CLAP editions through the project's CLAP host, pass for pass beside the VST 2 plug-in on
// the same program: "ns_per_frame" is the CLAP edition's, "reference_ns_per_frame" the VST 2
// plug-in's, and "ratio_to_reference" what the CLAP adapter costs.
#include "BenchSupport.h"
#include "ChorusDescription.h"
#include "ClapHost.h"
#include "DistortionDescription.h"

namespace
{
// An instance activated on a program, its values sent as the first block's events as a host
// restoring a session sends them; each call after that has no events, as most blocks have none.
class ClapProcessor : public bench_support::Processor
{
public:
    ClapProcessor(const char* path, const EffectDescription& description, int program, int hostBlock)
        : library(path), instance(library, host)
    {
        if (!instance.isOpen() || !instance.activate(44100.0, static_cast<std::uint32_t>(hostBlock)) ||
            !instance.startProcessing())
            return;
        for (int i = 0; i < description.numParams; ++i)
        {
            const ParameterInfo& parameter = description.parameters[i];
            const float value = description.factoryPrograms[program].value(i);
            first.paramValue(0, static_cast<clap::Id>(i),
                             parameter.steps ? stepIndex(parameter.steps, parameter.numSteps, value) : value);
        }
        open = true;
    }
    bool isOpen() const { return open; }
    void process(float** inputs, float** outputs, int frames) override
    {
        instance.process(inputs, outputs, static_cast<std::uint32_t>(frames), first, out);
        first.clear();
    }

private:
    clap_host::Library library;
    clap_host::Host host;
    clap_host::Instance instance;
    clap_host::EventList first, out;
    bool open = false;
};

void clapEdition(benchmark::State& state, const EffectDescription& description, const char* clapPath,
                 const char* vstPath)
{
    const int program = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    bench_support::startPeerMeasurer();
    ClapProcessor clap(clapPath, description, program, block);
    bench_support::VstProcessor vst(vstPath, program, block);
    if (!clap.isOpen() || !vst.isOpen())
    {
        state.SkipWithError(clap.isOpen() ? "cannot open the VST 2 plug-in" : "cannot open the CLAP file");
        return;
    }
    bench_support::measure(state, clap, block, &vst);
}
} // namespace

// Arguments: program, host block; the programs of the VST 2 rows' groups and modes.
BENCHMARK_CAPTURE(clapEdition, distortion, kDistortionDescription, DISTORTION_CLAP, DISTORTION_PLUGIN)
    ->ArgNames({"program", "block"})
    ->ArgsProduct({{0, 3}, {64, 512}})
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(clapEdition, chorus, kChorusDescription, CHORUS_CLAP, CHORUS_PLUGIN)
    ->ArgNames({"program", "block"})
    ->ArgsProduct({{0, 4}, {64, 512}})
    ->UseManualTime()
    ->Iterations(5);
