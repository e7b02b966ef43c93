// The audio thread's work (processing, automation, bypass, suspend and resume, which hosts also
// send from the audio thread) must not allocate, lock or do I/O. The guard interposed in this
// program counts such calls made inside an audio-thread scope.
#include "AudioThreadGuard.h"
#include "ClapFixture.h"
#include "Lv2Edition.h"
#include "Lv2Entry.h"
#include "PluginFixture.h"
#include "Vst3Host.h"

#include <cstdlib>
#include <limits>
#include <mutex>
#include <random>
#include <thread>

using namespace testing_support;

namespace
{
// Runs work on a thread of its own, as a host's engine thread would.
template <typename Work> void onAudioThread(Work work)
{
    // The join returns only after the work has ended, so lambdas may capture the caller's locals
    // by reference and the violation count is final when the test reads it. Starting the thread is
    // not counted, because the callers open their Scope inside the work.
    std::thread thread(work);
    thread.join();
}

// Keeps the compiler from eliding the allocations of the self-test.
void* volatile sink = nullptr;
std::mutex someMutex;

// The parameter is a pointer because the tests pick an edition by comparing addresses with
// kDistortion and kChorus. A copy of either kind would take the wrong branch.
class RealtimeSafety : public ::testing::TestWithParam<const PluginKind*>
{
};
} // namespace

// Proves that the guard sees each kind of call. Without this, a count of zero in the tests below
// could just mean that nothing was intercepted.
TEST(AudioThreadGuardSelfTest, CountsForbiddenCallsOnlyInsideTheScope)
{
    struct Row
    {
        // Compared with firstViolation() as text, so it must match the guard's spelling exactly.
        const char* first;
        // A plain function pointer takes only lambdas without captures, which is why sink and
        // someMutex live at namespace scope.
        void (*call)();
    };
    const Row rows[] = {
        {"malloc",
         [] {
             sink = std::malloc(16);
             std::free(sink);
         }},
        {"operator new",
         [] {
             // The first name reported must be operator new itself, even where it gets its memory
             // from malloc.
             sink = new int(3);
             delete static_cast<int*>(sink);
         }},
        {"pthread_mutex_lock", [] { std::lock_guard<std::mutex> hold(someMutex); }},
        {"fopen",
         [] {
             // The call counts whether or not the file opens. The check is needed because fclose
             // must not be given a null pointer.
             if (std::FILE* file = std::fopen("/nonexistent/folder/file", "r"))
                 std::fclose(file);
         }},
    };
    for (const Row& row : rows)
    {
        // Each row starts from zero, or firstViolation() would still name the call of an earlier
        // row.
        audio_guard::reset();
        onAudioThread(row.call);
        EXPECT_EQ(audio_guard::violations(), 0) << row.first << " outside the scope";
        onAudioThread([&] {
            audio_guard::Scope scope;
            row.call();
        });
        // Only more than zero is asked for, since a row can make several calls: the first one
        // allocates and also frees.
        EXPECT_GT(audio_guard::violations(), 0) << row.first;
        EXPECT_STREQ(audio_guard::firstViolation(), row.first);
    }
    audio_guard::reset();
}

