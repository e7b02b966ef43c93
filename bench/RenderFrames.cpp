// plugin_frames <plugin> <program> <host block> <frames>: processes that many frames of stereo
// noise and nothing else, so that two runs under callgrind differ only by the processing.
#include "BenchSupport.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: %s plugin program hostBlock frames\n", argv[0]);
        return 2;
    }
    const int program = std::atoi(argv[2]);
    const int hostBlock = std::atoi(argv[3]);
    const long frames = std::atol(argv[4]);
    bench_support::Session session(argv[1], program);
    if (!session.isOpen() || hostBlock <= 0 || frames < 0)
        return 1;
    // The same buffers whatever the frame count, so set-up costs cancel in the difference.
    const host::StereoBuffer in = bench_support::stereoNoise(8192);
    host::StereoBuffer out(in.frames());
    for (long done = 0; done < frames; done += hostBlock)
    {
        const int n = static_cast<int>(frames - done < hostBlock ? frames - done : hostBlock);
        const std::size_t start = static_cast<std::size_t>(done) % (in.frames() - static_cast<std::size_t>(hostBlock) + 1) / 64 * 64;
        float* inputs[2] = {const_cast<float*>(in.channel[0].data()) + start,
                            const_cast<float*>(in.channel[1].data()) + start};
        float* outputs[2] = {out.channel[0].data() + start, out.channel[1].data() + start};
        session.plugin->processReplacing(inputs, outputs, n);
    }
    return 0;
}
