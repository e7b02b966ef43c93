#include "BenchSupport.h"

namespace
{
constexpr int kClean = 0;
constexpr int kBritishHiGain = 3;

void distortion(benchmark::State& state)
{
    bench_support::processNoise(state, DISTORTION_PLUGIN, static_cast<int>(state.range(0)),
                                static_cast<int>(state.range(1)));
}
} // namespace

// Arguments: program, host block in frames.
BENCHMARK(distortion)
    ->ArgNames({"program", "block"})
    ->Args({kClean, 64})
    ->Args({kClean, 512})
    ->Args({kBritishHiGain, 64})
    ->Args({kBritishHiGain, 512});
