// A host that sends NaN, infinite or absurdly large samples, or sets a parameter to NaN or
// infinity and later back, must not leave the plug-in silent or NaN until it is reloaded: once
// finite input and finite parameters return, the output is finite again within one 64-frame
// block of the plug-in's cutting, and it still sounds.
#include "PluginFixture.h"
#include "Signals.h"

#include <cmath>
#include <limits>

using namespace testing_support;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kHuge = 3e38f;
constexpr int kHostBlock = 256;

host::StereoBuffer run(host::Plugin& plugin, const host::StereoBuffer& input)
{
    return rendered(plugin, input, kHostBlock);
}

double rms(const host::StereoBuffer& buffer, std::size_t from)
{
    double sum = 0.0;
    for (const auto& channel : buffer.channel)
        for (std::size_t j = from; j < channel.size(); ++j)
            sum += static_cast<double>(channel[j]) * channel[j];
    return std::sqrt(sum / (2.0 * static_cast<double>(buffer.frames() - from)));
}

// Finite noise from here on: finite from frame `from` on, sounding, and a finite reading.
void expectRecovered(Instance& fx, const PluginKind& kind, long from = 0)
{
    const host::StereoBuffer after = run(*fx.plugin, noise(8192, 0.5f, 3));
    for (std::size_t j = static_cast<std::size_t>(from); j < after.frames(); ++j)
        ASSERT_TRUE(std::isfinite(after.channel[0][j]) && std::isfinite(after.channel[1][j])) << "frame " << j;
    EXPECT_GT(rms(after, 4096), 0.01) << "the plug-in went silent";
    EXPECT_TRUE(std::isfinite(fx->getParameter(kind.reading)));
}

struct ProgramCase
{
    const PluginKind* kind;
    int program;
};
// A clean and a hi-gain distortion program; a chorus program of each mode.
const ProgramCase kPrograms[] = {{&kDistortion, 0}, {&kDistortion, 3}, {&kChorus, 0},
                                 {&kChorus, 5},     {&kChorus, 1},     {&kChorus, 4}};
const float kBadSamples[] = {kNaN, kInf, -kInf, kHuge, -kHuge};

// Where the bad samples sit in their host call: all of it, or one sample only, in the last
// frame of a 64-frame block so the block after it is the first with finite input.
enum Layout
{
    kWholeCall,
    kLastFrameOfABlock
};

class NonFiniteSamples : public ::testing::TestWithParam<std::tuple<int, float, Layout>>
{
};
} // namespace

TEST_P(NonFiniteSamples, LeaveNoTraceOnceFiniteInputReturns)
{
    const ProgramCase& test = kPrograms[std::get<0>(GetParam())];
    const float bad = std::get<1>(GetParam());
    Instance fx(*test.kind);
    fx->setProgram(test.program);
    fx->resume();
    run(*fx.plugin, noise(2048, 0.5f, 1));

    host::StereoBuffer poisoned = noise(kHostBlock, 0.5f, 2);
    if (std::get<2>(GetParam()) == kWholeCall)
        for (auto& channel : poisoned.channel)
            for (float& sample : channel)
                sample = bad;
    else
        poisoned.channel[0][kHostBlock - 1] = bad;
    run(*fx.plugin, poisoned);

    // NaN and infinity are caught in the block that holds them. A huge sample is finite: the
    // states it leaves are finite too but beyond what the recursions survive, so they may
    // overflow in the next block, which repairs them at its end.
    expectRecovered(fx, *test.kind, std::isfinite(bad) ? 64 : 0);
}

INSTANTIATE_TEST_SUITE_P(AnyHost, NonFiniteSamples,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kPrograms))),
                                            ::testing::ValuesIn(kBadSamples),
                                            ::testing::Values(kWholeCall, kLastFrameOfABlock)),
                         [](const auto& info) {
                             const ProgramCase& test = kPrograms[std::get<0>(info.param)];
                             const float bad = std::get<1>(info.param);
                             const char* value = std::isnan(bad)   ? "NaN"
                                                 : std::isinf(bad) ? (bad > 0 ? "Inf" : "MinusInf")
                                                                   : (bad > 0 ? "Huge" : "MinusHuge");
                             return std::string(test.kind->name) + "_program" + std::to_string(test.program) + "_" +
                                    value + (std::get<2>(info.param) == kWholeCall ? "_WholeCall" : "_LastFrame");
                         });

namespace
{
struct ParameterCase
{
    const PluginKind* kind;
    int index;
};
const ParameterCase kParameters[] = {{&kDistortion, 0}, {&kDistortion, 1}, {&kDistortion, 2},
                                     {&kDistortion, 3}, {&kChorus, 0},     {&kChorus, 1},
                                     {&kChorus, 2},     {&kChorus, 3},     {&kChorus, 4}};

class NonFiniteParameters : public ::testing::TestWithParam<std::tuple<int, float>>
{
};
} // namespace

// While the parameter is not finite the output may be anything; from the first block after the
// finite value is back (the glide's first step) it is finite and sounds again.
TEST_P(NonFiniteParameters, LeaveNoTraceOnceSetBack)
{
    const ParameterCase& test = kParameters[std::get<0>(GetParam())];
    Instance fx(*test.kind);
    fx->setProgram(test.kind == &kDistortion ? 3 : 4);
    fx->resume();
    run(*fx.plugin, noise(2048, 0.5f, 1));

    const float original = fx->getParameter(test.index);
    fx->setParameter(test.index, std::get<1>(GetParam()));
    run(*fx.plugin, noise(2048, 0.5f, 2));
    fx->setParameter(test.index, original);

    expectRecovered(fx, *test.kind);
}

INSTANTIATE_TEST_SUITE_P(AnyHost, NonFiniteParameters,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kParameters))),
                                            ::testing::Values(kNaN, kInf, -kInf)),
                         [](const auto& info) {
                             const ParameterCase& test = kParameters[std::get<0>(info.param)];
                             const float bad = std::get<1>(info.param);
                             return std::string(test.kind->name) + "_parameter" + std::to_string(test.index) + "_" +
                                    (std::isnan(bad) ? "NaN"
                                     : bad > 0       ? "Inf"
                                                     : "MinusInf");
                         });
