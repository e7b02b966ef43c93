#include "BenchCases.h"
#include "BenchSupport.h"

namespace
{
using bench_support::Peer;

void distortion(benchmark::State& state)
{
    const int program = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    bench_support::startPeerMeasurer();
    bench_support::VstProcessor plugin(DISTORTION_PLUGIN, program, block);
    if (!plugin.isOpen())
    {
        state.SkipWithError("cannot open " DISTORTION_PLUGIN);
        return;
    }
    const double ns = bench_support::measurePlugin(state, plugin, "distortion.so", program, block);
    // Block size 1 is judged against our own block 64, not against a peer.
    if (block != 1)
        bench_support::addRatios(state, ns, block, {Peer::kCalfSaturator, Peer::kCalfSaturatorFilters});
}
} // namespace

// Arguments: program, host block in frames (the distortion's cases of cases.txt: one program of
// each group, clean, guitar crunch to high gain, bass, effects); one pass of the test signal per
// iteration.
BENCHMARK(distortion)
    ->ArgNames({"program", "block"})
    ->Apply([](benchmark::internal::Benchmark* rows) { bench_support::addCaseRows(rows, "distortion"); })
    ->UseManualTime()
    ->Iterations(5);
