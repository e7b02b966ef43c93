// Loads a built plug-in through the host library and measures it on a fixed test signal, so
// every figure is what a host would see through the exported entry. Peers (other plug-ins a
// user might pick instead) are measured by the same loop, in the same run, for the ratios.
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

// Stereo noise mixed with a plucked line (a plucked-string loop, a new note every quarter
// second), so clippers and envelopes see both dense and decaying signals.
host::StereoBuffer testSignal(double seconds, float sampleRate = 44100.0f);

// Anything that processes stereo blocks: one of ours or a peer, VST 2 or LV2.
class Processor
{
public:
    virtual ~Processor() = default;
    virtual void process(float** inputs, float** outputs, int frames) = 0;
};

// A VST 2 plug-in through the host library, opened as a host opens it (told the largest call,
// hostBlock), on a program (or its default program for -1), resumed so the parameters are
// settled.
class VstProcessor : public Processor
{
public:
    VstProcessor(const std::string& path, int program, int hostBlock, float sampleRate = 44100.0f);
    bool isOpen() const { return plugin != nullptr; }
    void process(float** inputs, float** outputs, int frames) override
    {
        plugin->processReplacing(inputs, outputs, frames);
    }

private:
    host::Host host;
    std::unique_ptr<host::Plugin> plugin;
};

// processReplacing in host calls of hostBlock frames over the whole signal; seconds taken.
double runPass(Processor& processor, const host::StereoBuffer& in, host::StereoBuffer& out, int hostBlock);

// One pass of the test signal per benchmark iteration; the iteration time is set to the time
// per stereo frame (manual time). Reports the median of the passes as "ns_per_frame" and
// returns it. A reference's passes are interleaved with ours, so both see the load of the same
// moments, and add "reference_ns_per_frame" and "ratio_to_reference".
double measure(benchmark::State& state, Processor& processor, int hostBlock, Processor* reference = nullptr);

// A build of the same plug-ins to hold this one to (KARVO_REFERENCE_PLUGINS=<folder> holding
// distortion.so and chorus.so, say of an earlier commit): null when none is named.
std::unique_ptr<VstProcessor> openReference(const char* fileName, int program, int hostBlock);
// measure, against the reference build of fileName when one is named.
double measurePlugin(benchmark::State& state, Processor& processor, const char* fileName, int program, int hostBlock);

// The peers, measured once per run and host block on the same signal (median of passes).
enum class Peer
{
    kCalfSaturator,        // defaults
    kCalfSaturatorFilters, // pre and post filters on, at guitar-amp corners
    kCalfMultiChorus,      // defaults: 4 voices
    kZynChorus,            // default preset
};
const char* peerName(Peer peer);
// Forks the process that measures the peers; called before any instance of ours is made.
void startPeerMeasurer();
// Null when the peer is not installed or this build has no LV2 host; why in `reason`.
std::unique_ptr<Processor> openPeer(Peer peer, int hostBlock, std::string& reason);
// Median ns per stereo frame, measured now; 0 when the peer cannot be run.
double peerNsPerFrame(Peer peer, int hostBlock);
// Adds "ratio_to_<peer>" for each peer that runs.
void addRatios(benchmark::State& state, double nsPerFrame, int hostBlock, std::initializer_list<Peer> peers);
} // namespace bench_support
