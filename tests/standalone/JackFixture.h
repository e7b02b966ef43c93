// What the standalone programs' suites drive them with: a private JACK server on the dummy
// driver, the program as a child process, and two JACK clients of the suite's own, a player that
// feeds the program a signal and a recorder that keeps what the program plays, period by period.
#pragma once

#include "PluginFixture.h"

#include <jack/jack.h>

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace standalone_testing
{
constexpr int kRate = 48000;
// Long enough that a busy machine rarely makes the server miss one (an xrun voids a measurement).
constexpr int kPeriod = 1024;

// Waits up to timeoutMs for done(), checking every few milliseconds.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000);

// jackd -n <name> -d dummy, under a name of this test program's own, which JACK_DEFAULT_SERVER
// then names for everything this process starts (JACK_NO_START_SERVER keeps them from starting
// one); stopped by its PID.
class JackServer
{
public:
    explicit JackServer(int period = kPeriod);
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    bool isRunning() const { return running; }
    // Ends the server now, as a crash or a user stopping it would.
    void stop();

private:
    pid_t pid = -1;
    bool running = false;
};

// The standalone program of an effect, started with arguments in a private settings folder
// (XDG_CONFIG_HOME), its standard output and error kept. Without a display unless withDisplay, in
// which case it takes this process's DISPLAY; environment: further "NAME=value" settings.
class ProgramRun
{
public:
    ProgramRun(const testing_support::PluginKind& kind, const std::vector<std::string>& arguments,
               const std::string& settingsFolder, bool withDisplay = false,
               const std::vector<std::string>& environment = {});
    // Kills the program if it still runs.
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    pid_t processId() const { return pid; }
    void signal(int number) const;
    // The exit status, or -1 when it has not ended within timeoutMs (or ended by a signal).
    int waitForExit(int timeoutMs = 10000);
    bool hasEnded();
    // What it wrote to standard error and output so far.
    std::string errors() const;
    std::string output() const;

private:
    pid_t pid = -1;
    std::string errorFile;
    std::string outputFile;
    bool ended = false;
    int status = -1;
};

// The program's binary, by the kind of effect.
std::string programFile(const testing_support::PluginKind& kind);
// "karvo-distortion": the program's JACK client.
std::string clientOf(const testing_support::PluginKind& kind);

// A folder of its own under the build's temporary folder, removed with the object.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::string& path() const { return folder; }
    // The settings file a program of kind keeps in this folder as XDG_CONFIG_HOME.
    std::string settingsOf(const testing_support::PluginKind& kind) const;

private:
    std::string folder;
};

// A JACK client of the suite's own, with two ports of its own.
class TestClient
{
public:
    TestClient(const char* name, bool outputs);
    virtual ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    bool isOpen() const { return client != nullptr; }
    // What jack_client_open answered.
    jack_status_t openStatus() const { return status; }
    jack_client_t* jack() const { return client; }
    // "player:out_L", "recorder:in_R".
    std::string port(int channel) const;
    // The xruns the server has reported to this client (as to every client) so far.
    unsigned xruns() const { return xrunCount.load(); }

protected:
    // Derived clients start their callback when they are whole, and stop it before they are not.
    void activate();
    void deactivate();
    virtual void period(jack_nframes_t frames, jack_nframes_t frameTime) = 0;
    float* buffer(int channel, jack_nframes_t frames) const;

private:
    static int process(jack_nframes_t frames, void* self);

    jack_client_t* client = nullptr;
    jack_status_t status{};
    jack_port_t* ports[2] = {};
    // Counted on JACK's notification thread, read on the test's.
    std::atomic<unsigned> xrunCount{0};
};

