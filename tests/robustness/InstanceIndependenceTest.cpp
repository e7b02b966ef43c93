// Instances share nothing: many of them in one process, called in turn, each sound exactly as
// that instance alone would.
#include "PluginFixture.h"

#include <cmath>
#include <random>

using namespace testing_support;

namespace
{
// Enough instances that state shared between them, such as a static buffer or a common random
// generator, would be overwritten many times between two calls to the same instance.
constexpr int kInstances = 64;
constexpr int kHostBlock = 200;
constexpr std::size_t kFrames = 44100;
// Host call at which every instance gets its automation move.
constexpr std::size_t kAutomationStart = kFrames / 2 / kHostBlock * kHostBlock;

// The seed alone decides the noise, so an instance index gives the same input again. The right
// channel has half the tone and its own noise, which makes swapped or mixed channels show.
host::StereoBuffer testSignal(unsigned seed)
{
    host::StereoBuffer signal(kFrames);
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0f, 0.1f);
    for (std::size_t j = 0; j < kFrames; ++j)
    {
        // The decay restarts every 11025 frames, falling from 0.4 to about 0.13 before the next
        // onset.
        const float tone =
            0.4f * std::sin(0.05f * static_cast<float>(j)) * std::exp(-1e-4f * static_cast<float>(j % 11025));
        signal.channel[0][j] = tone + noise(random);
        signal.channel[1][j] = 0.5f * tone + noise(random);
    }
    return signal;
}

// Each instance gets its own program, rate and an automation move halfway through.
void setUp(host::Plugin& plugin, int k)
{
    const float rates[] = {44100.0f, 48000.0f, 96000.0f};
    plugin.setSampleRate(rates[k % 3]);
    plugin.setProgram(k % kNumPrograms);
    plugin.resume();
}

// Instance 9, for example, sets parameter 0 to 2/6; the values run from 0 to 1.
void automate(host::Plugin& plugin, int k) { plugin.setParameter(k % 3, static_cast<float>(k % 7) / 6.0f); }

class Independence : public ::testing::TestWithParam<const PluginKind*>
{
};
} // namespace

TEST_P(Independence, InterleavedInstancesSoundAsEachAlone)
{
    const PluginKind& kind = *GetParam();
    std::vector<std::unique_ptr<Instance>> instances;
    std::vector<host::StereoBuffer> inputs, outputs;
    for (int k = 0; k < kInstances; ++k)
    {
        instances.push_back(std::make_unique<Instance>(kind));
        setUp(*instances.back()->plugin, k);
        inputs.push_back(testSignal(static_cast<unsigned>(k)));
        outputs.emplace_back(kFrames);
    }
    for (std::size_t start = 0; start < kFrames; start += kHostBlock)
    {
        // Equality works because kAutomationStart is rounded down to a call boundary: 22050 / 200
        // * 200 = 22000.
        if (start == kAutomationStart)
            for (int k = 0; k < kInstances; ++k)
                automate(*instances[k]->plugin, k);
        for (int k = 0; k < kInstances; ++k)
        {
            // The last call is short: at frame 44000 there are 100 frames left.
            instances[k]->plugin->processReplacing(
                inputs[k].at(start), outputs[k].at(start),
                static_cast<VstInt32>(std::min<std::size_t>(kHostBlock, kFrames - start)));
        }
    }

    // Instances 0, 9, and so on to 63 are rendered again with the same setup, input and call
    // sizes, so only the company of the others differs.
    for (int k = 0; k < kInstances; k += 9)
    {
        Instance alone(kind);
        setUp(*alone.plugin, k);
        host::StereoBuffer output(kFrames);
        for (std::size_t start = 0; start < kFrames; start += kHostBlock)
        {
            if (start == kAutomationStart)
                automate(*alone.plugin, k);
            alone->processReplacing(inputs[k].at(start), output.at(start),
                                    static_cast<VstInt32>(std::min<std::size_t>(kHostBlock, kFrames - start)));
        }
        // Compared without tolerance: one differing sample fails.
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(output.channel[c], outputs[k].channel[c]) << "instance " << k << " channel " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(BothPlugins, Independence, ::testing::Values(&kDistortion, &kChorus), kindName);
