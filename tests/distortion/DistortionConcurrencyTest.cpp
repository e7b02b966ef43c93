// One thread automates every parameter, reads the pseudo-parameters and switches programs while
// another processes: ThreadSanitizer must find no race, and the output must stay sound.
#include "PluginFixture.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

using namespace testing_support;

// Shares one instance between a worker, which automates it until a flag is raised, and the test
// thread, which processes noise for two seconds and then raises the flag, joins and checks the
// result.
TEST(DistortionConcurrency, AutomationAndProgramChangesDuringProcessing)
{
    Instance fx(kDistortion);
    std::atomic<bool> stop{false};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);

    std::thread automation([&] {
        std::mt19937 random(1);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        // Both ends are inclusive, so -1, which is no valid index, is drawn too.
        std::uniform_int_distribution<int> index(-1, 10);
        float sink = 0.0f;
        for (unsigned i = 0; !stop.load(std::memory_order_relaxed); ++i)
        {
            const int which = index(random);
            if (which == 7) // the dump request would write a file
                continue;
            fx->setParameter(which, value(random));
            sink += fx->getParameter(which) + fx->getParameter(4) + fx->getParameter(9);
            if (i % 50 == 0)
                fx->setProgram(static_cast<VstInt32>(i / 50 % 10));
        }
        EXPECT_TRUE(std::isfinite(sink));
    });

    std::mt19937 random(2);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    std::uniform_int_distribution<int> size(1, 2048);
    host::StereoBuffer in(2048), out(2048);
    for (auto& channel : in.channel)
        for (auto& s : channel)
            s = sample(random);
    float* inputs[2] = {in.channel[0].data(), in.channel[1].data()};
    float* outputs[2] = {out.channel[0].data(), out.channel[1].data()};
    bool bounded = true;
    for (unsigned call = 0; std::chrono::steady_clock::now() < until; ++call)
    {
        const int n = size(random);
        if (call % 2)
            fx->processReplacing(inputs, outputs, n);
        else
        {
            // process() adds to its outputs in VST 2, so old samples left here would pile up and
            // break the bound of 1.
            std::fill(out.channel[0].begin(), out.channel[0].end(), 0.0f);
            std::fill(out.channel[1].begin(), out.channel[1].end(), 0.0f);
            fx->process(inputs, outputs, n);
        }
        // Only the first n samples belong to this call. One bad sample keeps the flag false to the
        // end.
        for (int ch = 0; ch < 2; ++ch)
            for (int j = 0; j < n; ++j)
                bounded = bounded && std::isfinite(out.channel[ch][j]) && std::fabs(out.channel[ch][j]) <= 1.0f;
    }
    // The flag must be raised before the join, or the worker would never leave its loop.
    stop.store(true);
    automation.join();
    EXPECT_TRUE(bounded);
}
