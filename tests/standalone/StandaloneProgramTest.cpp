// The standalone programs' command line, their start without a server, their settings file when
// it is missing, damaged or in the way, and the ports they connect.
#include "EffectState.h"
#include "JackFixture.h"
#include "ProgramLabel.h"
#include "Settings.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

using namespace standalone_testing;
using testing_support::PluginKind;

namespace
{
// The settings test picks the other effect by its index in this array, 0 for 1 and 1 for 0, so it
// relies on there being two entries.
const PluginKind* const kKinds[] = {&testing_support::kDistortion, &testing_support::kChorus};

// Splits at each newline and drops it. "a\nb" and "a\nb\n" both give two lines, "\n" gives one
// empty line and an empty text gives none, so the counts in the tests do not depend on a final
// newline, while a stray blank line does count.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    // Text after the last newline is a line too; without this an unterminated message would be
    // missed.
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What a run that ends by itself printed.
struct Ended
{
    // As waitForExit gives it: -1 when the program did not end in time or was ended by a signal,
    // which matches neither of the statuses the tests expect.
    int status;
    std::string output;
    std::string errors;
};

// Every run gets an empty settings folder of its own, so no run sees what another has kept. The
// folder is declared before the program and is therefore removed after it, even when the program
// has to be killed.
Ended runToTheEnd(const PluginKind& kind, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment = {})
{
    ScratchFolder folder;
    ProgramRun program(kind, arguments, folder.path(), false, environment);
    // Waiting comes before the two files are read, so that they hold everything the program wrote.
    const int status = program.waitForExit();
    return {status, program.output(), program.errors()};
}

struct UsageCase
{
    const char* name;
    std::vector<std::string> arguments;
};

// Each ends at once with status 1 and one line on standard error that names the program.
const UsageCase kBadUsage[] = {
    {"unknown option", {"--bogus"}},
    {"program outside the bank", {"-p", "10"}},
    {"program of no name", {"--program=none such"}},
    {"three input ports", {"--in", "a:1,b:2,c:3"}},
    {"empty port", {"--out", "a:1,"}},
    {"option without its value", {"--in"}},
    {"value for a switch", {"--connect=yes"}},
    {"argument", {"input.wav"}},
};

TEST(CommandLine, BadUsageEndsWithOneLineAndStatusOne)
{
    for (const PluginKind* kind : kKinds)
        for (const UsageCase& usage : kBadUsage)
        {
            SCOPED_TRACE(std::string(kind->name) + ": " + usage.name);
            const Ended ended = runToTheEnd(*kind, usage.arguments);
            EXPECT_EQ(ended.status, 1);
            EXPECT_EQ(ended.output, "");
            const std::vector<std::string> lines = linesOf(ended.errors);
            // An ASSERT, since lines[0] is read next and must exist. A failure here ends the whole
            // test, and the remaining cases are not run.
            ASSERT_EQ(lines.size(), 1u) << ended.errors;
            // rfind with position 0 tries only the beginning of the text, so this is a "starts
            // with" check: the line has to open with the client's name, a colon and a space.
            EXPECT_EQ(lines[0].rfind(clientOf(*kind) + ": ", 0), 0u) << lines[0];
        }
}

TEST(CommandLine, HelpVersionAndListNeedNoServer)
{
    for (const PluginKind* kind : kKinds)
    {
        SCOPED_TRACE(kind->name);
        const std::string program = clientOf(*kind);
        const Ended help = runToTheEnd(*kind, {"--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.output.rfind("Usage: " + program + " [OPTIONS]\n", 0), 0u);
        for (const char* option : {"--program P", "--connect", "--in PORT[,PORT]", "--out PORT[,PORT]", "--list"})
            EXPECT_TRUE(contains(help.output, option)) << option;
        EXPECT_TRUE(contains(help.output, std::string("karvo/") + kind->name + ".state"));
        EXPECT_TRUE(contains(help.output, "Exit status:"));

        const Ended version = runToTheEnd(*kind, {"-V"});
        EXPECT_EQ(version.status, 0);
        // KARVO_VERSION has to be a string literal, as it is joined to its neighbours at compile
        // time. The comparison is with the whole output, so an additional line would fail it.
        EXPECT_EQ(version.output, program + " " KARVO_VERSION "\n");

        const Ended list = runToTheEnd(*kind, {"--list"});
        EXPECT_EQ(list.status, 0);
        const std::vector<std::string> lines = linesOf(list.output);
        // One heading line and then one line for each program, which is why program p is found at
        // lines[1 + p]. The count is asserted first to keep that index within the vector.
        ASSERT_EQ(lines.size(), 1u + kNumPrograms) << list.output;
        for (int p = 0; p < kNumPrograms; ++p)
            EXPECT_EQ(lines[1 + p],
                      "  " + std::to_string(p) + "  " + programLabel(p, kind->description.factoryPrograms[p].name));
        // The three texts joined are empty only if each of them is, so one check covers all three
        // runs.
        EXPECT_EQ(help.errors + version.errors + list.errors, "");
    }
}

TEST(NoServer, OneLineSaysHowToStartOneAndTheStatusIsOne)
{
    for (const PluginKind* kind : kKinds)
    {
        SCOPED_TRACE(kind->name);
        // The process ID in the name keeps it from matching a server that is already running, and
        // JACK_NO_START_SERVER keeps the JACK library from starting one under that name. Both are
        // needed for the program to find no server at all.
        const Ended ended =
            runToTheEnd(*kind, {"--connect"},
                        {"JACK_DEFAULT_SERVER=karvo-test-none-" + std::to_string(getpid()), "JACK_NO_START_SERVER=1"});
        EXPECT_EQ(ended.status, 1);
        const std::vector<std::string> lines = linesOf(ended.errors);
        ASSERT_EQ(lines.size(), 1u) << ended.errors;
        EXPECT_TRUE(contains(lines[0], "no JACK server")) << lines[0];
        EXPECT_TRUE(contains(lines[0], "jackd -d alsa")) << lines[0];
        EXPECT_TRUE(contains(lines[0], "pw-jack " + clientOf(*kind))) << lines[0];
    }
}

// A program of kind with its client up, so it has blocked the signals that end it.
struct Running
{
    // The order is deliberate in both directions: the observer needs the server in order to open,
    // and on destruction the program goes before its folder, the observer and the server.
    JackServer server;
    Recorder observer;
    ScratchFolder folder;
    std::unique_ptr<ProgramRun> program;

    void start(const PluginKind& kind, const std::vector<std::string>& arguments)
    {
        program = std::make_unique<ProgramRun>(kind, arguments, folder.path());
        const std::string port = clientOf(kind) + ":out_R";
        // The observer's client is used to look for the program's port. A SIGTERM sent before the
        // program has blocked it would kill the process outright, and waitForExit would then
        // answer -1 instead of 0.
        EXPECT_TRUE(waitFor([&] { return jack_port_by_name(observer.jack(), port.c_str()) != nullptr; }))
            << program->errors();
    }
    // Tests look at the settings file only after this returns, as the program may still be writing
    // it until it has ended. The result is -1 if it does not end in time.
    int stop()
    {
        program->signal(SIGTERM);
        return program->waitForExit();
    }
    // The lines about its settings.
    std::vector<std::string> settingsLines() const
    {
        // Picks the lines by that word, so other messages on standard error do not upset the
        // counts in the tests.
        std::vector<std::string> lines;
        for (const std::string& line : linesOf(program->errors()))
            if (contains(line, "settings"))
                lines.push_back(line);
        return lines;
    }
};

// The state a program should keep when it was started on this factory program and nothing was
// changed: the tests write it as a settings file and also compare kept files with it.
hosting::EffectState factoryState(const PluginKind& kind, int program)
{
    hosting::EffectState state;
    state.program = program;
    // The name goes through "%s", so a percent sign in it would be copied and not taken as a
    // format. A name too long for the field is cut and still terminated.
    std::snprintf(state.programName, sizeof state.programName, "%s", kind.description.factoryPrograms[program].name);
    for (int i = 0; i < kind.numParams; ++i)
        state.values[i] = kind.description.factoryPrograms[program].value(i);
    return state;
}

::testing::AssertionResult keeps(const PluginKind& kind, const std::string& path, const hosting::EffectState& expected)
{
    // Reads the file back with the library's own loader, so a file that is missing or damaged
    // fails here with the loader's explanation.
    hosting::EffectState kept;
    std::string problem;
    if (!standalone::loadSettings(path, kind.description, kept, problem))
        return ::testing::AssertionFailure() << path << ": " << problem;
    // One side is made a std::string because comparing two char arrays would compare their
    // addresses, not their text.
    if (kept.program != expected.program || std::string(kept.programName) != expected.programName)
        return ::testing::AssertionFailure() << "program " << kept.program << " \"" << kept.programName << "\"";
    // The values are compared exactly, without a tolerance: saving and loading must not change a
    // single bit that matters to the comparison.
    for (int i = 0; i < kind.numParams; ++i)
        if (kept.values[i] != expected.values[i])
            return ::testing::AssertionFailure()
                   << "parameter " << i << " is " << kept.values[i] << ", not " << expected.values[i];
    return ::testing::AssertionSuccess();
}

// The buffer has room for the largest state, and only the bytes actually written are returned. The
// size is passed along because the bytes may include zeros, at which a plain C string would end.
std::string bytesOf(const PluginKind& kind, const hosting::EffectState& state)
{
    std::uint8_t bytes[hosting::EffectState::kLargestSize];
    const std::size_t size = state.write(kind.description, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // A fresh scratch folder lacks the subfolder the settings live in, and an ofstream does not
    // create folders. A folder that already exists is no error here.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the program that reads it is started.
    std::ofstream(path, std::ios::binary) << bytes;
}

// One way the settings file can be unusable. An empty function in before means that no file is
// written at all.
struct SettingsCase
{
    const char* name;
    // What the settings file holds before the start (null: nothing), for the other effect's sake
    // given the effect's own description and the other's.
    std::function<std::string(const PluginKind& own, const PluginKind& other)> before;
    const char* warning; // part of the one line about the settings, or null for none
};

// The cut file begins correctly and stops after 20 bytes, while the other effect's is complete and
// only belongs to a different description. Both hold program 3, so a program that accepted them
// would not end up keeping program 0 as the test expects.
const SettingsCase kSettingsProblems[] = {
    {"missing", nullptr, "none kept yet"},
    {"damaged", [](const PluginKind&, const PluginKind&) { return std::string(60, '\x7f'); }, "damaged"},
    {"cut short",
     [](const PluginKind& own, const PluginKind&) { return bytesOf(own, factoryState(own, 3)).substr(0, 20); },
     "damaged"},
    {"the other effect's",
     [](const PluginKind&, const PluginKind& other) { return bytesOf(other, factoryState(other, 3)); }, "damaged"},
};

TEST(Settings, AMissingOrDamagedFileGivesOneWarningAndTheDefaultsThenKeepsTheSettings)
{
    for (const SettingsCase& settings : kSettingsProblems)
        for (const PluginKind* kind : kKinds)
        {
            SCOPED_TRACE(std::string(kind->name) + ": " + settings.name);
            Running running;
            ASSERT_TRUE(running.server.isRunning());
            const std::string path = running.folder.settingsOf(*kind);
            if (settings.before)
                writeFile(path, settings.before(*kind, *kKinds[kind == kKinds[0] ? 1 : 0]));
            running.start(*kind, {});
            // The program writes its settings by the time it ends, so everything checked below has
            // to come after this.
            EXPECT_EQ(running.stop(), 0);
            const std::vector<std::string> lines = running.settingsLines();
            // Exactly one line for the whole run: the warning at the start. A failure to keep the
            // settings at the end would add a second one.
            ASSERT_EQ(lines.size(), 1u) << running.program->errors();
            EXPECT_TRUE(contains(lines[0], path)) << lines[0];
            EXPECT_TRUE(contains(lines[0], settings.warning)) << lines[0];
            EXPECT_TRUE(contains(lines[0], "starting on the first program")) << lines[0];
            // What it kept is what it played: the first program.
            EXPECT_TRUE(keeps(*kind, path, factoryState(*kind, 0)));
            // Nothing beside the file: no temporary left over.
            std::vector<std::string> files;
            // Looks at the whole folder that holds the file, which is what would reveal a leftover
            // under another name.
            for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
                files.push_back(entry.path().filename());
            EXPECT_EQ(files, std::vector<std::string>{std::string(kind->name) + ".state"});
        }
}

TEST(Settings, AProgramOnTheCommandLineWinsOverTheKeptOnes)
{
    for (const PluginKind* kind : kKinds)
    {
        SCOPED_TRACE(kind->name);
        Running running;
        ASSERT_TRUE(running.server.isRunning());
        const std::string path = running.folder.settingsOf(*kind);
        // Program 3 is kept and 5 is asked for, neither of them the default 0, so the result tells
        // the three sources apart. Afterwards the file must hold 5 with its factory values, and a
        // sound file that was overruled causes no warning.
        writeFile(path, bytesOf(*kind, factoryState(*kind, 3)));
        running.start(*kind, {"-p", "5"});
        EXPECT_EQ(running.stop(), 0);
        EXPECT_TRUE(running.settingsLines().empty()) << running.program->errors();
        EXPECT_TRUE(keeps(*kind, path, factoryState(*kind, 5)));
    }
}

// A folder where the file should be can be neither read nor replaced: one warning for each, and
// the folder is left as it was.
TEST(Settings, AFolderInTheWayIsReportedAndLeftAlone)
{
    for (const PluginKind* kind : kKinds)
    {
        SCOPED_TRACE(kind->name);
        Running running;
        ASSERT_TRUE(running.server.isRunning());
        const std::string path = running.folder.settingsOf(*kind);
        // Creates a folder at the very path of the settings file, its parents included.
        std::filesystem::create_directories(path);
        running.start(*kind, {});
        EXPECT_EQ(running.stop(), 0);
        const std::vector<std::string> lines = running.settingsLines();
        // The first line comes from the attempt to read at the start, the second from the attempt
        // to save at the end, hence the fixed order. The program still has to exit with 0.
        ASSERT_EQ(lines.size(), 2u) << running.program->errors();
        EXPECT_TRUE(contains(lines[0], "cannot read it")) << lines[0];
        EXPECT_TRUE(contains(lines[1], "cannot keep the settings")) << lines[1];
        EXPECT_TRUE(std::filesystem::is_directory(path));
        EXPECT_TRUE(std::filesystem::is_empty(path));
        // Counts the entries beside the settings, the default-constructed iterator being the end.
        // The one allowed is the folder itself, so a temporary file left by the failed save would
        // make it 2.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

// One set of options and the connections it must lead to. A port that stays unconnected is left
// out of the map, as connectionsOf does, so an empty map means that nothing is connected.
struct ConnectionCase
{
    const char* name;
    std::vector<std::string> arguments;
    // Each of the program's ports with what it ends up connected to.
    std::map<std::string, std::vector<std::string>> connections;
};

// The named outputs are given crossed, right before left, so a program that sorted them or matched
// them by name would be noticed. The last case names a port that does not exist: the program has
// to report it, connect nothing and keep running.
const ConnectionCase kConnections[] = {
    {"nothing without options", {}, {}},
    {"the first physical ports",
     {"--connect"},
     {{"in_L", {"system:capture_1"}},
      {"in_R", {"system:capture_2"}},
      {"out_L", {"system:playback_1"}},
      {"out_R", {"system:playback_2"}}}},
    {"a mono source to both inputs",
     {"--in", "player:out_L"},
     {{"in_L", {"player:out_L"}}, {"in_R", {"player:out_L"}}}},
    {"named outputs beside physical inputs",
     {"--connect", "--out", "recorder:in_R,recorder:in_L"},
     {{"in_L", {"system:capture_1"}},
      {"in_R", {"system:capture_2"}},
      {"out_L", {"recorder:in_R"}},
      {"out_R", {"recorder:in_L"}}}},
    {"one output port for both",
     {"--out", "recorder:in_R"},
     {{"out_L", {"recorder:in_R"}}, {"out_R", {"recorder:in_R"}}}},
    {"a port that is not there", {"--in", "nowhere:out"}, {}},
};

// Asks the server and not the program, through any open client. Each program port that has
// connections becomes a key with the full names of its partners; the order of these is JACK's,
// which does not matter while each case expects at most one per port.
std::map<std::string, std::vector<std::string>> connectionsOf(jack_client_t* client, const std::string& program)
{
    std::map<std::string, std::vector<std::string>> found;
    for (const char* port : {"in_L", "in_R", "out_L", "out_R"})
    {
        jack_port_t* own = jack_port_by_name(client, (program + ":" + port).c_str());
        // The program may not have registered the port yet, as the test polls this during its
        // start.
        if (!own)
            continue;
        // JACK returns null for a port without connections. Otherwise the array ends with a null
        // pointer and belongs to the caller, who has to release it with jack_free.
        if (const char** others = jack_port_get_all_connections(client, own))
        {
            for (const char** other = others; *other; ++other)
                found[port].push_back(*other);
            jack_free(others);
        }
    }
    return found;
}

TEST(Connections, TheOptionsConnectWhatTheyName)
{
    for (const ConnectionCase& connection : kConnections)
    {
        SCOPED_TRACE(connection.name);
        // Each case gets a server of its own, so no connection or client of the previous case can
        // be mistaken for one of this case.
        JackServer server;
        ASSERT_TRUE(server.isRunning());
        Player player;
        Recorder recorder;
        ScratchFolder folder;
        const PluginKind& kind = testing_support::kChorus;
        ProgramRun program(kind, connection.arguments, folder.path());
        const std::string client = clientOf(kind);
        const std::string lastPort = client + ":out_R";
        // Must come before the wait for the connections: a port that does not exist yet looks the
        // same as an unconnected one, so the cases that expect no connections would be satisfied
        // before the program was up.
        EXPECT_TRUE(waitFor([&] { return jack_port_by_name(recorder.jack(), lastPort.c_str()) != nullptr; }));
        EXPECT_TRUE(waitFor([&] { return connectionsOf(recorder.jack(), client) == connection.connections; }));
        // Nothing more follows.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(connectionsOf(recorder.jack(), client), connection.connections);
        program.signal(SIGTERM);
        EXPECT_EQ(program.waitForExit(), 0);
        // The message must appear exactly when options were given and yet nothing is expected to
        // be connected, which holds only for the last case; the first has no options. A new case
        // with options but no connections would be held to the same message.
        EXPECT_EQ(contains(program.errors(), "no port nowhere:out"),
                  connection.connections.empty() && !connection.arguments.empty());
    }
}
} // namespace
