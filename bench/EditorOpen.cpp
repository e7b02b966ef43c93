// The time a host waits for an editor to open, at the scales that use the drawn sets (1, 2, 3)
// and one between them (1.5), whose bitmaps are reduced on every open: open, one idle, close,
// through the host library in an X window. Needs an X display (the Makefile's bench target runs
// it under xvfb-run); reports the median of 20 runs of each.
#include "EditorWindow.h"
#include "Host.h"

#include <benchmark/benchmark.h>

namespace
{
void openAndClose(benchmark::State& state, const char* path, float scale)
{
    host::PluginLibrary library(path);
    host::Host host;
    host::Plugin plugin(library, host);
    if (!plugin.isOpen() ||
        plugin.dispatch(effVendorSpecific, kScaleFactorVendorIndex, kScaleFactorVendorValue, nullptr, scale) != 1)
    {
        state.SkipWithError("the plug-in does not load or takes no scale");
        return;
    }
    host::EditorWindow window(plugin);
    if (!window.isAvailable())
    {
        state.SkipWithError("no X display");
        return;
    }
    for (auto _ : state)
    {
        window.open();
        window.idle();
        window.close();
    }
}

void registerOpens()
{
    for (const auto& [name, path] : {std::pair{"distortion", DISTORTION_PLUGIN}, std::pair{"chorus", CHORUS_PLUGIN}})
        for (const float scale : {1.0f, 1.5f, 2.0f, 3.0f})
            benchmark::RegisterBenchmark(
                (std::string("EditorOpen/") + name + "/" + std::to_string(scale).substr(0, 3)).c_str(), openAndClose,
                path, scale)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1)
                ->Repetitions(20)
                ->ReportAggregatesOnly(true);
}
} // namespace

int main(int argc, char** argv)
{
    registerOpens();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
