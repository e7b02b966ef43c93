/*
 * Times audio processors over one shared 60-second stereo signal and turns each pass into
 * nanoseconds per frame, from which medians and ratios are formed. Processors under test run in
 * the calling process through measure, whose inner loop is runPass. Peers take a longer road:
 * addRatios asks PeerMeasurer, which sends a Request down a pipe to a server process; that forks a
 * child per attempt, and the child times the peer with the same runPass and pipes its median back.
 * The first call of startPeerMeasurer forks the server, so it has to come before a plug-in is
 * opened here.
 */
#include "BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace bench_support
{
host::StereoBuffer testSignal(double seconds, float sampleRate)
{
    const std::size_t frames = static_cast<std::size_t>(seconds * sampleRate);
    host::StereoBuffer buffer = stereoNoise(frames, 0.2f);
    // A short riff of string lengths; each note restarts a decaying delay loop filled with noise.
    const int periods[] = {168, 126, 112, 100, 84, 126, 150, 112};
    std::mt19937 random(2);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> loop;
    std::size_t position = 0;
    const std::size_t noteLength = static_cast<std::size_t>(0.25 * sampleRate);
    for (std::size_t j = 0; j < frames; ++j)
    {
        if (j % noteLength == 0)
        {
            // The first frame always lands here, so loop is filled before the modulo below uses
            // its size. At 44100 Hz a note lasts 11025 frames, and a loop of 168 samples sounds
            // near 44100 / 168 = 262 Hz.
            loop.resize(static_cast<std::size_t>(periods[j / noteLength % 8]));
            for (float& sample : loop)
                sample = uniform(random);
            position = 0;
        }
        const std::size_t next = (position + 1) % loop.size();
        const float pluck = loop[position];
        // Averaging two neighbours damps high frequencies first, and 2 * 0.498 = 0.996 makes even
        // a constant loop decay. Since loop values stay within 1, the left channel peaks below 0.2
        // + 0.6 = 0.8.
        loop[position] = 0.498f * (loop[position] + loop[next]);
        position = next;
        buffer.channel[0][j] += 0.6f * pluck;
        buffer.channel[1][j] += 0.5f * pluck;
    }
    return buffer;
}

VstProcessor::VstProcessor(const std::string& path, int program, int hostBlock, float sampleRate)
{
    host::PluginLibrary& lib = library(path);
    // Each early return leaves plugin null, which is what isOpen reports; process must not be
    // called then.
    if (!lib.isLoaded())
        return;
    host.sampleRate = sampleRate;
    host.blockSize = hostBlock;
    plugin = std::make_unique<host::Plugin>(lib, host);
    if (!plugin->isOpen())
    {
        plugin.reset();
        return;
    }
    // Hosts open an instance before anything else; some plug-ins set themselves up only then.
    plugin->dispatch(effOpen);
    plugin->setSampleRate(sampleRate);
    plugin->setBlockSize(hostBlock);
    if (program >= 0)
        plugin->setProgram(program);
    plugin->resume();
}

double runPass(Processor& processor, const host::StereoBuffer& in, host::StereoBuffer& out, int hostBlock)
{
    const auto begin = std::chrono::steady_clock::now();
    const std::size_t frames = in.frames();
    for (std::size_t start = 0; start < frames; start += static_cast<std::size_t>(hostBlock))
    {
        // The last call may be shorter: 2,646,000 frames in blocks of 512 end with one of 496.
        // hostBlock must be positive, or start would not advance.
        const int n = static_cast<int>(std::min(frames - start, static_cast<std::size_t>(hostBlock)));
        processor.process(in.at(start), out.at(start), n);
    }
    // Makes the output count as used, so the compiler cannot drop the processing being timed.
    benchmark::DoNotOptimize(out.channel[0].data());
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

namespace
{
constexpr double kSignalSeconds = 60.0;
constexpr int kPasses = 5;

const host::StereoBuffer& sharedSignal()
{
    static const host::StereoBuffer signal = testSignal(kSignalSeconds);
    return signal;
}

// Takes a copy, so sorting leaves the caller's order alone, and needs at least one value. Five
// passes give the third smallest; four would give the mean of the middle two.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Valid only for a pass over the whole shared signal: 0.05292 s over 2,646,000 frames is 20 ns.
double nsPerFrame(double seconds) { return seconds * 1e9 / static_cast<double>(sharedSignal().frames()); }
} // namespace

double measure(benchmark::State& state, Processor& processor, int hostBlock, Processor* reference)
{
    const host::StereoBuffer& in = sharedSignal();
    host::StereoBuffer out(in.frames());
    std::vector<double> passes, referencePasses;
    for (auto _ : state)
    {
        const double ns = nsPerFrame(runPass(processor, in, out, hostBlock));
        // The time is given in seconds per frame, not per pass, so the benchmark must be
        // registered with UseManualTime. The reference pass below therefore adds nothing to the
        // reported time.
        state.SetIterationTime(ns * 1e-9);
        passes.push_back(ns);
        if (reference)
            referencePasses.push_back(nsPerFrame(runPass(*reference, in, out, hostBlock)));
    }
    const double result = median(passes);
    state.counters["ns_per_frame"] = result;
    if (reference)
    {
        const double referenceResult = median(referencePasses);
        state.counters["reference_ns_per_frame"] = referenceResult;
        // Above 1 means slower than the reference: 24 ns against 20 ns gives 1.2.
        state.counters["ratio_to_reference"] = result / referenceResult;
    }
    return result;
}

std::unique_ptr<VstProcessor> openReference(const char* fileName, int program, int hostBlock)
{
    const char* folder = std::getenv("KARVO_REFERENCE_PLUGINS");
    if (!folder || !*folder)
        return nullptr;
    auto reference = std::make_unique<VstProcessor>(std::string(folder) + "/" + fileName, program, hostBlock);
    if (!reference->isOpen())
        return nullptr;
    return reference;
}

double measurePlugin(benchmark::State& state, Processor& processor, const char* fileName, int program, int hostBlock)
{
    // The temporary unique_ptr lives until the full expression ends, so the raw pointer stays
    // valid for the whole of measure.
    return measure(state, processor, hostBlock, openReference(fileName, program, hostBlock).get());
}

namespace
{
double measurePeer(Peer peer, int hostBlock)
{
    std::string reason;
    std::unique_ptr<Processor> processor = openPeer(peer, hostBlock, reason);
    if (!processor)
        return 0.0;
    const host::StereoBuffer& in = sharedSignal();
    host::StereoBuffer out(in.frames());
    std::vector<double> passes;
    for (int i = 0; i < kPasses; ++i)
        passes.push_back(nsPerFrame(runPass(*processor, in, out, hostBlock)));
    return median(passes);
}

// One attempt in a child of the calling process: 0 when the peer is missing, and a negative
// value when the child failed (crashed).
double measureInChild(Peer peer, int hostBlock)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1.0;
    const pid_t child = fork();
    if (child == 0)
    {
        close(pipeEnds[0]);
        // The peer is destroyed before measurePeer returns, so a crash while it shuts down also
        // comes before the write and counts as a failure.
        const double result = measurePeer(peer, hostBlock);
        const bool written = write(pipeEnds[1], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
        // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
        // otherwise run or be flushed twice.
        _exit(written ? 0 : 1);
    }
    // The parent has to drop its own write end before reading; otherwise a child that dies without
    // writing would leave the read waiting forever instead of at end of file.
    close(pipeEnds[1]);
    double result = 0.0;
    const bool received = child > 0 && read(pipeEnds[0], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return received && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : -1.0;
}

// Travels through the pipe as raw bytes, which works because both ends are forks of one program.
// Keep it free of pointers and owning members.
struct Request
{
    Peer peer;
    int hostBlock;
};

// The peers are measured by a process forked before any instance of ours has run, each
// measurement in a child of its own: the ZynAddSubFX chorus has crashed inside its own
// processing at block 512 in processes where our instances ran before, never in a fresh one,
// and a peer's fault should cost its ratio, not the run. Asked for each ratio, right after our
// own measurement, so both see the machine's load of the same moment.
class PeerMeasurer
{
public:
    static PeerMeasurer& instance()
    {
        static PeerMeasurer measurer;
        return measurer;
    }

    // Median ns per stereo frame; 0 when the peer is missing or failed in every attempt.
    double measure(Peer peer, int hostBlock)
    {
        const Request request{peer, hostBlock};
        double result = 0.0;
        // A server of -1 covers both a failed pipe and a failed fork. Requests and replies
        // strictly alternate, and the read blocks until the peer has been timed, so the caller's
        // own work does not overlap it.
        if (server <= 0 || write(requests, &request, sizeof request) != static_cast<ssize_t>(sizeof request) ||
            read(replies, &result, sizeof result) != static_cast<ssize_t>(sizeof result))
            return 0.0;
        return result;
    }

private:
    PeerMeasurer()
    {
        sharedSignal(); // made once, shared with the measuring processes
        int toServer[2], fromServer[2];
        if (pipe(toServer) != 0 || pipe(fromServer) != 0)
            return;
        server = fork();
        if (server == 0)
        {
            // If the server kept this write end, its read would never reach end of file and it
            // would outlive the benchmark.
            close(toServer[1]);
            close(fromServer[0]);
            serve(toServer[0], fromServer[1]);
        }
        close(toServer[0]);
        close(fromServer[1]);
        requests = toServer[1];
        replies = fromServer[0];
    }

    // Until the benchmark closes its end.
    [[noreturn]] static void serve(int in, int out)
    {
        Request request{};
        while (read(in, &request, sizeof request) == static_cast<ssize_t>(sizeof request))
        {
            double result = -1.0;
            // Only a negative result is tried again; 0, a missing peer, ends the loop at the first
            // attempt.
            for (int attempt = 1; attempt <= 3 && result < 0.0; ++attempt)
            {
                result = measureInChild(request.peer, request.hostBlock);
                if (result < 0.0)
                    std::fprintf(stderr, "peer %s failed at host block %d (attempt %d)\n", peerName(request.peer),
                                 request.hostBlock, attempt);
            }
            const double reply = result < 0.0 ? 0.0 : result;
            if (write(out, &reply, sizeof reply) != static_cast<ssize_t>(sizeof reply))
                break;
        }
        _exit(0);
    }

    pid_t server = -1;
    int requests = -1;
    int replies = -1;
};
} // namespace

// Only the first call forks; later ones find the static instance already built, so each benchmark
// can call this at its start.
void startPeerMeasurer() { PeerMeasurer::instance(); }

double peerNsPerFrame(Peer peer, int hostBlock) { return PeerMeasurer::instance().measure(peer, hostBlock); }

void addRatios(benchmark::State& state, double nsPerFrame, int hostBlock, std::initializer_list<Peer> peers)
{
    for (Peer peer : peers)
    {
        const double peerTime = peerNsPerFrame(peer, hostBlock);
        // A peer without a figure gets no counter, which also avoids dividing by zero. 30 ns
        // against a peer's 20 ns gives 1.5, so above 1 is slower than the peer.
        if (peerTime > 0.0)
            state.counters[std::string("ratio_to_") + peerName(peer)] = nsPerFrame / peerTime;
    }
}
} // namespace bench_support
