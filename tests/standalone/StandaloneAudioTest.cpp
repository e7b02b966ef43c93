// The standalone programs as JACK clients on a private server: what they play is what the VST 2
// plug-in renders from the same input in calls of the server's period, bit for bit, for every
// factory program, from the kept settings, from a mono source, across a period change; and the
// ports they connect.
#include "EffectState.h"
#include "JackFixture.h"
#include "Settings.h"

#include <csignal>
#include <map>
#include <thread>

using namespace standalone_testing;
using testing_support::BothPlugins;
using testing_support::PluginKind;

namespace
{
// Built on the first call and kept until the process ends, so it meets Player::play's condition
// that the signal outlive the playing, in every test and every repeated attempt. At kRate / 2 it
// is 24000 frames, half a second.
const host::StereoBuffer& signal()
{
    static const host::StereoBuffer played = testSignal(kRate / 2);
    return played;
}

// The program of kind between the suite's player and recorder, with options before those.
struct Session
{
    // The order of these members matters. The server comes up first, so that the two clients have
    // something to open on. Destruction runs in reverse: the program is killed if it still runs,
    // its settings folder goes next, then the clients close, and the server ends last.
    JackServer server;
    Player player;
    Recorder recorder;
    ScratchFolder settings;
    std::unique_ptr<ProgramRun> program;

    explicit Session(jack_nframes_t period = kPeriod) : server(static_cast<int>(period)) {}

    ::testing::AssertionResult isReady() const
    {
        // Asked before the clients, since without a server they cannot open either and the message
        // would name the consequence instead of the cause.
        if (!server.isRunning())
            return ::testing::AssertionFailure() << "no JACK server";
        if (!player.isOpen() || !recorder.isOpen())
            return ::testing::AssertionFailure()
                   << "the server refused the test's clients: " << player.openStatus() << ", " << recorder.openStatus();
        return ::testing::AssertionSuccess();
    }
    void start(const PluginKind& kind, std::vector<std::string> options, bool monoInput = false)
    {
        // A mono source is given as one port name, "player:out_L", and a stereo one as
        // "player:out_L,player:out_R". The caller's options stay in front of these.
        options.insert(options.end(), {"--in", monoInput ? player.port(0) : player.port(0) + "," + player.port(1),
                                       "--out", recorder.port(0) + "," + recorder.port(1)});
        program = std::make_unique<ProgramRun>(kind, options, settings.path());
    }
    // Ends the program as a terminal's Ctrl-C would, expecting a clean end.
    void stop()
    {
        // Needs start() to have run, as program is null until then. A bad exit status is recorded
        // without ending the test, so the comparison of the samples that follows still takes
        // place.
        program->signal(SIGINT);
        EXPECT_EQ(program->waitForExit(), 0) << program->errors();
    }
};

struct ProgramCase
{
    const PluginKind* kind;
    int program;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ProgramCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const ProgramCase& programCase, std::ostream* out)
{
    *out << programCase.kind->name << " program " << programCase.program;
}

std::vector<ProgramCase> everyFactoryProgram()
{
    std::vector<ProgramCase> cases;
    for (const PluginKind* kind : {&testing_support::kDistortion, &testing_support::kChorus})
        for (int p = 0; p < kNumPrograms; ++p)
            cases.push_back({kind, p});
    return cases;
}

class EveryFactoryProgram : public ::testing::TestWithParam<ProgramCase>
{
};

// The program is chosen by -p on one side and by setProgram on the other. playThrough records what
// the program heard and in which period sizes, and vst2Render replays just that, so the comparison
// does not depend on when the signal happened to arrive. An ASSERT in here leaves only the lambda,
// which ends the attempt.
TEST_P(EveryFactoryProgram, PlaysWhatTheVst2PluginRendersInTheSamePeriods)
{
    const PluginKind& kind = *GetParam().kind;
    const int program = GetParam().program;
    retryOnXrun([&] {
        Session session;
        ASSERT_TRUE(session.isReady());
        session.start(kind, {"-p", std::to_string(program)});
        Played played;
        ASSERT_TRUE(playThrough(session.player, session.recorder, signal(), played));
        session.stop();
        const host::StereoBuffer expected =
            vst2Render(kind, played, [program](host::Plugin& plugin) { plugin.setProgram(program); });
        EXPECT_TRUE(sameSamples(expected, played.output));
    });
}

INSTANTIATE_TEST_SUITE_P(Programs, EveryFactoryProgram, ::testing::ValuesIn(everyFactoryProgram()),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and wants each one to be unique, hence the kind and the
                             // number joined by an underscore.
                             return std::string(info.param.kind->name) + "_" + std::to_string(info.param.program);
                         });