TEST_P(RealtimeSafety, ProcessingAutomationBypassAndRestartsStayOffTheSystem)
{
    const PluginKind& kind = *GetParam();
    Instance fx(kind);
    fx->setSampleRate(48000.0f);
    fx->resume();

    constexpr int kMaxBlock = 4096;
    // The buffers are allocated here, before any scope opens, and hold the largest block in the
    // list below.
    host::StereoBuffer input(kMaxBlock), output(kMaxBlock);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f), value(0.0f, 1.0f);
    for (std::size_t j = 0; j < input.frames(); ++j)
        input.channel[0][j] = input.channel[1][j] = 0.5f * sample(random);
    // A NaN that the longest calls reach, so the repair of non-finite states runs here too.
    input.channel[0][2000] = std::numeric_limits<float>::quiet_NaN();
    host::ChannelPointers in = input.at(0), out = output.at(0);
    // Every call starts at frame 0, so of these sizes only 4096 reaches the NaN at frame 2000;
    // 1024 stops at frame 1023.
    const int blockSizes[] = {1, 17, 64, 100, 512, 1024, 4096};

    audio_guard::reset();
    for (int program = 0; program < kNumPrograms; ++program)
    {
        // Runs on the test thread outside any scope, so what it allocates is not counted. The
        // previous audio thread has been joined, so the two never touch the plug-in at once.
        fx->setProgram(program); // interface thread
        onAudioThread([&] {
            audio_guard::Scope scope;
            for (int round = 0; round < 4; ++round)
            {
                for (int size : blockSizes)
                {
                    fx->processReplacing(in, out, size);
                    fx->process(in, out, size);
                    // The changes come after the block, so the next call, of another size, is the
                    // one that has to take them up.
                    for (int i = 0; i < kind.onOff; ++i) // every parameter before On/Off, the last
                        fx->setParameter(i, value(random));
                    fx->getParameter(kind.reading);
                }
                // The random values above need not hit every mode, so each round sets one
                // outright. The round is the index, so kChorusModes needs at least four entries.
                if (&kind == &kChorus)
                    fx->setParameter(kMode, kChorusModes[round].value);
                fx->setParameter(kind.onOff, 0.0f); // bypass
                fx->processReplacing(in, out, 300);
                // No block runs between switching on and the suspend, so the restart arrives while
                // that change is still unprocessed.
                fx->setParameter(kind.onOff, 1.0f);
                fx->suspend();
                fx->resume();
                fx->processReplacing(in, out, 300);
            }
        });
        // The count is not reset between programs. Stopping at the first failure keeps the program
        // named here the one that caused it.
        ASSERT_EQ(audio_guard::violations(), 0)
            << "program " << program << ": " << audio_guard::firstViolation() << " on the audio thread";
    }
}

// Covers every TEST_P of this suite, including those defined further down.
INSTANTIATE_TEST_SUITE_P(BothPlugins, RealtimeSafety, ::testing::Values(&kDistortion, &kChorus), kindName);

// The LV2 editions' audio-thread calls: port changes (NaN and out of range too) taken by run,
// runs of any length including 0, unconnected audio ports, deactivate and activate.
TEST_P(RealtimeSafety, Lv2RunsActivationsAndPortChangesStayOffTheSystem)
{
    const PluginKind& kind = *GetParam();
    host::PluginLibrary library(&kind == &kDistortion ? DISTORTION_LV2_DSP : CHORUS_LV2_DSP);
    const LV2_Descriptor* lv2 = lv2_testing::descriptorIn(library);
    ASSERT_NE(lv2, nullptr);
    LV2_Handle instance = lv2->instantiate(lv2, 48000.0, "", nullptr);
    ASSERT_NE(instance, nullptr);

    constexpr int kMaxBlock = 4096;
    host::StereoBuffer input(kMaxBlock), output(kMaxBlock);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f), value(0.0f, 1.0f);
    for (std::size_t j = 0; j < input.frames(); ++j)
        input.channel[0][j] = input.channel[1][j] = 0.5f * sample(random);
    // The ports point into this array, so it must stay in place while the instance runs. Writing
    // an element is the whole port change; no call tells the plug-in about it.
    float controls[kMaxParameters + 1] = {}; // the parameters and the reading
    // The bound is inclusive: with 6 parameters, indices 0 to 5 are the parameters and 6 is the
    // reading.
    for (int i = 0; i <= kind.numParams; ++i)
        lv2->connect_port(instance, static_cast<std::uint32_t>(i), &controls[i]);
    const lv2::Ports ports(kind.description);
    // Also called inside the scope, so connect_port itself is held to the same rule as run.
    const auto connectAudio = [&](bool connected) {
        for (int c = 0; c < 2; ++c)
        {
            lv2->connect_port(instance, static_cast<std::uint32_t>(ports.audioIn(c)),
                              connected ? input.channel[c].data() : nullptr);
            lv2->connect_port(instance, static_cast<std::uint32_t>(ports.audioOut(c)),
                              connected ? output.channel[c].data() : nullptr);
        }
    };
    connectAudio(true);
    const std::uint32_t blockSizes[] = {0, 1, 17, 64, 100, 512, 1024, 4096};
    // One value for each of the four rounds; a longer loop needs more entries here.
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(), -2.0f, 9.0f, 0.5f};

    audio_guard::reset();
    onAudioThread([&] {
        audio_guard::Scope scope;
        lv2->activate(instance);
        for (int round = 0; round < 4; ++round)
        {
            for (std::uint32_t size : blockSizes)
            {
                for (int i = 0; i < kind.numParams; ++i)
                    controls[i] = value(random);
                lv2->run(instance, size);
            }
            // The modulo keeps the index among the parameters, so the reading's slot is never
            // overwritten. The next round's random values replace the odd one.
            controls[round % kind.numParams] = odd[round];
            lv2->run(instance, 300);
            connectAudio(false);
            lv2->run(instance, 1500);
            connectAudio(true);
            lv2->deactivate(instance);
            lv2->activate(instance);
        }
        // Each round ends activated, so this closes the last activation before cleanup, as LV2
        // requires.
        lv2->deactivate(instance);
    });
    // Does not stop the test on failure, so the instance is still cleaned up while its library is
    // loaded.
    EXPECT_EQ(audio_guard::violations(), 0) << audio_guard::firstViolation() << " on the audio thread";
    lv2->cleanup(instance);
}

