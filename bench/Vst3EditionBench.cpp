// The VST 3 editions through the project's VST 3 host, pass for pass beside the VST 2 plug-in on
// the same program: "ns_per_frame" is the VST 3 edition's, "reference_ns_per_frame" the VST 2
// plug-in's, and "ratio_to_reference" what the VST 3 adapter costs.
#include "BenchSupport.h"
#include "Vst3Host.h"

#include <string>

namespace
{
// The processor, set up and activated, on a program chosen by the program change at the first
// frame, as a host loading a preset sends it.
class Vst3Processor : public bench_support::Processor
{
public:
    Vst3Processor(const char* bundle, int program, int hostBlock) : module(bundle), plugin(module)
    {
        if (!plugin.isOpen())
            return;
        plugin.setup(44100.0, hostBlock);
        plugin.activate(true);
        vst3host::ParameterChangeList choice;
        choice.add(kProgramId, 0, program / 9.0);
        host::StereoBuffer none(1);
        plugin.process(none.at(0), none.at(0), 0, &choice);
    }
    bool isOpen() const { return plugin.isOpen(); }
    void process(float** inputs, float** outputs, int frames) override { plugin.process(inputs, outputs, frames); }

private:
    static constexpr vst3host::ParamID kProgramId = 100;
    vst3host::Module module;
    vst3host::Plugin plugin;
};

void vst3Edition(benchmark::State& state, const char* bundle, const char* path)
{
    const int program = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    bench_support::startPeerMeasurer();
    Vst3Processor vst3(bundle, program, block);
    bench_support::VstProcessor vst(path, program, block);
    if (!vst3.isOpen() || !vst.isOpen())
    {
        state.SkipWithError(vst3.isOpen() ? "cannot open the VST 2 plug-in" : "cannot open the VST 3 bundle");
        return;
    }
    bench_support::measure(state, vst3, block, &vst);
}
} // namespace

// Arguments: program, host block; the programs of the VST 2 rows' groups and modes.
BENCHMARK_CAPTURE(vst3Edition, distortion, DISTORTION_VST3, DISTORTION_PLUGIN)
    ->ArgNames({"program", "block"})
    ->ArgsProduct({{0, 3}, {64, 512}})
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(vst3Edition, chorus, CHORUS_VST3, CHORUS_PLUGIN)
    ->ArgNames({"program", "block"})
    ->ArgsProduct({{0, 4}, {64, 512}})
    ->UseManualTime()
    ->Iterations(5);
