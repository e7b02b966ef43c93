/*
 * Runs the standalone programs against a private JACK server with a dummy driver, and compares
 * what they play with the plug-in rendered offline. JackServer puts its name into this process's
 * environment, so it has to exist before the test clients and the ProgramRuns that are to reach
 * it. Player and Recorder log their periods from JACK's process callback, and playThrough pairs
 * the two logs by frame time to learn which input belongs to which output. Disturbed measurements
 * throw Voided, which retryOnXrun answers with another attempt. vst2Render then repeats the
 * recorded period lengths to give the expected samples.
 */
#include "JackFixture.h"

#include "Renders.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

// POSIX leaves this declaration to the program.
extern char** environ;

namespace standalone_testing
{
namespace
{
// JACK's library reports every failed attempt to reach a server; the suites wait for one on purpose.
void quiet(const char*) {}

// posix_spawn, not fork: the test's JACK clients have threads, and a child of a threaded process
// may do little before exec.
pid_t spawn(const std::vector<std::string>& command, const std::vector<std::string>& environment,
            const std::string& outputFile, const std::string& errorFile)
{
    // Both arrays borrow the strings' characters, so command and environment must stay unchanged
    // until the spawn returns. posix_spawn wants each array to end in a null pointer.
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // The p variant searches PATH, which finds a bare "jackd"; a name with a slash is taken as a
    // path. Errors come back as the return value, and pid is then set to -1, which the callers
    // test for.
    if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// This process's environment, with changes: "NAME=value" replaces NAME, "NAME" alone removes it.
std::vector<std::string> environmentWith(const std::vector<std::string>& changes)
{
    std::vector<std::string> result;
    // Without '=' find gives npos and substr keeps the whole text, so "DISPLAY" and "DISPLAY=:0"
    // have the same name.
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** entry = environ; *entry; ++entry)
    {
        const std::string text(*entry);
        if (std::none_of(changes.begin(), changes.end(),
                         [&](const std::string& change) { return nameOf(change) == nameOf(text); }))
            result.push_back(text);
    }
    // A bare name was filtered out above and is not added back, which is what removes it.
    for (const std::string& change : changes)
        if (change.find('=') != std::string::npos)
            result.push_back(change);
    return result;
}

// Waits for pid with a timeout; the exit status as waitpid gives it, or false while it runs.
bool reaped(pid_t pid, int timeoutMs, int& status)
{
    // With WNOHANG, waitpid gives 0 while the child runs, so only its own pid counts as done.
    return waitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeoutMs);
}

// Shared by server names and the file names of program runs, so neither repeats within this
// process.
int counter = 0;
} // namespace

// The condition is tested before the clock, so it is tried at least once even with a timeout of 0.
// It is polled about every 2 ms and may have side effects, as reaping a child does.
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

JackServer::JackServer(int period)
{
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    // Process id and counter together keep test processes running at the same time on servers of
    // their own.
    const std::string name = "karvo-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    // Set before anything is spawned: environmentWith copies this process's environment, and JACK
    // clients opened without a server name take it from here. The second variable keeps a client
    // from starting a server itself when this one is gone.
    setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    pid = spawn({"jackd", "-n", name, "-d", "dummy", "-r", std::to_string(kRate), "-p", std::to_string(period)},
                environmentWith({}), "/dev/null", "/dev/null");
    // A live process does not yet accept clients, so the server counts as running once a probe
    // client has got in. If that times out, pid stays set and stop() still ends the process.
    running = pid > 0 && waitFor([] {
                  jack_status_t status{};
                  jack_client_t* probe = jack_client_open("probe", JackNoStartServer, &status);
                  if (probe)
                      jack_client_close(probe);
                  return probe != nullptr;
              });
}

JackServer::~JackServer() { stop(); }

