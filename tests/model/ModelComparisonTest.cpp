// Renders the same host session through a built plug-in and through its reference model and
// compares every output sample and the reading after every host call. The two differ only
// by floating-point rounding; any real difference (constant, stage order, block cut,
// channel) exceeds the tolerance by orders of magnitude.
#include "PluginFixture.h"
#include "ReferenceChorus.h"
#include "ReferenceDistortion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
// Plug-in and model round at the same places and agree bit for bit. The tolerance admits a
// rounding step done another way (a float constant for a double one moves the distortion's
// output by below 1e-7), while a wrong constant, stage order, block cut or channel exceeds it
// a hundredfold and more. One exception: the chorus's interpolated delay read turns one unit
// in the last place of a delay time into about 1e-4 of output, so there the rounding steps
// themselves have to match.
constexpr double kAbsoluteTolerance = 1e-5;
constexpr double kRelativeTolerance = 1e-4;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Small deterministic generator (the standard distributions differ between libraries).
class Random
{
public:
    explicit Random(std::uint64_t seed) : state(seed * 6364136223846793005ull + 1442695040888963407ull) {}
    std::uint32_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state >> 33);
    }
    double uniform() { return next() / 2147483648.0; }
    int below(int n) { return static_cast<int>(uniform() * n); }
    double bipolar() { return 2.0 * uniform() - 1.0; }

private:
    std::uint64_t state;
};

// Noise plus a plucked tone, different on each channel, through silence, quiet, normal and
// very loud passages.
host::StereoBuffer makeSignal(float sampleRate, double seconds)
{
    const double rate = std::isfinite(sampleRate) && sampleRate >= 8000.0f ? sampleRate : 44100.0;
    const auto frames = static_cast<std::size_t>(rate * seconds);
    host::StereoBuffer signal(frames);
    const double kPi = 3.14159265358979323846;
    for (int c = 0; c < 2; ++c)
    {
        Random noise(17 + c);
        const double pitch = c == 0 ? 110.0 : 164.81;
        for (std::size_t i = 0; i < frames; ++i)
        {
            const double t = i / rate;
            const double part = t / seconds;
            double level = 0.0, noiseLevel = 0.0;
            if (part < 0.05 || (part >= 0.56 && part < 0.64))
                level = 0.0, noiseLevel = 0.0; // silence
            else if (part < 0.25)
                level = 0.5, noiseLevel = 0.01;
            else if (part < 0.45)
                level = 0.1, noiseLevel = 0.1;
            else if (part < 0.56)
                level = 4.0, noiseLevel = 1.0; // far above full scale
            else if (part < 0.8)
                level = 0.001, noiseLevel = 0.0003;
            else
                level = 1.0, noiseLevel = 0.02;
            const double sincePluck = std::fmod(t + 0.07 * c, 0.25);
            double tone = 0.0;
            for (int h = 1; h <= 6; ++h)
                tone += std::sin(2.0 * kPi * pitch * h * sincePluck) * std::exp(-sincePluck * (4.0 + 3.0 * h)) / h;
            signal.channel[c][i] = static_cast<float>(level * 0.6 * tone + noiseLevel * noise.bipolar());
        }
    }
    return signal;
}

enum Feature : unsigned
{
    kAutomation = 1u << 0,       // random values for the real parameters, also outside 0..1
    kPseudoParameters = 1u << 1, // calls on indices that are no real parameter
    kProgramSwitches = 1u << 2,  // including numbers outside 0..9
    kOnOffToggles = 1u << 3,
    kSuspendResume = 1u << 4,
    kRateChanges = 1u << 5,           // suspend, new rate (also outside the accepted window), resume
    kRateWithoutResume = 1u << 6,     // a new valid rate stored while running
    kProcessWhileSuspended = 1u << 7, // suspend, keep processing, resume later
    // All but the two that no host does on purpose.
    kEverything = (1u << 6) - 1,
};

enum class Output
{
    kReplacing,
    kAccumulating,
    kAlternating
};

