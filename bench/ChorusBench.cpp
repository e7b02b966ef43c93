#include "BenchSupport.h"

namespace
{
// A factory program of each mode.
constexpr int kLightFunk = 0;   // mode 1
constexpr int kLushSlap = 5;    // mode 2
constexpr int kLightStereo = 1; // mode 3
constexpr int kWideChords = 4;  // mode 4

void chorus(benchmark::State& state)
{
    bench_support::processNoise(state, CHORUS_PLUGIN, static_cast<int>(state.range(0)),
                                static_cast<int>(state.range(1)));
}
} // namespace

// Arguments: program, host block in frames.
BENCHMARK(chorus)
    ->ArgNames({"program", "block"})
    ->ArgsProduct({{kLightFunk, kLushSlap, kLightStereo, kWideChords}, {64, 512}});
