// What both plug-ins do with any process call a host makes: the cut into blocks of at most 64
// frames, calls of no frames, and bypass, which passes the input with the denormal offset.
#include "GoldenValues.h"
#include "PluginFixture.h"
#include "Signals.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace testing_support;

namespace
{
// A new instance on the program each plug-in's cases run on, its smoothed values on the targets.
struct ProgramUnderTest
{
    const PluginKind* kind;
    int program;
};
const ProgramUnderTest kProgramsUnderTest[] = {{&kDistortion, 3}, {&kChorus, 0}};

std::unique_ptr<Instance> settledInstance(const PluginKind& kind)
{
    auto fx = std::make_unique<Instance>(kind);
    for (const ProgramUnderTest& row : kProgramsUnderTest)
        if (row.kind == &kind)
            (*fx)->setProgram(row.program);
    (*fx)->resume();
    return fx;
}

// What bypass makes of an input sample in a block whose offset is positive or negative.
float bypassed(float in, bool positive)
{
    const double offset = static_cast<double>(kDenormalOffset);
    return static_cast<float>(static_cast<double>(in) + (positive ? offset : -offset));
}
} // namespace

TEST_P(BothPlugins, HostCallsAreCutIntoBlocksOfAtMost64Frames)
{
    for (int call : {100, 150})
    {
        const host::StereoBuffer in = noise(static_cast<std::size_t>(call) * 40, 0.5f, 7);
        const auto whole = settledInstance(*GetParam());
        const host::StereoBuffer reference = rendered(*whole->plugin, in, call);

        // The same blocks delivered as separate host calls.
        const auto pieces = settledInstance(*GetParam());
        host::StereoBuffer out(in.frames());
        for (std::size_t start = 0; start < in.frames(); start += static_cast<std::size_t>(call))
            for (int piece = 0; piece < call; piece += kBlockFrames)
            {
                const std::size_t at = start + static_cast<std::size_t>(piece);
                (*pieces)->processReplacing(in.at(at), out.at(at), std::min(kBlockFrames, call - piece));
            }
        EXPECT_EQ(out.channel[0], reference.channel[0]) << call;
        EXPECT_EQ(out.channel[1], reference.channel[1]) << call;
        EXPECT_EQ((*pieces)->getParameter(GetParam()->reading), (*whole)->getParameter(GetParam()->reading)) << call;
    }
}

TEST_P(BothPlugins, OutputDoesNotDependOnHostBlocksThatKeepThe64FrameGrid)
{
    const host::StereoBuffer in = noise(8192 * 3, 0.5f, 3);
    const host::StereoBuffer expected = rendered(*settledInstance(*GetParam())->plugin, in, kBlockFrames);
    for (int hostBlock : {128, 512, 8192})
    {
        const host::StereoBuffer out = rendered(*settledInstance(*GetParam())->plugin, in, hostBlock);
        EXPECT_EQ(out.channel[0], expected.channel[0]) << hostBlock;
        EXPECT_EQ(out.channel[1], expected.channel[1]) << hostBlock;
    }
}

TEST_P(BothPlugins, AnyHostBlockSizeGivesBoundedOutput)
{
    const host::StereoBuffer in = noise(8192 * 2, 1.0f, 5);
    for (int program : {4, 9})
        for (int hostBlock : {1, 2, 63, 65, 100, 1000, 4097, 8192})
            for (bool replacing : {true, false})
            {
                Instance fx(*GetParam());
                fx->setProgram(program);
                fx->resume();
                ASSERT_TRUE(allFiniteWithin(rendered(*fx.plugin, in, hostBlock, replacing), 1.0f))
                    << program << ", " << hostBlock;
            }
}

TEST_P(BothPlugins, BypassPassesTheInputPlusAnOffsetThatAlternatesPerBlock)
{
    struct Case
    {
        int call;
        std::size_t frames;
        float level;      // near the offset's size, the offset shows in every sample
        bool offsetAlone; // the right channel's first two blocks silent
    };
    const Case cases[] = {{150, 150 * 3, 1e-8f, false}, {64, 64 * 8, 0.9f, true}};
    for (const Case& c : cases)
    {
        host::StereoBuffer in = noise(c.frames, c.level);
        if (c.offsetAlone)
            std::fill(in.channel[1].begin(), in.channel[1].begin() + 2 * kBlockFrames, 0.0f);
        for (bool replacing : {true, false})
        {
            Instance fx(*GetParam());
            fx->setParameter(GetParam()->onOff, 0.0f);
            host::StereoBuffer out(in.frames(), 0.25f);
            host::render(*fx.plugin, in, out, c.call, replacing);
            // Each call is cut into blocks of 64 frames and a rest; the sign flips after each.
            bool positive = true;
            for (std::size_t start = 0; start < in.frames(); start += static_cast<std::size_t>(c.call))
                for (int piece = 0; piece < c.call; piece += kBlockFrames)
                {
                    const std::size_t from = start + static_cast<std::size_t>(piece);
                    const std::size_t to = from + static_cast<std::size_t>(std::min(kBlockFrames, c.call - piece));
                    for (int ch = 0; ch < 2; ++ch)
                        for (std::size_t j = from; j < to; ++j)
                        {
                            const float pass = bypassed(in.channel[ch][j], positive);
                            ASSERT_EQ(out.channel[ch][j], replacing ? pass : 0.25f + pass)
                                << "call " << c.call << ", frame " << j << ", replacing " << replacing;
                        }
                    positive = !positive;
                }
        }
    }
}

TEST_P(BothPlugins, CallsOfNoFramesChangeNothing)
{
    const VstInt32 empty[] = {0, -1, -64};

    // Bypassed: the output stays untouched and the offset keeps its sign, so the first real
    // block still adds it positive.
    {
        Instance fx(*GetParam());
        fx->setParameter(GetParam()->onOff, 0.0f);
        const host::StereoBuffer in = noise(kBlockFrames, 1e-8f);
        host::StereoBuffer out(kBlockFrames, 0.5f);
        for (VstInt32 frames : empty)
        {
            fx->processReplacing(in.at(0), out.at(0), frames);
            fx->process(in.at(0), out.at(0), frames);
        }
        for (int ch = 0; ch < 2; ++ch)
            for (float s : out.channel[ch])
                ASSERT_EQ(s, 0.5f);
        fx->processReplacing(in.at(0), out.at(0), kBlockFrames);
        for (int ch = 0; ch < 2; ++ch)
            for (int j = 0; j < kBlockFrames; ++j)
                ASSERT_EQ(out.channel[ch][j], bypassed(in.channel[ch][j], true));
    }

    // Running: empty calls between the blocks leave output and reading as without them.
    const host::StereoBuffer input = noise(kBlockFrames * 20, 0.5f);
    Instance reference(*GetParam());
    const host::StereoBuffer expected = rendered(*reference.plugin, input, kBlockFrames);
    Instance fx(*GetParam());
    host::StereoBuffer out(input.frames(), 7.0f);
    for (std::size_t start = 0; start < input.frames(); start += kBlockFrames)
    {
        for (VstInt32 frames : empty)
        {
            fx->processReplacing(input.at(start), out.at(start), frames);
            fx->process(input.at(start), out.at(start), frames);
            EXPECT_EQ(out.channel[0][start], 7.0f);
        }
        fx->processReplacing(input.at(start), out.at(start), kBlockFrames);
    }
    EXPECT_EQ(out.channel[0], expected.channel[0]);
    EXPECT_EQ(out.channel[1], expected.channel[1]);
    EXPECT_EQ(fx->getParameter(GetParam()->reading), reference->getParameter(GetParam()->reading));
}