struct Scenario
{
    std::string name;
    const PluginKind* kind;
    float sampleRate;
    int program;             // selected after construction; -1 keeps program 0
    float mode;              // chorus Mode value set after the program; negative keeps the program's
    std::vector<int> blocks; // host call sizes, cycled
    Output output;
    unsigned features;
    double seconds;
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

const std::vector<int> kVaryingBlocks = {1, 7, 63, 64, 65, 100, 512, 4096, 0, 3, 130, 2, 64, 1000};
const float kRates[] = {44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f};
const int kBlockSizes[] = {1, 7, 63, 64, 65, 100, 512, 4096};

std::vector<Scenario> makeScenarios()
{
    std::vector<Scenario> list;
    // Every factory program, each at another rate, block size and output mode.
    for (const PluginKind* kind : {&kDistortion, &kChorus})
        for (int p = 0; p < kNumPrograms; ++p)
            list.push_back({std::string(kind->name) + "_program" + std::to_string(p),
                            kind,
                            kRates[p % 6],
                            p,
                            -1.0f,
                            {kBlockSizes[(p + (kind == &kChorus ? 3 : 0)) % 8]},
                            static_cast<Output>(p % 3),
                            0u,
                            2.0});
    // Every chorus mode from a program of another mode, with the Mode value set directly.
    const float modeValues[kNumChorusModes] = {0.0f, 0.5f, 0.7f, 1.0f};
    for (int m = 0; m < kNumChorusModes; ++m)
        list.push_back({"chorus_mode" + std::to_string(m + 1), &kChorus, kRates[(m + 1) % 6],
                        (m * 3 + 1) % kNumPrograms, modeValues[m], kVaryingBlocks, Output::kAlternating, 0u, 2.0});

    const Scenario sessions[] = {
        {"automation", nullptr, 44100.0f, 3, -1.0f, kVaryingBlocks, Output::kAlternating,
         kAutomation | kPseudoParameters, 3.0},
        {"automation_block1", nullptr, 48000.0f, 2, -1.0f, {1}, Output::kReplacing, kAutomation, 1.0},
        {"automation_block4096", nullptr, 96000.0f, 7, -1.0f, {4096}, Output::kAccumulating, kAutomation, 3.0},
        {"program_switches",
         nullptr,
         96000.0f,
         -1,
         -1.0f,
         {100},
         Output::kReplacing,
         kProgramSwitches | kOnOffToggles,
         3.0},
        {"on_off_toggles", nullptr, 44100.0f, 4, -1.0f, {7, 64, 65}, Output::kAccumulating, kOnOffToggles, 2.0},
        {"suspend_resume", nullptr, 88200.0f, 1, -1.0f, {65}, Output::kAlternating, kSuspendResume | kAutomation, 2.5},
        {"rate_changes", nullptr, 48000.0f, 8, -1.0f, kVaryingBlocks, Output::kAlternating, kRateChanges | kAutomation,
         3.0},
        {"fallback_zero", nullptr, 0.0f, 5, -1.0f, {512}, Output::kReplacing, 0u, 2.0},
        {"fallback_nan", nullptr, kNaN, 6, -1.0f, {63}, Output::kAccumulating, kAutomation, 2.0},
        {"fallback_above_window", nullptr, 250000.0f, 9, -1.0f, {64}, Output::kReplacing, 0u, 2.0},
        {"rate_above_mapping_window", nullptr, 150000.0f, 2, -1.0f, kVaryingBlocks, Output::kReplacing, kAutomation,
         2.0},
        {"rate_without_resume", nullptr, 44100.0f, 3, -1.0f, kVaryingBlocks, Output::kReplacing, kRateWithoutResume,
         3.0},
        {"rate_without_resume_automated", nullptr, 44100.0f, 3, -1.0f, kVaryingBlocks, Output::kReplacing,
         kRateWithoutResume | kAutomation, 3.0},
        {"process_while_suspended", nullptr, 44100.0f, 9, -1.0f, kVaryingBlocks, Output::kAlternating,
         kProcessWhileSuspended | kAutomation, 3.0},
        {"everything", nullptr, 44100.0f, 0, -1.0f, kVaryingBlocks, Output::kAlternating, kEverything, 4.0},
    };
    for (const PluginKind* kind : {&kDistortion, &kChorus})
        for (Scenario s : sessions)
        {
            s.name = std::string(kind->name) + "_" + s.name;
            s.kind = kind;
            list.push_back(s);
        }
    return list;
}

std::uint64_t seedOf(const std::string& name)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char ch : name)
        hash = (hash ^ ch) * 1099511628211ull;
    return hash;
}