class HowItPlays : public BothPlugins
{
protected:
    const PluginKind& kind() const { return *GetParam(); }
};

TEST_P(HowItPlays, AMonoSourceFeedsBothInputs)
{
    retryOnXrun([&] {
        Session session;
        ASSERT_TRUE(session.isReady());
        // The flag here and the one to playThrough have to agree. This one connects only the
        // player's left port, the other puts the left channel on both sides of played.input; with
        // just one of them set, the plug-in would render an input the program never heard.
        session.start(kind(), {"-p", "4"}, true);
        Played played;
        ASSERT_TRUE(playThrough(session.player, session.recorder, signal(), played, true));
        session.stop();
        EXPECT_TRUE(
            sameSamples(vst2Render(kind(), played, [](host::Plugin& plugin) { plugin.setProgram(4); }), played.output));
    });
}

// As a VST 2 host meets a new block size: suspend, the size, resume.
TEST_P(HowItPlays, APeriodChangeIsASuspendAndResume)
{
    retryOnXrun([&] {
        Session session;
        ASSERT_TRUE(session.isReady());
        session.start(kind(), {"-p", "6"});
        Played played;
        // Called when half the signal has been played. The size belongs to the server, so the
        // player, the program and the recorder all go from 1024 to 2048 frames together.
        ASSERT_TRUE(playThrough(session.player, session.recorder, signal(), played, false,
                                [&] { EXPECT_EQ(jack_set_buffer_size(session.player.jack(), 2 * kPeriod), 0); }));
        session.stop();
        // Makes sure that the change fell inside the measured stretch. Had it come too early or
        // too late, all periods would have one size and the comparison would pass without a
        // suspend and resume.
        ASSERT_EQ(played.periods.front(), static_cast<jack_nframes_t>(kPeriod));
        ASSERT_EQ(played.periods.back(), static_cast<jack_nframes_t>(2 * kPeriod));
        EXPECT_TRUE(
            sameSamples(vst2Render(kind(), played, [](host::Plugin& plugin) { plugin.setProgram(6); }), played.output));
    });
}

// As a VST 2 host restores a session: the program, its name, every value.
TEST_P(HowItPlays, TheKeptSettingsComeBackAtTheStart)
{
    retryOnXrun([&] {
        Session session;
        ASSERT_TRUE(session.isReady());
        hosting::EffectState kept;
        kept.program = 3;
        std::snprintf(kept.programName, sizeof kept.programName, "my own");
        // Moves the values away from the factory's while keeping 0 to 1 inside that range: 0
        // becomes 0.1 and 1 becomes 0.85. Only 0.4 maps to itself, so a start on the plain factory
        // program would sound different.
        for (int i = 0; i < kind().numParams; ++i)
            kept.values[i] = kind().description.factoryPrograms[3].value(i) * 0.75f + 0.1f;
        std::string problem;
        ASSERT_TRUE(standalone::saveSettings(session.settings.settingsOf(kind()), kind().description, kept, problem))
            << problem;

        // No -p here, because a program on the command line would take precedence over the kept
        // settings.
        session.start(kind(), {});
        Played played;
        ASSERT_TRUE(playThrough(session.player, session.recorder, signal(), played));
        session.stop();
        // A file that could not be used is reported in a line with this word, so its absence shows
        // that the kept file was taken.
        EXPECT_EQ(session.program->errors().find("settings"), std::string::npos) << session.program->errors();
        const host::StereoBuffer expected = vst2Render(kind(), played, [&](host::Plugin& plugin) {
            // The program has to be set before the values, since selecting it brings in its
            // factory values and would replace them. The kept name is left out, as it cannot be
            // heard.
            plugin.setProgram(kept.program);
            for (int i = 0; i < kind().numParams; ++i)
                plugin.setParameter(i, kept.values[i]);
        });
        EXPECT_TRUE(sameSamples(expected, played.output));
    });
}

INSTANTIATE_TEST_SUITE_P(Plugins, HowItPlays,
                         ::testing::Values(&testing_support::kDistortion, &testing_support::kChorus),
                         testing_support::kindName);
} // namespace
