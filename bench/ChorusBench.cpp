#include "BenchSupport.h"

namespace
{
using bench_support::Peer;

// A factory program of each mode.
constexpr int kLightFunk = 0;   // mode 1
constexpr int kLushSlap = 5;    // mode 2
constexpr int kLightStereo = 1; // mode 3
constexpr int kWideChords = 4;  // mode 4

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

// Arguments: program, host block in frames; one pass of the test signal per iteration.
BENCHMARK(chorus)
    ->ArgNames({"program", "block"})
    ->ArgsProduct({{kLightFunk, kLushSlap, kLightStereo, kWideChords}, {64, 512}})
    ->Args({kLightFunk, 1})
    ->Args({kWideChords, 1})
    ->UseManualTime()
    ->Iterations(5);