// Plays silence until play(), then the signal once, then silence again (until the next play);
// keeps, period by period, what it played.
class Player : public TestClient
{
public:
    Player();
    ~Player() override;
    struct Period
    {
        jack_nframes_t frameTime;
        jack_nframes_t frames;
        long position; // of the signal at the period's start; -1 before it
    };
    // From the next period on, once the last signal has finished; signal must outlive the playing.
    void play(const host::StereoBuffer& signal);
    bool hasFinished() const { return finished.load(); }
    std::size_t periodCount() const { return periodsDone.load(std::memory_order_acquire); }
    const Period& periodAt(std::size_t index) const { return periods[index]; }
    // The next period stalls the server's cycle for this long: an xrun.
    void stallOnce(int milliseconds) { stall.store(milliseconds); }

private:
    void period(jack_nframes_t frames, jack_nframes_t frameTime) override;

    const host::StereoBuffer* signal = nullptr;
    std::atomic<bool> playing{false};
    std::atomic<bool> finished{false};
    std::atomic<int> stall{0};
    std::vector<Period> periods;
    std::atomic<std::size_t> periodsDone{0};
    long position = -1; // of the signal playing; process thread only
};

// Keeps every period it hears, with its frame time, up to a minute of them.
class Recorder : public TestClient
{
public:
    Recorder();
    ~Recorder() override;
    struct Period
    {
        jack_nframes_t frameTime;
        jack_nframes_t frames;
        std::size_t first; // its first frame among the samples
    };
    // Recorded so far (what the process thread has released).
    std::size_t periodCount() const { return periodsDone.load(std::memory_order_acquire); }
    const Period& periodAt(std::size_t index) const { return periods[index]; }
    // Sample frame of channel c, counting from the first recorded.
    float sample(int c, std::size_t frame) const { return samples[c][frame]; }
    std::size_t frameCount() const { return framesDone.load(std::memory_order_acquire); }
    // What a program plays from now on is looked for from the next period (playThrough).
    void startOver() { origin = periodCount(); }
    std::size_t startsAt() const { return origin; }

private:
    void period(jack_nframes_t frames, jack_nframes_t frameTime) override;

    std::vector<float> samples[2];
    std::vector<Period> periods;
    std::atomic<std::size_t> periodsDone{0};
    std::atomic<std::size_t> framesDone{0};
    std::size_t origin = 0;
};

// What the program heard from its effect's first period on (silence, then the player's signal)
// and what it played meanwhile, with the period sizes it ran in.
struct Played
{
    host::StereoBuffer input;
    host::StereoBuffer output;
    std::vector<jack_nframes_t> periods;
    // Where output begins among the recorder's frames.
    std::size_t recordedFrom = 0;
};

// What playThrough throws when the server missed a period or reported an xrun while it measured
// (and a test when the server failed it otherwise): the measurement is void, and says nothing of
// the program.
class Voided : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Runs session, the whole of a test's session (a server, a program and clients of its own), and
// runs it afresh while playThrough finds it voided, kAttempts times at most; fails the test when
// every attempt was voided. What the session asserts counts in every attempt.
constexpr int kAttempts = 5;
void retryOnXrun(const std::function<void()>& session);

// With the program's ports connected between player and recorder: waits for the effect's first
// period since the recorder's start over (its first sound: the effects never play exact zeros), plays signal after a
// few more, and keeps going until a few periods after its end. monoInput: the program hears the left channel on both
// inputs. midway runs when half the signal has been played. Fails the test (and returns false) when the program did not
// play; throws Voided when the server missed a period or reported an xrun on the way.
bool playThrough(Player& player, Recorder& recorder, const host::StereoBuffer& signal, Played& played,
                 bool monoInput = false, const std::function<void()>& midway = {});

// A VST 2 instance of kind, set up by setUp after rate and block size and before its resume,
// rendering played.input in calls of played.periods' sizes, suspended and resumed where they
// change, as a host does for a new block size.
host::StereoBuffer vst2Render(const testing_support::PluginKind& kind, const Played& played,
                              const std::function<void(host::Plugin&)>& setUp);

// Bit for bit.
::testing::AssertionResult sameSamples(const host::StereoBuffer& expected, const host::StereoBuffer& actual);

// Noise with loud stretches that drive the clippers, the same on every run.
host::StereoBuffer testSignal(std::size_t frames);
} // namespace standalone_testing
