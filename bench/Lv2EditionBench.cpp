// The LV2 editions through lilv, pass for pass beside the VST 2 plug-in on the same program:
// "ns_per_frame" is the LV2 edition's, "reference_ns_per_frame" the VST 2 plug-in's, and
// "ratio_to_reference" what the LV2 adapter costs.
#include "BenchSupport.h"

#if defined(KARVO_HAVE_LILV)
#include "Lv2Edition.h"
#include "Lv2Host.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The build's bundles first, then where LV2 hosts look by default (the Calf peers), before
// lilv's world is made.
const bool lv2PathSet = [] {
    const char* home = std::getenv("HOME");
    const std::string path = std::string(KARVO_LV2_BUNDLES) + ":" + (home ? std::string(home) + "/.lv2:" : "") +
                             "/usr/local/lib/lv2:/usr/lib/lv2";
    return setenv("LV2_PATH", path.c_str(), 0) == 0;
}();

// The program's values as port settings, read from the VST 2 plug-in.
std::vector<std::pair<std::string, float>> programControls(const char* path, int program, int numParams)
{
    host::Host host;
    host::Plugin plugin(bench_support::library(path), host);
    plugin.setProgram(program);
    std::vector<std::pair<std::string, float>> controls;
    for (int i = 0; i < numParams; ++i)
        controls.emplace_back(lv2::symbolOf(plugin.parameterName(i).c_str()), plugin.getParameter(i));
    return controls;
}

void lv2Edition(benchmark::State& state, const char* uri, const char* path, int numParams)
{
    const int program = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    bench_support::startPeerMeasurer();
    bench_support::Lv2Processor lv2(uri, programControls(path, program, numParams));
    bench_support::VstProcessor vst(path, program, block);
    if (!lv2.isOpen() || !vst.isOpen())
    {
        state.SkipWithError(lv2.isOpen() ? "cannot open the VST 2 plug-in" : lv2.error().c_str());
        return;
    }
    bench_support::measureAgainst(state, lv2, vst, block);
}
} // namespace

// Arguments: program, host block; the programs of the VST 2 rows' groups and modes.
BENCHMARK_CAPTURE(lv2Edition, distortion, "urn:karvo:lv2:distortion", DISTORTION_PLUGIN, 4)
    ->ArgNames({"program", "block"})
    ->ArgsProduct({{0, 3}, {64, 512}})
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(lv2Edition, chorus, "urn:karvo:lv2:chorus", CHORUS_PLUGIN, 5)
    ->ArgNames({"program", "block"})
    ->ArgsProduct({{0, 4}, {64, 512}})
    ->UseManualTime()
    ->Iterations(5);
#endif
