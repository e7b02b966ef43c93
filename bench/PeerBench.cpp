// The peers' own rows: the figures every ratio of this run is taken against.
#include "BenchSupport.h"

namespace
{
using bench_support::Peer;

void peer(benchmark::State& state, Peer which)
{
    const int block = static_cast<int>(state.range(0));
    std::string reason;
    // Opened only to learn whether it can be, and why not; the instance is destroyed at once, and
    // the timing uses another one in a child process.
    if (!bench_support::openPeer(which, block, reason))
    {
        state.SkipWithError(("peer skipped: " + reason).c_str());
        return;
    }
    const double ns = bench_support::peerNsPerFrame(which, block);
    // The peer has just opened here, so a zero now points to failed attempts rather than a missing
    // plug-in.
    if (ns <= 0.0)
    {
        state.SkipWithError("peer failed in every attempt (see the messages above)");
        return;
    }
    // The loop does no work: it hands over the median already taken, so one iteration is enough.
    for (auto _ : state)
        state.SetIterationTime(ns * 1e-9);
    state.counters["ns_per_frame"] = ns;
}
} // namespace

BENCHMARK_CAPTURE(peer, calf_saturator, Peer::kCalfSaturator)
    ->ArgName("block")
    ->Arg(64)
    ->Arg(512)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(peer, calf_saturator_filters, Peer::kCalfSaturatorFilters)
    ->ArgName("block")
    ->Arg(64)
    ->Arg(512)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(peer, calf_multichorus, Peer::kCalfMultiChorus)
    ->ArgName("block")
    ->Arg(64)
    ->Arg(512)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(peer, zyn_chorus, Peer::kZynChorus)
    ->ArgName("block")
    ->Arg(64)
    ->Arg(512)
    ->UseManualTime()
    ->Iterations(1);