// The CLAP editions' audio-thread calls: start and stop, blocks of any length with parameter
// events (NaN, out of range, of other types too), flush while active, reset, unconnected buffers.
TEST_P(RealtimeSafety, ClapProcessEventsFlushAndResetStayOffTheSystem)
{
    const PluginKind& kind = *GetParam();
    const clap_testing::Edition& edition = clap_testing::kEditions[&kind == &kDistortion ? 0 : 1];
    clap_host::Host host;
    clap_host::Instance instance(clap_testing::library(edition), host);
    ASSERT_TRUE(instance.isOpen());
    // Activation stays outside the scope here, unlike in the LV2 and VST 3 tests, because CLAP
    // makes it a main-thread call that may allocate.
    ASSERT_TRUE(instance.activate(48000.0));
    const clap::Plugin* plugin = instance.record();
    const auto* params = instance.extension<clap::PluginParams>(clap::kExtParams);

    constexpr std::uint32_t kMaxBlock = 4096;
    host::StereoBuffer input(kMaxBlock), output(kMaxBlock);
    std::mt19937 random(13);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    // Reaches past both ends of 0 to 1. The factor 3 for id 3 below widens that to -0.6 to 3.6.
    std::uniform_real_distribution<double> value(-0.2, 1.2);
    for (std::size_t j = 0; j < input.frames(); ++j)
        input.channel[0][j] = input.channel[1][j] = 0.5f * sample(random);
    const std::uint32_t blockSizes[] = {0, 1, 17, 64, 100, 512, 1024, 4096};
    // Every block's events, made before the audio thread runs, as a host's engine has them ready.
    std::vector<std::unique_ptr<clap_host::EventList>> events;
    for (std::uint32_t size : blockSizes)
    {
        events.push_back(std::make_unique<clap_host::EventList>());
        // The offsets follow the block length: in a block of 100 the values fall at frame 50 and
        // the NaN at frame 33.
        for (clap::Id id = 0; id < static_cast<clap::Id>(kind.numParams); ++id)
            events.back()->paramValue(size / 2, id, value(random) * (id == 3 ? 3.0 : 1.0));
        events.back()->paramValue(size / 3, 0, std::numeric_limits<double>::quiet_NaN());
        clap::ParamValueEvent mod{{sizeof mod, 0, 0, clap::kEventParamMod, 0}, 0, nullptr, -1, -1, -1, -1, 0.5};
        events.back()->add(mod.header);
    }
    clap_host::EventList none, out;
    // Work on the host's side of the call counts too once the thread is marked, so the output list
    // is set not to take events.
    out.takesEvents = false;
    const clap::AudioBuffer missing{nullptr, nullptr, 0, 0, 0};
    clap::AudioBuffer missingOut = missing;
    // One input and one output bus are announced, but both have zero channels and null pointers.
    // The -1 means that no steady time is available, and the null after the length that there is
    // no transport.
    const clap::Process unconnected{-1, 1500, nullptr, &missing, &missingOut, 1, 1, none.input(), out.output()};

    audio_guard::reset();
    onAudioThread([&] {
        audio_guard::Scope scope;
        for (int round = 0; round < 4; ++round)
        {
            plugin->startProcessing(plugin);
            // events[b] was built for blockSizes[b], so the two must keep the same order.
            for (std::size_t b = 0; b < std::size(blockSizes); ++b)
                instance.process(input.at(0).channels, output.at(0).channels, blockSizes[b], *events[b], out);
            plugin->process(plugin, &unconnected);
            plugin->reset(plugin);
            plugin->stopProcessing(plugin);
            // Comes after stopProcessing while the plug-in is still active, the state in which
            // CLAP makes flush an audio-thread call. Rounds 0 to 3 reuse the lists made for sizes
            // 0, 1, 17 and 64.
            params->flush(plugin, events[static_cast<std::size_t>(round)]->input(), out.output());
        }
    });
    EXPECT_EQ(audio_guard::violations(), 0) << audio_guard::firstViolation() << " on the audio thread";
}

