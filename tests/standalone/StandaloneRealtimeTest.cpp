// The standalone program's process callback under the real-time guard (tests/realtime): every
// period, the first one's resume and a period change's suspend and resume included, allocates,
// locks and writes nothing. Built once per effect, each program linking its own.
#include "AudioThreadGuard.h"
#include "JackFixture.h"
#include "JackSession.h"
#include "PluginEntry.h"
#include EFFECT_HEADER

namespace
{
VstIntPtr VST_CALL answer(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

int guardedPeriod(jack_nframes_t frames, void* session)
{
    const audio_guard::Scope audioThread;
    return standalone::JackSession::processPeriod(frames, session);
}

TEST(ProcessCallback, NeitherAllocatesNorLocksNorWritesInAnyPeriod)
{
    using namespace standalone_testing;
    retryOnXrun([&] {
        JackServer server;
        ASSERT_TRUE(server.isRunning());
        Player player;
        Recorder recorder;
        hosting::EffectHost host(createEffectInstance(answer), EFFECT_DESCRIPTION);
        standalone::JackSession session(host);
        // What this test watches is the periods; a server too busy to take the client or its
        // connections (seen on a loaded machine) voids the attempt, as an xrun does.
        if (session.open("guarded") != standalone::JackSession::Opened::yes)
            throw Voided("the server did not take the client");
        jack_set_process_callback(session.client(), guardedPeriod, &session);
        if (!session.start())
            throw Voided("the server did not start the client");
        std::vector<std::string> problems;
        session.connectInputs({player.port(0), player.port(1)}, problems);
        session.connectOutputs({recorder.port(0), recorder.port(1)}, problems);
        if (!problems.empty())
            throw Voided("the server did not make a connection: " + problems.front());
        audio_guard::reset();
        session.startEffect();

        const host::StereoBuffer signal = testSignal(kRate / 4);
        Played played;
        ASSERT_TRUE(playThrough(player, recorder, signal, played, false,
                                [&] { EXPECT_EQ(jack_set_buffer_size(player.jack(), 2 * kPeriod), 0); }));
        session.close();
        EXPECT_EQ(audio_guard::violations(), 0) << audio_guard::firstViolation();
    });
}
} // namespace
