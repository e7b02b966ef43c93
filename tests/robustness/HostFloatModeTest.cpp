// Processing runs in the plug-ins' own floating-point mode (flush-to-zero, denormals-are-zero,
// round-to-nearest, exceptions masked) whatever mode the host left set, and hands the host's
// mode back unchanged: the output is the same under every host mode, a NaN input does not trap
// in a host that unmasked the invalid-operation exception, and the host finds its mode as it was.
#include "PluginFixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#if defined(__SSE__)
#include <xmmintrin.h>

using namespace testing_support;

namespace
{
constexpr unsigned kDefaultMode = 0x1F80;
struct HostMode
{
    const char* name;
    unsigned mxcsr;
};
const HostMode kHostModes[] = {
    {"Default", kDefaultMode},
    {"FlushToZeroAndDenormalsAreZero", kDefaultMode | 0x8040},
    {"RoundTowardZero", kDefaultMode | 0x6000},
    {"RoundUp", kDefaultMode | 0x4000},
    {"InvalidOperationUnmasked", kDefaultMode & ~0x0080u},
    {"FlagsRaised", kDefaultMode | 0x003F},
};

// Noise with what a careless host may pass: subnormal samples, and NaN in one call.
host::StereoBuffer testInput()
{
    host::StereoBuffer input(16384);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    for (std::size_t j = 0; j < input.frames(); ++j)
        for (int c = 0; c < 2; ++c)
            input.channel[c][j] = j >= 8192 && j < 9000 ? 1e-40f * uniform(random) : uniform(random);
    input.channel[0][12000] = std::numeric_limits<float>::quiet_NaN();
    return input;
}

// Every host call made under `mode`; the test's own code runs in the default mode.
host::StereoBuffer renderUnder(const PluginKind& kind, unsigned mode, bool replacing, std::vector<unsigned>& after)
{
    Instance fx(kind);
    fx->setProgram(3);
    fx->resume();
    const host::StereoBuffer input = testInput();
    host::StereoBuffer output(input.frames());
    for (std::size_t start = 0; start < input.frames(); start += 512)
    {
        _mm_setcsr(mode);
        if (replacing)
            fx->processReplacing(input.at(start), output.at(start), 512);
        else
            fx->process(input.at(start), output.at(start), 512);
        const unsigned found = _mm_getcsr();
        _mm_setcsr(kDefaultMode);
        after.push_back(found);
    }
    return output;
}

class HostFloatMode : public ::testing::TestWithParam<std::tuple<const PluginKind*, int, bool>>
{
};
} // namespace

TEST_P(HostFloatMode, NeitherChangesTheOutputNorStaysChanged)
{
    const PluginKind& kind = *std::get<0>(GetParam());
    const HostMode& mode = kHostModes[std::get<1>(GetParam())];
    const bool replacing = std::get<2>(GetParam());
    std::vector<unsigned> ignored, after;
    const host::StereoBuffer expected = renderUnder(kind, kDefaultMode, replacing, ignored);
    const host::StereoBuffer output = renderUnder(kind, mode.mxcsr, replacing, after);

    for (unsigned found : after)
        ASSERT_EQ(found, mode.mxcsr) << "the host's mode was not restored";
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(std::memcmp(expected.channel[c].data(), output.channel[c].data(), sizeof(float) * output.frames()), 0)
            << "channel " << c;
}

INSTANTIATE_TEST_SUITE_P(AnyHost, HostFloatMode,
                         ::testing::Combine(::testing::Values(&kDistortion, &kChorus),
                                            ::testing::Range(0, static_cast<int>(std::size(kHostModes))),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)->name) + "_" +
                                    kHostModes[std::get<1>(info.param)].name +
                                    (std::get<2>(info.param) ? "_Replacing" : "_Accumulating");
                         });
#endif
