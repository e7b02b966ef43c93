// Silence must cost no more than sound. Three instances of one program run side by side on a
// minute each of digital silence, of noise decaying into silence (60 dB per second, through
// the subnormal numbers down to exact zeros) and of steady noise, interleaved chunk by chunk so
// that load from elsewhere on the machine falls on all three alike. Reports the thread CPU
// time per stereo frame of each and the ratios silence / noise and decay / noise.
#include "BenchSupport.h"

#include <cmath>
#include <ctime>

namespace
{
constexpr int kHostBlock = 512;
constexpr std::size_t kChunk = 8 * kHostBlock;
constexpr std::size_t kMinute = 60 * 44100;

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// CPU seconds spent processing one chunk.
double timeChunk(bench_support::Processor& processor, const host::StereoBuffer& in, host::StereoBuffer& out)
{
    const double begin = threadSeconds();
    for (std::size_t start = 0; start < kChunk; start += kHostBlock)
    {
        float* inputs[2] = {const_cast<float*>(in.channel[0].data()) + start,
                            const_cast<float*>(in.channel[1].data()) + start};
        float* outputs[2] = {out.channel[0].data() + start, out.channel[1].data() + start};
        processor.process(inputs, outputs, kHostBlock);
    }
    const double seconds = threadSeconds() - begin;
    benchmark::DoNotOptimize(out.channel[0][0]);
    return seconds;
}

void silenceCost(benchmark::State& state, const char* path)
{
    const int program = static_cast<int>(state.range(0));
    bench_support::VstProcessor silent(path, program, kHostBlock), decaying(path, program, kHostBlock),
        noisy(path, program, kHostBlock);
    if (!silent.isOpen() || !decaying.isOpen() || !noisy.isOpen())
    {
        state.SkipWithError("cannot open the plug-in");
        return;
    }
    const host::StereoBuffer noise = bench_support::stereoNoise(44100);
    const host::StereoBuffer zeros(kChunk);
    host::StereoBuffer noiseChunk(kChunk), decayChunk(kChunk), out(kChunk);

    double seconds[3] = {};
    std::size_t frames = 0;
    for (auto _ : state)
    {
        for (std::size_t done = 0; done < kMinute; done += kChunk)
        {
            // Signals are made outside the timed calls.
            for (int c = 0; c < 2; ++c)
                for (std::size_t j = 0; j < kChunk; ++j)
                {
                    const std::size_t t = done + j;
                    const float sample = noise.channel[c][t % noise.frames()];
                    noiseChunk.channel[c][j] = sample;
                    decayChunk.channel[c][j] = static_cast<float>(sample * std::pow(10.0, -3.0 * t / 44100.0));
                }
            seconds[0] += timeChunk(silent, zeros, out);
            seconds[1] += timeChunk(decaying, decayChunk, out);
            seconds[2] += timeChunk(noisy, noiseChunk, out);
            frames += kChunk;
        }
    }
    const double perFrame = 1e9 / static_cast<double>(frames);
    state.counters["silence_ns"] = seconds[0] * perFrame;
    state.counters["decay_ns"] = seconds[1] * perFrame;
    state.counters["noise_ns"] = seconds[2] * perFrame;
    state.counters["silence/noise"] = seconds[0] / seconds[2];
    state.counters["decay/noise"] = seconds[1] / seconds[2];
}

void distortionSilence(benchmark::State& state) { silenceCost(state, DISTORTION_PLUGIN); }
void chorusSilence(benchmark::State& state) { silenceCost(state, CHORUS_PLUGIN); }
} // namespace

// Argument: program. A hi-gain distortion program; a chorus program of each mode (1, 2, 3, 4).
BENCHMARK(distortionSilence)->ArgName("program")->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(chorusSilence)
    ->ArgName("program")
    ->Args({0})
    ->Args({5})
    ->Args({1})
    ->Args({4})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
