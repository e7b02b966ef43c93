// One thread automates every parameter and switches programs while another processes: the
// chain's settings change only at block starts on the audio thread (ThreadSanitizer run).
#include "PluginFixture.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

using namespace testing_support;

// The test's own thread plays the audio thread for two seconds. Its own verdict is only that the
// output stays finite; data races are left to the sanitizer to report.
TEST(ChorusConcurrency, AutomationAndProgramChangesWhileProcessing)
{
    Instance fx(kChorus);
    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};

    // The lambda captures stop and fx by reference, so the thread must be joined before they go
    // out of scope.
    std::thread automation([&] {
        std::mt19937 generator(3);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        std::uniform_int_distribution<int> index(0, 14);
        std::uniform_int_distribution<int> program(0, 9);
        while (!stop.load())
        {
            const int i = index(generator);
            if (i != kChorus.dump) // a dump writes a file
                fx->setParameter(i, value(generator));
            fx->getParameter(kChorus.reading);
            fx->getParameter(i);
            // The set and get calls take the drawn index as it is, while the display call wraps it
            // to the parameter count.
            fx->parameterDisplay(i % kChorus.numParams);
            if (i == 0)
                fx->setProgram(program(generator));
        }
    });

    std::mt19937 generator(5);
    std::uniform_int_distribution<int> frames(1, 1024);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    host::StereoBuffer input(1024), output(1024);
    for (auto& channel : input.channel)
        for (float& s : channel)
            s = sample(generator);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (int call = 0; std::chrono::steady_clock::now() < end; ++call)
    {
        float* in[2] = {input.channel[0].data(), input.channel[1].data()};
        float* out[2] = {output.channel[0].data(), output.channel[1].data()};
        const int n = frames(generator);
        // Even calls overwrite the output and odd calls add to it, so both entry points meet the
        // automation.
        if (call % 2 == 0)
            fx->processReplacing(in, out, n);
        else
            fx->process(in, out, n);
        // Some hosts switch the effect off and on from the audio thread.
        if (call % 97 == 0)
        {
            fx->suspend();
            fx->resume();
        }
        // Only the last frame of each call is checked; n is at least 1, so the index stays valid.
        for (int c = 0; c < 2; ++c)
            if (!std::isfinite(output.channel[c][n - 1]))
                finite.store(false);
        // Clearing after the check keeps the adding calls from piling onto earlier output.
        std::fill(output.channel[0].begin(), output.channel[0].end(), 0.0f);
        std::fill(output.channel[1].begin(), output.channel[1].end(), 0.0f);
    }
    // The flag must be set before the join, which would otherwise wait forever on the automation
    // loop.
    stop.store(true);
    automation.join();
    EXPECT_TRUE(finite.load());
}