// The same host session, applied to the plug-in and to the model alike.
class Session
{
public:
    explicit Session(const Scenario& s)
        : scenario(s), fx(*s.kind), random(seedOf(s.name)),
          model(s.kind == &kDistortion ? std::unique_ptr<reference::ReferenceEffect>(new reference::ReferenceDistortion)
                                       : std::unique_ptr<reference::ReferenceEffect>(new reference::ReferenceChorus))
    {
    }

    void setParameter(int index, float value)
    {
        fx->setParameter(index, value);
        model->setParameter(index, value);
    }
    void setProgram(int program)
    {
        fx->setProgram(program);
        model->setProgram(program);
    }
    void setSampleRate(float rate)
    {
        fx->setSampleRate(rate);
        model->setSampleRate(rate);
    }
    void suspend()
    {
        fx->suspend();
        model->suspend();
    }
    void resume()
    {
        fx->resume();
        model->resume();
    }

    void run()
    {
        setSampleRate(scenario.sampleRate);
        resume();
        if (scenario.program >= 0)
            setProgram(scenario.program);
        if (scenario.mode >= 0.0f)
            setParameter(kMode, scenario.mode);

        const host::StereoBuffer input = makeSignal(scenario.sampleRate, scenario.seconds);
        const std::size_t frames = input.frames();
        std::vector<float> outPlugin[2], outModel[2];
        for (int c = 0; c < 2; ++c)
            outPlugin[c].resize(8192), outModel[c].resize(8192);

        std::size_t position = 0;
        for (std::size_t call = 0; position < frames; ++call)
        {
            const int size = static_cast<int>(std::min<std::size_t>(
                static_cast<std::size_t>(scenario.blocks[call % scenario.blocks.size()]), frames - position));
            applyEvents(size);
            const bool replacing =
                scenario.output == Output::kReplacing || (scenario.output == Output::kAlternating && call % 2 == 0);
            for (int c = 0; c < 2; ++c)
                for (int j = 0; j < size; ++j)
                    outPlugin[c][j] = outModel[c][j] = replacing ? 7.0f : 0.25f * std::sin(0.01f * (j + 31 * c));
            host::ChannelPointers in = input.at(position);
            float* pluginOut[2] = {outPlugin[0].data(), outPlugin[1].data()};
            float* modelOut[2] = {outModel[0].data(), outModel[1].data()};
            if (replacing)
                fx->processReplacing(in, pluginOut, size);
            else
                fx->process(in, pluginOut, size);
            model->process(in, modelOut, size, replacing);

            for (int c = 0; c < 2; ++c)
                for (int j = 0; j < size; ++j)
                    check(outPlugin[c][j], outModel[c][j], maxSampleDifference, "sample", call, position + j, c);
            check(fx->getParameter(scenario.kind->reading), model->reading(), maxReadingDifference, "reading", call,
                  position + size, 0);
            position += static_cast<std::size_t>(size);
            compared += static_cast<std::size_t>(size);
        }
    }

    const Scenario& scenario;
    Instance fx;
    Random random;
    std::unique_ptr<reference::ReferenceEffect> model;
    double maxSampleDifference = 0.0, maxReadingDifference = 0.0, maxRatio = 0.0;
    std::size_t compared = 0;
    std::string firstMismatch;

private:
    // Events arrive at their average rate per second of audio, between host calls; answers how
    // many fall before the next call of this many frames.
    int due(double perSecond, double& pending, int frames)
    {
        const double rate =
            std::isfinite(scenario.sampleRate) && scenario.sampleRate > 0 ? scenario.sampleRate : 44100.0;
        pending += perSecond * (frames == 0 ? 0.0005 : frames / rate) * (0.5 + random.uniform());
        const int count = static_cast<int>(pending);
        pending -= count;
        return count;
    }

