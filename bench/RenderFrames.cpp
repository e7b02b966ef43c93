// plugin_frames <plugin> <program> <host block> <frames>: processes that many frames of the
// test signal and nothing else, so that two runs under callgrind differ only by the processing.
// <plugin> is a plug-in file, or peer:<name> for one of the peers (program ignored).
#include "BenchSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
std::unique_ptr<bench_support::Processor> open(const char* plugin, int program, int hostBlock)
{
    using bench_support::Peer;
    if (std::strncmp(plugin, "peer:", 5) == 0)
    {
        for (Peer peer : {Peer::kCalfSaturator, Peer::kCalfSaturatorFilters, Peer::kCalfMultiChorus, Peer::kZynChorus})
            if (std::strcmp(plugin + 5, bench_support::peerName(peer)) == 0)
            {
                std::string reason;
                auto processor = bench_support::openPeer(peer, hostBlock, reason);
                if (!processor)
                    std::fprintf(stderr, "%s\n", reason.c_str());
                return processor;
            }
        return nullptr;
    }
    auto processor = std::make_unique<bench_support::VstProcessor>(plugin, program, hostBlock);
    if (!processor->isOpen())
        return nullptr;
    return processor;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: %s plugin|peer:name program hostBlock frames\n", argv[0]);
        return 2;
    }
    const int program = std::atoi(argv[2]);
    const int hostBlock = std::atoi(argv[3]);
    const long frames = std::atol(argv[4]);
    std::unique_ptr<bench_support::Processor> processor = open(argv[1], program, hostBlock);
    if (!processor || hostBlock <= 0 || frames < 0)
        return 1;
    // The same buffers whatever the frame count, so set-up costs cancel in the difference.
    const host::StereoBuffer in = bench_support::testSignal(0.5);
    host::StereoBuffer out(in.frames());
    const std::size_t window = in.frames() - static_cast<std::size_t>(hostBlock) + 1;
    for (long done = 0; done < frames; done += hostBlock)
    {
        const int n = static_cast<int>(frames - done < hostBlock ? frames - done : hostBlock);
        const std::size_t start = static_cast<std::size_t>(done) % window / 64 * 64;
        float* inputs[2] = {const_cast<float*>(in.channel[0].data()) + start,
                            const_cast<float*>(in.channel[1].data()) + start};
        float* outputs[2] = {out.channel[0].data() + start, out.channel[1].data() + start};
        processor->process(inputs, outputs, n);
    }
    return 0;
}
