// Both plug-ins' output for every factory program, at four sample rates and four host block
// sizes, with automation, On/Off changes and a suspend and resume on the way, held bit for bit to
// hashes recorded when the sound was accepted. Work on the code that must not change the sound
// (restructuring, speed) is checked by this; a deliberate change of sound records the hashes
// anew: KARVO_RECORD_RENDERS=<file> recorded_render_tests.
#include "PluginFixture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace testing_support;

namespace
{
constexpr float kRates[] = {44100.0f, 48000.0f, 96000.0f, 192000.0f};
constexpr int kHostBlocks[] = {1, 64, 512, 4096};
constexpr std::size_t kSegmentFrames = 6000;
constexpr int kSegments = 4;

// Noise under a rising envelope plus a triangle from integer arithmetic, with a loud burst that
// drives the clippers, so every stage is heard.
host::StereoBuffer makeInput(std::size_t frames)
{
    host::StereoBuffer input(frames);
    std::uint32_t seed = 2024u;
    for (std::size_t n = 0; n < frames; ++n)
    {
        const float envelope = static_cast<float>(n % 5000) / 5000.0f;
        const float burst = n % 9000 < 1500 ? 3.0f : 1.0f;
        for (int c = 0; c < 2; ++c)
        {
            seed = seed * 1664525u + 1013904223u;
            const float noise = static_cast<float>(static_cast<std::int32_t>(seed) >> 8) * (1.0f / 8388608.0f);
            const int period = c == 0 ? 173 : 241;
            const int phase = static_cast<int>(n % static_cast<std::size_t>(period));
            const float triangle = static_cast<float>(std::abs(2 * phase - period)) / static_cast<float>(period) - 0.5f;
            input.channel[c][n] = burst * (0.6f * envelope * noise + 0.4f * triangle);
        }
    }
    return input;
}

std::uint64_t fnv1a(const host::StereoBuffer& buffer)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const auto& channel : buffer.channel)
        for (float sample : channel)
        {
            std::uint32_t bits;
            std::memcpy(&bits, &sample, sizeof bits);
            for (int byte = 0; byte < 4; ++byte)
            {
                hash ^= (bits >> (8 * byte)) & 0xffu;
                hash *= 1099511628211ull;
            }
        }
    return hash;
}

// One session: the program as a host selects it, then four segments. Before the second, two
// parameters move (the chorus's Mode among them in some programs); before the third the effect
// is switched off and a suspend and resume pass; before the fourth it is switched on again and
// the last segment accumulates (process) into an output that already holds the input.
std::uint64_t renderSession(const PluginKind& kind, int program, float rate, int hostBlock)
{
    Instance fx(kind);
    fx->setSampleRate(rate);
    fx->setBlockSize(hostBlock);
    fx->setProgram(program);
    fx->resume();
    const int numParams = kind.numParams;
    const int onOff = kind.onOff;
    const host::StereoBuffer input = makeInput(kSegmentFrames * kSegments);
    host::StereoBuffer output(input.frames());
    for (int segment = 0; segment < kSegments; ++segment)
    {
        if (segment == 1)
        {
            fx->setParameter(program % (numParams - 1), 0.1f + 0.08f * static_cast<float>(program));
            fx->setParameter((program + 2) % (numParams - 1), 0.95f - 0.07f * static_cast<float>(program));
        }
        if (segment == 2)
        {
            fx->setParameter(onOff, 0.0f);
            fx->suspend();
            fx->resume();
        }
        if (segment == 3)
            fx->setParameter(onOff, 1.0f);
        const bool replacing = segment != 3;
        host::StereoBuffer in(kSegmentFrames), part(kSegmentFrames);
        for (int c = 0; c < 2; ++c)
        {
            std::memcpy(in.channel[c].data(), input.channel[c].data() + segment * kSegmentFrames,
                        kSegmentFrames * sizeof(float));
            if (!replacing)
                part.channel[c] = in.channel[c];
        }
        host::render(*fx.plugin, in, part, hostBlock, replacing);
        for (int c = 0; c < 2; ++c)
            std::memcpy(output.channel[c].data() + segment * kSegmentFrames, part.channel[c].data(),
                        kSegmentFrames * sizeof(float));
    }
    return fnv1a(output);
}

std::string sessionName(const PluginKind& kind, int program, float rate, int hostBlock)
{
    char name[80];
    std::snprintf(name, sizeof name, "%s program %d %d Hz block %d", kind.name, program, static_cast<int>(rate),
                  hostBlock);
    return name;
}

std::map<std::string, std::string> readHashes(const char* path)
{
    std::map<std::string, std::string> hashes;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
    {
        const std::size_t colon = line.rfind(": ");
        if (colon != std::string::npos)
            hashes[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return hashes;
}
} // namespace

TEST(RecordedRenders, EveryProgramRateAndBlockSoundsAsRecorded)
{
    const char* recordPath = std::getenv("KARVO_RECORD_RENDERS");
    const char* hashesPath = std::getenv("RENDER_HASHES");
    ASSERT_TRUE(recordPath || hashesPath) << "RENDER_HASHES names the recorded hashes";
    const std::map<std::string, std::string> recorded =
        recordPath ? std::map<std::string, std::string>{} : readHashes(hashesPath);
    std::ostringstream written;
    int compared = 0;
    for (const PluginKind* kind : {&kDistortion, &kChorus})
        for (int program = 0; program < kNumPrograms; ++program)
            for (float rate : kRates)
                for (int hostBlock : kHostBlocks)
                {
                    const std::string name = sessionName(*kind, program, rate, hostBlock);
                    char hash[20];
                    std::snprintf(hash, sizeof hash, "%016llx",
                                  static_cast<unsigned long long>(renderSession(*kind, program, rate, hostBlock)));
                    written << name << ": " << hash << "\n";
                    if (recordPath)
                        continue;
                    const auto found = recorded.find(name);
                    ASSERT_NE(found, recorded.end()) << name << " has no recorded hash";
                    EXPECT_EQ(found->second, hash) << name;
                    ++compared;
                }
    if (recordPath)
    {
        std::ofstream(recordPath) << written.str();
        GTEST_SKIP() << "recorded into " << recordPath;
    }
    EXPECT_EQ(compared, static_cast<int>(recorded.size()));
}