    float randomValue()
    {
        const int pick = random.below(20);
        if (pick == 0)
            return 0.0f;
        if (pick == 1)
            return 1.0f;
        if (pick == 2)
            return static_cast<float>(-0.2 + 1.5 * random.uniform());
        return static_cast<float>(random.uniform());
    }

    void applyEvents(int frames)
    {
        const unsigned f = scenario.features;
        const int numParams = scenario.kind->numParams;
        if ((f & kProgramSwitches) && due(1.5, pendingProgram, frames))
            setProgram(random.below(12) - 1);
        if (f & kAutomation)
            for (int n = due(40.0, pendingAutomation, frames); n > 0; --n)
                setParameter(random.below(numParams), randomValue());
        if ((f & kPseudoParameters) && due(6.0, pendingPseudo, frames))
        {
            const int index = numParams + random.below(12);
            const bool dump = index == scenario.kind->dump;
            setParameter(random.below(8) == 0 ? -1 : index, dump ? 0.5f : randomValue());
        }
        if ((f & kOnOffToggles) && due(2.5, pendingToggle, frames))
        {
            const float values[] = {0.0f, 1.0f, 0.001f};
            setParameter(scenario.kind->onOff, values[random.below(3)]);
        }
        if ((f & kRateWithoutResume) && due(1.0, pendingRateStore, frames))
        {
            const float rates[] = {44100.0f, 48000.0f, 96000.0f, 30000.0f, 150000.0f, 0.0f};
            setSampleRate(rates[random.below(6)]);
        }
        if ((f & kSuspendResume) && due(0.8, pendingSuspend, frames))
        {
            suspend();
            resume();
        }
        if ((f & kRateChanges) && due(0.7, pendingRate, frames))
        {
            const float rates[] = {44100.0f, 48000.0f, 88200.0f, 96000.0f,  176400.0f, 192000.0f,
                                   22050.0f, 0.0f,     kNaN,     250000.0f, 11025.0f};
            suspend();
            setSampleRate(rates[random.below(11)]);
            resume();
        }
        if (f & kProcessWhileSuspended)
        {
            if (suspended && due(4.0, pendingWake, frames))
            {
                resume();
                suspended = false;
            }
            else if (!suspended && due(0.6, pendingSleep, frames))
            {
                suspend();
                suspended = true;
            }
        }
    }

    void check(float plugin, float expected, double& maxDifference, const char* what, std::size_t call,
               std::size_t frame, int channel)
    {
        const double difference = std::fabs(static_cast<double>(plugin) - expected);
        const double allowed = kAbsoluteTolerance + kRelativeTolerance * std::fabs(expected);
        const bool bad = !(difference <= allowed) && !(std::isnan(plugin) && std::isnan(expected));
        if (std::isfinite(difference))
        {
            maxDifference = std::max(maxDifference, difference);
            maxRatio = std::max(maxRatio, difference / allowed);
        }
        else if (bad)
            maxRatio = std::numeric_limits<double>::infinity();
        if (bad && firstMismatch.empty())
        {
            char text[256];
            std::snprintf(text, sizeof(text),
                          "first %s mismatch at host call %zu, frame %zu, channel %d: plug-in %.9g, model %.9g", what,
                          call, frame, channel, plugin, expected);
            firstMismatch = text;
        }
    }

    double pendingProgram = 0, pendingAutomation = 0, pendingPseudo = 0, pendingToggle = 0, pendingRateStore = 0,
           pendingSuspend = 0, pendingRate = 0, pendingWake = 0, pendingSleep = 0;
    bool suspended = false;
};

class ModelComparison : public ::testing::TestWithParam<Scenario>
{
};

TEST_P(ModelComparison, PluginMatchesReferenceModel)
{
    Session session(GetParam());
    session.run();
    std::printf("[ %-44s ] %8zu frames, largest difference: samples %.3g, reading %.3g (%.3g of tolerance)\n",
                GetParam().name.c_str(), session.compared, session.maxSampleDifference, session.maxReadingDifference,
                session.maxRatio);
    EXPECT_TRUE(session.firstMismatch.empty()) << session.firstMismatch;
}

INSTANTIATE_TEST_SUITE_P(Sessions, ModelComparison, ::testing::ValuesIn(makeScenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });
} // namespace