// May be called repeatedly: pid is -1 after the first time. The server gets 5 seconds to end on
// SIGTERM, then is killed; the blocking waitpid that follows collects it so that no zombie stays.
void JackServer::stop()
{
    if (pid <= 0)
        return;
    int status = 0;
    kill(pid, SIGTERM);
    if (!reaped(pid, 5000, status))
    {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    pid = -1;
    running = false;
}

std::string programFile(const testing_support::PluginKind& kind)
{
    return std::string(STANDALONE_DIR) + "/" + clientOf(kind);
}

std::string clientOf(const testing_support::PluginKind& kind) { return std::string("karvo-") + kind.name; }

ProgramRun::ProgramRun(const testing_support::PluginKind& kind, const std::vector<std::string>& arguments,
                       const std::string& settingsFolder, bool withDisplay, const std::vector<std::string>& environment)
    : errorFile(settingsFolder + "/errors-" + std::to_string(counter) + ".txt"),
      outputFile(settingsFolder + "/output-" + std::to_string(counter) + ".txt")
{
    // Raised after both initialisers have read it, so the error and output files of one run carry
    // the same number.
    ++counter;
    std::vector<std::string> command{programFile(kind)};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<std::string> changes{"XDG_CONFIG_HOME=" + settingsFolder};
    if (!withDisplay)
        changes.push_back("DISPLAY");
    changes.insert(changes.end(), environment.begin(), environment.end());
    pid = spawn(command, environmentWith(changes), outputFile, errorFile);
    // A failed spawn counts as ended. This keeps the pid of -1 away from kill, where it would
    // address every process the user may signal.
    ended = pid <= 0;
}

ProgramRun::~ProgramRun()
{
    if (ended)
        return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

void ProgramRun::signal(int number) const
{
    // Until waitpid has collected the child its pid cannot be reused, so the signal cannot hit a
    // stranger.
    if (!ended)
        kill(pid, number);
}

bool ProgramRun::hasEnded()
{
    // The child can be collected once only; the status is kept for waitForExit and later calls
    // skip waitpid.
    if (!ended && waitpid(pid, &status, WNOHANG) == pid)
        ended = true;
    return ended;
}

// Gives -1 for a timeout, for a program that could not be started and for one ended by a signal;
// otherwise the exit code.
int ProgramRun::waitForExit(int timeoutMs)
{
    if (!waitFor([this] { return hasEnded(); }, timeoutMs) || pid <= 0)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace
{
// A file that cannot be opened reads as empty text.
std::string contentsOf(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
} // namespace

std::string ProgramRun::errors() const { return contentsOf(errorFile); }

std::string ProgramRun::output() const { return contentsOf(outputFile); }

ScratchFolder::ScratchFolder()
{
    std::string pattern = std::string(SCRATCH_DIR) + "/run-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place. On failure folder stays empty, and the
    // destructor then removes nothing.
    if (mkdtemp(pattern.data()))
        folder = pattern;
}

ScratchFolder::~ScratchFolder()
{
    // The error_code overload reports failure without throwing, as a destructor must not.
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::remove_all(folder, ignored);
}

std::string ScratchFolder::settingsOf(const testing_support::PluginKind& kind) const
{
    return folder + "/karvo/" + kind.name + ".state";
}

TestClient::TestClient(const char* name, bool outputs)
{
    // With JackUseExactName a name already taken is an error instead of being changed, since tests
    // connect ports by name. On failure client stays null.
    client = jack_client_open(name, static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), &status);
    if (!client)
        return;
    for (int c = 0; c < 2; ++c)
    {
        const std::string portName = std::string(outputs ? "out_" : "in_") + (c == 0 ? "L" : "R");
        ports[c] = jack_port_register(client, portName.c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                      outputs ? JackPortIsOutput : JackPortIsInput, 0);
    }
    // JACK wants callbacks set before activation. Activation is left to the derived constructors,
    // because process calls their period(), whose buffers must exist by then; their destructors
    // likewise deactivate before those buffers go.
    jack_set_process_callback(client, process, this);
    jack_set_xrun_callback(
        client,
        [](void* self) {
            ++static_cast<TestClient*>(self)->xrunCount;
            return 0;
        },
        this);
}

TestClient::~TestClient()
{
    if (client)
        jack_client_close(client);
}

void TestClient::activate()
{
    if (client)
        jack_activate(client);
}

void TestClient::deactivate()
{
    if (client)
        jack_deactivate(client);
}

std::string TestClient::port(int channel) const { return client ? jack_port_name(ports[channel]) : ""; }

float* TestClient::buffer(int channel, jack_nframes_t frames) const
{
    // JACK may hand out another address in each cycle, so the pointer is fetched anew in every
    // period and not kept.
    return static_cast<float*>(jack_port_get_buffer(ports[channel], frames));
}

int TestClient::process(jack_nframes_t frames, void* self)
{
    auto* client = static_cast<TestClient*>(self);
    // This is the frame time at which the current cycle began, the same for all clients in that
    // cycle. playThrough relies on it to match the two logs.
    client->period(frames, jack_last_frame_time(client->client));
    return 0;
}

namespace
{
// Room for a minute of the smallest periods.
constexpr std::size_t kMostPeriods = 60 * kRate / 64;
constexpr std::size_t kMostFrames = 60 * kRate;
} // namespace

Player::Player() : TestClient("player", true)
{
    // Sized before activation, so the callback allocates nothing and no thread sees the vector
    // grow.
    periods.resize(kMostPeriods);
    activate();
}

Player::~Player() { deactivate(); }

// The signal is borrowed and must outlive the playing. The release store comes last: a callback
// that sees playing set also sees the new signal pointer.
void Player::play(const host::StereoBuffer& toPlay)
{
    finished.store(false);
    signal = &toPlay;
    playing.store(true, std::memory_order_release);
}

void Player::period(jack_nframes_t frames, jack_nframes_t frameTime)
{
    // The exchange uses a requested stall up, so it delays a single period.
    if (const int milliseconds = stall.exchange(0))
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    if (playing.exchange(false, std::memory_order_acq_rel))
        position = 0;
    // A negative position means idle. It is tested first below, so the signal is not touched
    // before play() has supplied one.
    const long start = position;
    for (int c = 0; c < 2; ++c)
    {
        float* out = buffer(c, frames);
        for (jack_nframes_t n = 0; n < frames; ++n)
        {
            const long at = start + static_cast<long>(n);
            out[n] = start >= 0 && at < static_cast<long>(signal->frames()) ? signal->channel[c][at] : 0.0f;
        }
    }
    if (start >= 0)
    {
        position += frames;
        // A signal of 1000 frames in periods of 256 starts periods at 0, 256, 512 and 768; the
        // last carries 232 samples and 24 zeros, and position 1024 then ends it.
        if (position >= static_cast<long>(signal->frames()))
        {
            position = -1;
            finished.store(true);
        }
    }
    const std::size_t done = periodsDone.load(std::memory_order_relaxed);
    if (done < periods.size())
    {
        periods[done] = {frameTime, frames, start};
        // Release after the entry is written, so a reader that sees the new count sees a complete
        // entry.
        periodsDone.store(done + 1, std::memory_order_release);
    }
}

Recorder::Recorder() : TestClient("recorder", false)
{
    samples[0].resize(kMostFrames);
    samples[1].resize(kMostFrames);
    periods.resize(kMostPeriods);
    activate();
}

Recorder::~Recorder() { deactivate(); }

void Recorder::period(jack_nframes_t frames, jack_nframes_t frameTime)
{
    const std::size_t done = periodsDone.load(std::memory_order_relaxed);
    const std::size_t at = framesDone.load(std::memory_order_relaxed);
    // When either store is full the whole period is dropped, so the logged periods still match the
    // samples kept.
    if (done == periods.size() || at + frames > samples[0].size())
        return;
    for (int c = 0; c < 2; ++c)
        std::memcpy(samples[c].data() + at, buffer(c, frames), frames * sizeof(float));
    periods[done] = {frameTime, frames, at};
    // Frames are published before the period that refers to them; a reader that sees the period
    // can read its samples.
    framesDone.store(at + frames, std::memory_order_release);
    periodsDone.store(done + 1, std::memory_order_release);
}

// Only Voided leads to another attempt. An ordinary test failure inside the session stands, and
// other exceptions pass through. The session runs from its start again, so it must set up whatever
// it needs itself.
void retryOnXrun(const std::function<void()>& session)
{
    std::string last;
    for (int attempt = 1; attempt <= kAttempts; ++attempt)
    {
        try
        {
            session();
            return;
        }
        catch (const Voided& voided)
        {
            last = voided.what();
            std::cout << "attempt " << attempt << " of " << kAttempts << " voided: " << last << std::endl;
        }
    }
    ADD_FAILURE() << "every one of " << kAttempts << " attempts was voided, the last because " << last;
}

// Returns false with a test failure when the program stays silent or the signal does not end, and
// throws Voided when the timing was disturbed. The program must already be connected between
// player and recorder.
bool playThrough(Player& player, Recorder& recorder, const host::StereoBuffer& signal, Played& played, bool monoInput,
                 const std::function<void()>& midway)
{
    const unsigned xrunsBefore = recorder.xruns();
    // The effect's first period is the first the recorder heard anything in.
    std::size_t first = recorder.startsAt();
    // first is captured by reference and keeps its place between polls, so silent periods are
    // scanned once and it ends on the first audible one.
    const auto heardSomething = [&] {
        for (; first < recorder.periodCount(); ++first)
        {
            const Recorder::Period& period = recorder.periodAt(first);
            for (jack_nframes_t n = 0; n < period.frames; ++n)
                if (recorder.sample(0, period.first + n) != 0.0f || recorder.sample(1, period.first + n) != 0.0f)
                    return true;
        }
        return false;
    };
    if (!waitFor(heardSomething, 10000))
    {
        ADD_FAILURE() << "the program played nothing";
        return false;
    }
    // The effect plays silence for a few periods, then the signal, then silence again.
    const std::size_t silent = recorder.periodCount() + 4;
    waitFor([&] { return recorder.periodCount() >= silent; });
    player.play(signal);
    if (midway)
    {
        // For a signal of 48000 frames, midway runs once a period starting at frame 24000 or later
        // has been logged.
        waitFor([&] {
            const std::size_t count = player.periodCount();
            return count > 0 && player.periodAt(count - 1).position >= static_cast<long>(signal.frames() / 2);
        });
        midway();
    }
    if (!waitFor([&] { return player.hasFinished(); }, 20000))
    {
        ADD_FAILURE() << "the signal did not play to its end";
        return false;
    }
    // Four more periods let the recorder catch up with the player and take in what the effect
    // still sounds after the signal.
    const std::size_t last = recorder.periodCount() + 4;
    waitFor([&] { return recorder.periodCount() >= last; });

    // Each period the recorder heard, with what the player played in it.
    std::size_t frames = 0;
    for (std::size_t p = first; p < last; ++p)
        frames += recorder.periodAt(p).frames;
    played.input = host::StereoBuffer(frames);
    played.output = host::StereoBuffer(frames);
    played.periods.clear();
    played.recordedFrom = recorder.periodAt(first).first;
    std::size_t matching = 0;
    std::size_t at = 0;
    for (std::size_t p = first; p < last; ++p)
    {
        const Recorder::Period& heard = recorder.periodAt(p);
        // Both logs run forward in time, so the search goes on from the last match instead of
        // starting over.
        while (matching < player.periodCount() && player.periodAt(matching).frameTime != heard.frameTime)
            ++matching;
        if (matching == player.periodCount())
            throw Voided("the player missed the period at frame time " + std::to_string(heard.frameTime));
        // Between periods of equal length the frame time must advance by that length: after 256
        // frames at time 1000 comes 1256, and 1512 would mean one was lost.
        if (p > first && heard.frames == recorder.periodAt(p - 1).frames &&
            heard.frameTime != recorder.periodAt(p - 1).frameTime + heard.frames)
            throw Voided("the server missed a period before frame time " + std::to_string(heard.frameTime));
        const long position = player.periodAt(matching).position;
        for (jack_nframes_t n = 0; n < heard.frames; ++n)
            for (int c = 0; c < 2; ++c)
            {
                const long from = position + static_cast<long>(n);
                const int source = monoInput ? 0 : c;
                // Repeats the rule of Player::period, zeros outside the signal included, so input
                // is what the program was fed. With monoInput the left channel stands on both
                // sides.
                played.input.channel[c][at + n] =
                    position >= 0 && from < static_cast<long>(signal.frames()) ? signal.channel[source][from] : 0.0f;
                played.output.channel[c][at + n] = recorder.sample(c, heard.first + n);
            }
        played.periods.push_back(heard.frames);
        at += heard.frames;
    }
    // The server reports an xrun a little after it happens: a few periods more for those of the measured ones.
    waitFor([&] { return recorder.periodCount() >= last + 4; });
    // Counted after the extra periods, and only against the count taken at the start, so earlier
    // xruns do not void this measurement.
    if (const unsigned xruns = recorder.xruns() - xrunsBefore)
        throw Voided("the server reported " + std::to_string(xruns) + (xruns == 1 ? " xrun" : " xruns"));
    return true;
}

// Plays the recorded input through the plug-in with the period lengths the program had.
// played.periods must not be empty, as the first one sets the initial block size. setUp runs
// before resume, once rate and block size are known.
host::StereoBuffer vst2Render(const testing_support::PluginKind& kind, const Played& played,
                              const std::function<void(host::Plugin&)>& setUp)
{
    testing_support::Instance instance(kind);
    host::Plugin& plugin = *instance.plugin;
    plugin.setSampleRate(static_cast<float>(kRate));
    plugin.setBlockSize(static_cast<VstInt32>(played.periods.front()));
    setUp(plugin);
    plugin.resume();
    host::StereoBuffer output(played.input.frames());
    std::size_t at = 0;
    for (std::size_t p = 0; p < played.periods.size(); ++p)
    {
        const jack_nframes_t frames = played.periods[p];
        // The block size changes only while the plug-in is suspended, so a change of period also
        // brings whatever suspend and resume do to its state.
        if (p > 0 && frames != played.periods[p - 1])
        {
            plugin.suspend();
            plugin.setBlockSize(static_cast<VstInt32>(frames));
            plugin.resume();
        }
        plugin.processReplacing(played.input.at(at), output.at(at), static_cast<VstInt32>(frames));
        at += frames;
    }
    return output;
}

::testing::AssertionResult sameSamples(const host::StereoBuffer& expected, const host::StereoBuffer& actual)
{
    // Lengths are compared first, so the sample comparison gets buffers of equal size.
    if (expected.frames() != actual.frames())
        return ::testing::AssertionFailure() << expected.frames() << " frames expected, " << actual.frames();
    return testing_support::sameSamples(expected, actual, "program");
}

host::StereoBuffer testSignal(std::size_t frames)
{
    host::StereoBuffer signal(frames);
    std::uint32_t seed = 17u;
    for (std::size_t n = 0; n < frames; ++n)
        for (int c = 0; c < 2; ++c)
        {
            // Unsigned arithmetic wraps by definition, so the sequence is the same on every run.
            seed = seed * 1664525u + 1013904223u;
            // The shift leaves a signed 24-bit value, which a float holds exactly; dividing by
            // 2^23 brings it into -1 up to but not including 1.
            const float noise = static_cast<float>(static_cast<std::int32_t>(seed) >> 8) * (1.0f / 8388608.0f);
            // Bursts of 1200 frames in every 7000 reach 2.5, beyond full scale, and the rest stays
            // within 0.4: frame 7100 is loud, frame 8200 quiet.
            signal.channel[c][n] = (n % 7000 < 1200 ? 2.5f : 0.4f) * noise;
        }
    return signal;
}
} // namespace standalone_testing
