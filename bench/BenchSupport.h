// Loads a built plug-in through the host library and measures it on stereo noise, so every
// figure is what a host would see through the exported entry.
#pragma once

#include "Host.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>

namespace bench_support
{
inline host::PluginLibrary& library(const std::string& path)
{
    static std::map<std::string, std::unique_ptr<host::PluginLibrary>> loaded;
    auto& entry = loaded[path];
    if (!entry)
        entry = std::make_unique<host::PluginLibrary>(path);
    return *entry;
}

inline host::StereoBuffer stereoNoise(std::size_t frames, float amplitude = 0.5f)
{
    host::StereoBuffer buffer(frames);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
    for (auto& channel : buffer.channel)
        for (auto& sample : channel)
            sample = uniform(random);
    return buffer;
}

// One instance on a program, resumed so the parameters are settled, ready to process.
struct Session
{
    host::Host host;
    std::unique_ptr<host::Plugin> plugin;

    Session(const std::string& path, int program, float sampleRate = 44100.0f)
    {
        host::PluginLibrary& lib = library(path);
        if (!lib.isLoaded())
            return;
        plugin = std::make_unique<host::Plugin>(lib, host);
        if (!plugin->isOpen())
        {
            plugin.reset();
            return;
        }
        plugin->setSampleRate(sampleRate);
        plugin->setProgram(program);
        plugin->resume();
    }
    bool isOpen() const { return plugin != nullptr; }
};

// processReplacing in host calls of hostBlock frames over a loop of noise; reports the time
// per stereo frame ("per_frame", in seconds with an SI prefix).
inline void processNoise(benchmark::State& state, const std::string& path, int program, int hostBlock)
{
    Session session(path, program);
    if (!session.isOpen())
    {
        state.SkipWithError(("cannot open " + path).c_str());
        return;
    }
    const host::StereoBuffer in = stereoNoise(static_cast<std::size_t>(hostBlock) * 64);
    host::StereoBuffer out(in.frames());
    std::size_t start = 0;
    for (auto _ : state)
    {
        float* inputs[2] = {const_cast<float*>(in.channel[0].data()) + start,
                            const_cast<float*>(in.channel[1].data()) + start};
        float* outputs[2] = {out.channel[0].data() + start, out.channel[1].data() + start};
        session.plugin->processReplacing(inputs, outputs, hostBlock);
        benchmark::DoNotOptimize(out.channel[0][start]);
        start = (start + static_cast<std::size_t>(hostBlock)) % in.frames();
    }
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(hostBlock),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
} // namespace bench_support
