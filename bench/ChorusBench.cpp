#include "BenchCases.h"
#include "BenchSupport.h"

namespace
{
using bench_support::Peer;

void chorus(benchmark::State& state)
{
    const int program = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    bench_support::startPeerMeasurer();
    bench_support::VstProcessor plugin(CHORUS_PLUGIN, program, block);
    if (!plugin.isOpen())
    {
        state.SkipWithError("cannot open " CHORUS_PLUGIN);
        return;
    }
    const double ns = bench_support::measurePlugin(state, plugin, "chorus.so", program, block);
    // Block size 1 is judged against our own block 64, not against a peer.
    if (block != 1)
        bench_support::addRatios(state, ns, block, {Peer::kCalfMultiChorus, Peer::kZynChorus});
}
} // namespace

// Arguments: program, host block in frames (the chorus's cases of cases.txt); one pass of the
// test signal per iteration.
BENCHMARK(chorus)
    ->ArgNames({"program", "block"})
    ->Apply([](benchmark::internal::Benchmark* rows) { bench_support::addCaseRows(rows, "chorus"); })
    ->UseManualTime()
    ->Iterations(5);
