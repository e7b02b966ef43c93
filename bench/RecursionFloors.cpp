// How long one step of each recursion of the chains takes when nothing else runs: the floor of
// any loop that holds it. Each iteration runs a 64-frame buffer of stereo noise through one
// stereo block, the way the chains do, and reports seconds per frame. The first benchmark
// times one dependent double addition, so the others can be read in addition latencies,
// whatever the clock.
#include "Leveler.h"
#include "StereoBiquad.h"
#include "StereoEnvelopeFollower.h"
#include "StereoStateVariableFilter.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
constexpr int kFrames = 64;

benchmark::Counter perFrame(const benchmark::State& state)
{
    return benchmark::Counter(static_cast<double>(kFrames) * static_cast<double>(state.iterations()),
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename Step> void runFrames(benchmark::State& state, Step step)
{
    StereoSample in[kFrames];
    StereoSample out[kFrames];
    std::mt19937 random(1);
    std::uniform_real_distribution<double> uniform(-0.5, 0.5);
    for (StereoSample& s : in)
        s = singlePrecision(StereoSample(uniform(random), uniform(random)));
    for (auto _ : state)
    {
        for (int j = 0; j < kFrames; ++j)
            out[j] = step(in[j]);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.counters["per_frame"] = perFrame(state);
}

void dependentAddition(benchmark::State& state)
{
    __m128d sum = _mm_set1_pd(1.0);
    const __m128d step = _mm_set1_pd(1e-9);
    for (auto _ : state)
    {
        for (int j = 0; j < kFrames; ++j)
        {
            sum = _mm_add_pd(sum, step);
            // Keeps the sum in its register, unknown to the compiler, so no addition is folded.
            asm volatile("" : "+x"(sum));
        }
    }
    double result[2];
    _mm_storeu_pd(result, sum);
    benchmark::DoNotOptimize(result);
    state.counters["per_frame"] = perFrame(state);
}

void stateVariableFilter(benchmark::State& state)
{
    StateVariableFilter plain;
    plain.f = 0.0213f;
    StereoStateVariableFilter filter(plain, plain);
    runFrames(state, [&](StereoSample x) {
        filter.tick(x);
        return filter.high;
    });
}

void envelopeFollower(benchmark::State& state)
{
    StereoEnvelopeFollower follower;
    runFrames(state, [&](StereoSample x) {
        follower.tick(x, 0.999f);
        return follower.state;
    });
}

void biquad(benchmark::State& state)
{
    StereoBiquad section;
    section.design(Biquad::kLowShelf, 200.0, -6.0, 0.8, 44100.0);
    runFrames(state, [&](StereoSample x) { return section.tick(x); });
}

// The whole side chain and the gain of the distortion's leveler; its gain step is the longest.
void leveler(benchmark::State& state)
{
    Leveler levelling;
    levelling.threshold = StereoSample(0.2);
    const StereoSample offset(static_cast<double>(kTiny));
    runFrames(state, [&](StereoSample x) { return levelling.tick(x, offset); });
}
} // namespace

BENCHMARK(dependentAddition);
BENCHMARK(stateVariableFilter);
BENCHMARK(envelopeFollower);
BENCHMARK(biquad);
BENCHMARK(leveler);
