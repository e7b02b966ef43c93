// The LV2 editions through lilv, pass for pass beside the VST 2 plug-in on the same program:
// "ns_per_frame" is the LV2 edition's, "reference_ns_per_frame" the VST 2 plug-in's, and
// "ratio_to_reference" what the LV2 adapter costs.
#include "BenchCases.h"
#include "BenchSupport.h"

#if defined(KARVO_HAVE_LILV)
#include "ChorusDescription.h"
#include "DistortionDescription.h"
#include "Lv2Edition.h"
#include "Lv2Host.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
// The program's values as port settings, as a program change sets them.
std::vector<std::pair<std::string, float>> programControls(const EffectDescription& description, int program)
{
    std::vector<std::pair<std::string, float>> controls;
    for (int i = 0; i < description.numParams; ++i)
        controls.emplace_back(lv2::symbolOf(description.parameters[i].name),
                              description.factoryPrograms[program].value(i));
    return controls;
}

void lv2Edition(benchmark::State& state, const EffectDescription& description, const char* path)
{
    const int program = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    bench_support::startPeerMeasurer();
    bench_support::Lv2Processor lv2(lv2::pluginUri(description), programControls(description, program));
    bench_support::VstProcessor vst(path, program, block);
    if (!lv2.isOpen() || !vst.isOpen())
    {
        state.SkipWithError(lv2.isOpen() ? "cannot open the VST 2 plug-in" : lv2.error().c_str());
        return;
    }
    bench_support::measure(state, lv2, block, &vst);
}
} // namespace

// Arguments: program, host block; the cases of cases.txt marked lv2.
BENCHMARK_CAPTURE(lv2Edition, distortion, kDistortionDescription, DISTORTION_PLUGIN)
    ->ArgNames({"program", "block"})
    ->Apply([](benchmark::internal::Benchmark* rows) { bench_support::addLv2CaseRows(rows, "distortion"); })
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(lv2Edition, chorus, kChorusDescription, CHORUS_PLUGIN)
    ->ArgNames({"program", "block"})
    ->Apply([](benchmark::internal::Benchmark* rows) { bench_support::addLv2CaseRows(rows, "chorus"); })
    ->UseManualTime()
    ->Iterations(5);
#endif