// The VST 3 editions' audio-thread calls: process calls of any length including 0 with parameter
// queues (NaN, out of range, a program change among them), calls without buses, and setActive off
// and on, which hosts may send from the audio thread too.
TEST_P(RealtimeSafety, Vst3ProcessingQueuesAndActivationStayOffTheSystem)
{
    const PluginKind& kind = *GetParam();
    vst3host::Module module(&kind == &kDistortion ? DISTORTION_VST3 : CHORUS_VST3);
    vst3host::Plugin plugin(module);
    ASSERT_TRUE(plugin.isOpen()) << module.error();
    ASSERT_EQ(plugin.setup(48000.0, 4096), vst3host::kResultOk);

    constexpr int kMaxBlock = 4096;
    host::StereoBuffer input(kMaxBlock), output(kMaxBlock);
    std::mt19937 random(12);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f), value(0.0f, 1.0f);
    for (std::size_t j = 0; j < input.frames(); ++j)
        input.channel[0][j] = input.channel[1][j] = 0.5f * sample(random);
    const std::int32_t blockSizes[] = {0, 1, 17, 64, 100, 512, 1024, 4096};
    // 1e300 is finite as a double but beyond the range of float, so it tests the narrowing as well
    // as the limits.
    const double odd[] = {std::numeric_limits<double>::quiet_NaN(), -2.0, 9.0, 1e300};
    constexpr vst3host::ParamID kProgram = 100;
    // Cleared and refilled inside the scope, so this list must not allocate there either, or the
    // test fails on its account.
    vst3host::ParameterChangeList changes;

    audio_guard::reset();
    onAudioThread([&] {
        audio_guard::Scope scope;
        plugin.activate(true);
        for (int round = 0; round < 4; ++round)
        {
            for (std::int32_t size : blockSizes)
            {
                changes.clear();
                // Higher IDs get earlier offsets: in a block of 512, parameter 1 changes at 256
                // and parameter 2 at 170.
                for (int i = 0; i < kind.numParams; ++i)
                    changes.add(static_cast<vst3host::ParamID>(i), size / (i + 1), value(random));
                plugin.process(input.at(0), output.at(0), size, &changes);
            }
            changes.clear();
            changes.add(static_cast<vst3host::ParamID>(round % kind.numParams), 10, odd[round]);
            // Gives 0, 0.111, 0.222 and 0.333 over the rounds. Offset 200 puts the program change
            // after the odd value at 10, within the same 300 frames.
            changes.add(kProgram, 200, round / 9.0);
            plugin.process(input.at(0), output.at(0), 300, &changes);
            plugin.process(nullptr, nullptr, 1500);
            plugin.activate(false);
            plugin.activate(true);
        }
        // Balances the activation that ends the last round, so the plug-in is inactive when it is
        // destroyed.
        plugin.activate(false);
    });
    EXPECT_EQ(audio_guard::violations(), 0) << audio_guard::firstViolation() << " on the audio thread";
}
