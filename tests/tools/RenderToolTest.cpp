// The renderer as a user runs it: a separate program with files in and out. Its output must be
// what the host library renders for the same settings; every refusal must leave the files as
// they were.
#include "PluginFixture.h"

#include <fcntl.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

// Starts the renderer as a child process and judges it by its exit code, its captured stdout and
// stderr, and the files it leaves behind. Three table-driven suites share one fixture that gives a
// test its own temporary folder. The render suite writes a generated signal, runs the tool on it,
// then passes the same input through the host library in this process and compares the samples.
// The printing suite searches stdout for expected text. The refusal suite fills the folder with
// unsuitable files and compares snapshots of it taken before and after the run.
extern char** environ;

using namespace testing_support;
namespace fs = std::filesystem;

namespace
{
struct Audio
{
    SF_INFO info{};
    std::vector<float> samples; // interleaved
};

// The assertion inside leaves only this helper when the file cannot be created; the calling test
// goes on and fails at a later check.
void writeAudio(const fs::path& path, int format, int rate, int channels, const std::vector<float>& samples)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    // libsndfile counts frames here, not single values, hence the division: 6002 stereo samples
    // are 3001 frames.
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
    sf_close(file);
}

// A file that cannot be opened gives an Audio without samples, so callers check channels and frame
// count before they index into it.
Audio readAudio(const fs::path& path)
{
    Audio audio;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &audio.info);
    if (!file)
        return audio;
    // The buffer must be sized before the read, because libsndfile writes straight into it: frames
    // times channels values, interleaved.
    audio.samples.resize(static_cast<std::size_t>(audio.info.frames * audio.info.channels));
    sf_readf_float(file, audio.samples.data(), audio.info.frames);
    sf_close(file);
    return audio;
}

// Two tones and noise, different per channel, within +-0.7; not a whole number of host blocks.
std::vector<float> testSignal(int channels, int frames = 3001)
{
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    // The fixed seed makes the noise the same in each run, so a failing sample can be reproduced.
    std::uint32_t noise = 12345;
    for (int j = 0; j < frames; ++j)
        for (int c = 0; c < channels; ++c)
        {
            // Relies on unsigned 32-bit wrap-around. The upper 24 bits are used below: 0 to
            // 16777215, divided by 8388608 and less 1, gives -1 up to just under 1.
            noise = noise * 1664525u + 1013904223u;
            // Time is counted at 44100 Hz whatever rate the file declares, so at 96000 Hz the
            // tones simply sound higher; the sample values stay the same.
            const double t = j / 44100.0;
            samples[static_cast<std::size_t>(j * channels + c)] = static_cast<float>(
                0.4 * std::sin(2 * M_PI * (110.0 + 55.0 * c) * t) + 0.2 * std::sin(2 * M_PI * 2500.0 * t) +
                0.1 * (static_cast<double>(noise >> 8) / 8388608.0 - 1.0));
        }
    return samples;
}

// Reads bytes unchanged, so it serves audio files as well as text. A file that cannot be opened
// reads as empty; snapshot still tells it from a missing one, because the path is its key.
std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ToolRun
{
    // The tool's own exit status, 128 plus the signal number if a signal ended it (signal 11 gives
    // 139), or -1 if it never started. The tables expect only 0, 1 or 2, so a crash cannot pass
    // for a refusal.
    int exitCode;
    std::string out, err;
};

// Runs the renderer with stdout and stderr captured into files of captures (not a terminal).
ToolRun runTool(const std::vector<std::string>& args, const fs::path& captures)
{
    const fs::path outPath = captures / "stdout", errPath = captures / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are opened in the child only; the test's own output stays where it was.
    // Truncating makes a second run in the same folder start with empty captures.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Owns the argument text that argv points into. It must be complete before the pointers are
    // taken, since growing the vector could move the strings.
    std::vector<std::string> all{RENDER_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    // The argument array of a new process must end with a null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Reports failure through its return value, not errno. RENDER_TOOL is used as a path, without
    // a search through PATH, and the child inherits this process's environment.
    const int spawned = posix_spawn(&pid, RENDER_TOOL, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {-1, "", "spawn failed"};
    int status = 0;
    // The captures are read only after the child has ended; read earlier, they could be
    // incomplete.
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), readText(outPath), readText(errPath)};
}

// Every file under a folder with its contents: what a failed run must leave unchanged.
std::map<std::string, std::string> snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[entry.path().string()] = entry.is_regular_file()
                                           ? readText(entry.path())
                                           : "<" + std::to_string(static_cast<int>(entry.status().type())) + ">";
    return files;
}

// What the tool must do as a host: the same calls through the host library.
struct HostSettings
{
    // Host index counted from 0; -1 selects no program and leaves the plug-in as it opened.
    int program = -1;
    // Index and value pairs, applied in this order, so a later value for the same index wins:
    // 1=0.25 followed by 1=0.3 ends at 0.3.
    std::vector<std::pair<int, float>> parameters;
    // Cases that pass no block size to the tool are compared with a render in blocks of 512
    // frames.
    int hostBlock = 512;
};

// The order of calls matters: rate and block size are set before resume, and the program before
// the parameters, so that choosing it cannot override them. The case that passes "-s 0=0.1" ahead
// of "-p 3" holds the tool to the same order.
host::StereoBuffer referenceRender(const PluginKind& kind, const HostSettings& settings, float rate,
                                   const host::StereoBuffer& input)
{
    // Declared before the plug-in, which is built with it, so that it is destroyed after it.
    host::Host host;
    host::Plugin plugin(library(kind), host);
    plugin.dispatch(effOpen);
    host.sampleRate = rate;
    host.blockSize = settings.hostBlock;
    plugin.setSampleRate(rate);
    plugin.setBlockSize(settings.hostBlock);
    if (settings.program >= 0)
        plugin.setProgram(settings.program);
    for (const auto& [index, value] : settings.parameters)
        plugin.setParameter(index, value);
    plugin.resume();
    host::StereoBuffer output(input.frames());
    host::render(plugin, input, output, settings.hostBlock);
    return output;
}

// Looks at the container bits only: FLAC with 16-bit samples gives "flac" just as 24-bit would.
// Containers without a case of their own fall back to "wav".
const char* extensionOf(int format)
{
    switch (format & SF_FORMAT_TYPEMASK)
    {
    case SF_FORMAT_FLAC:
        return "flac";
    case SF_FORMAT_AIFF:
        return "aiff";
    case SF_FORMAT_OGG:
        return "ogg";
    default:
        return "wav";
    }
}

// googletest builds a new fixture object for each test, so no test sees another's files, and the
// destructor removes the folder even after a failed assertion.
class RenderTool : public ::testing::Test
{
protected:
    RenderTool()
    {
        std::string pattern = (fs::temp_directory_path() / "render-tool-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, which is why the pattern is a modifiable
        // string, and creates the folder under the resulting unique name.
        base = mkdtemp(pattern.data());
        work = base / "work";
        fs::create_directories(work);
    }
    ~RenderTool() override { fs::remove_all(base); }

    // The captures go into base, beside work and not inside it. Otherwise they would upset both
    // the count of files in work and the snapshots of it.
    ToolRun run(const std::vector<std::string>& args) { return runTool(args, base); }

    fs::path base, work;
};

// ---- main paths ------------------------------------------------------------------------------

struct RenderCase
{
    // Becomes part of the test's name, so it must be unique within the table and made of letters
    // and digits.
    const char* name;
    const PluginKind* kind;
    int inputFormat, channels, rate;
    const char* output; // its extension picks the format
    std::vector<std::string> options;
    // The options "--bypass -p 4" go with {4, {{3, 0.0f}}}: program index 4, then the distortion's
    // on/off parameter, number 3, set to 0.
    HostSettings host;
    int outputFormat;
    // Measured on samples scaled to -1 to 1. 1.01 / 32768 allows one 16-bit step and 1.01 /
    // 8388608 one 24-bit step, each with a small margin for rounding.
    double tolerance; // 0: sample for sample; < 0: lossy, only shape and format
    // Looked for in stdout with a line end after it. An entry may span lines: "Depth = 0.3
    // (30)\nSpeed = 0.5 (50)" also fixes their order and that the repeated setting of Depth is
    // shown once, with its last value.
    std::vector<std::string> echoed;
};

// Stores the samples as they are, without quantisation, which is what lets cases with this output
// demand exact equality.
constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

// clang-format off
const RenderCase kRenderCases[] = {
    {"FloatWavStaysFloatWav", &kDistortion, kFloatWav, 2, 44100, "out.wav", {}, {},
     kFloatWav, 0.0, {}},
    {"FlacRoundTripKeeps16Bit", &kChorus, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 48000, "out.flac", {"-p", "5"},
     {5, {}}, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1.01 / 32768, {"Program 06: bass: lush slap (host index 5)"}},
    {"MonoFeedsBothInputs", &kChorus, kFloatWav, 1, 44100, "out.wav",
     {"--program", "guitar: wide chords"}, {4, {}}, kFloatWav, 0.0,
     {"Program 05: guitar: wide chords (host index 4)"}},
    {"ProgramByLooseName", &kDistortion, kFloatWav, 2, 44100, "out.wav",
     {"-pGUIT ROCK-OVERDRIVE"}, {2, {}}, kFloatWav, 0.0, {"Program 03: guit: rock overdrive (host index 2)"}},
    {"ProgramByDemoFileName", &kDistortion, kFloatWav, 2, 44100, "out.wav",
     {"--program=04-guit-british-hi-gain"}, {3, {}}, kFloatWav, 0.0,
     {"Program 04: guit: british hi-gain (host index 3)"}},
    {"ProgramByEditorLabel", &kChorus, kFloatWav, 2, 44100, "out.wav",
     {"-p", "10: syn: underwater pad"}, {9, {}}, kFloatWav, 0.0,
     {"Program 10: syn: underwater pad (host index 9)"}},
    {"ParameterByNameIsEchoed", &kDistortion, kFloatWav, 2, 44100, "out.wav",
     {"-s", "Drive=0.75"}, {-1, {{2, 0.75f}}}, kFloatWav, 0.0, {"Drive = 0.75 (75)"}},
    // The display truncates the float's percentage: 0.7f is 69.99999... percent.
    {"EchoShowsThePluginsDisplay", &kDistortion, kFloatWav, 2, 44100, "out.wav",
     {"-s", "Drive=0.7"}, {-1, {{2, 0.7f}}}, kFloatWav, 0.0, {"Drive = 0.7 (69)"}},
    {"ParametersByIndexAndNameInOrder", &kChorus, kFloatWav, 2, 44100, "out.wav",
     {"--set", "1=0.25", "--set=speed=0.5", "-s", "1=0.3"}, {-1, {{1, 0.25f}, {0, 0.5f}, {1, 0.3f}}},
     kFloatWav, 0.0, {"Depth = 0.3 (30)\nSpeed = 0.5 (50)"}},
    {"ParameterAfterProgram", &kDistortion, kFloatWav, 2, 44100, "out.wav",
     {"-s", "0=0.1", "-p", "3"}, {3, {{0, 0.1f}}}, kFloatWav, 0.0,
     {"Program 04: guit: british hi-gain (host index 3)", "Freq Low = 0.1 (10)"}},
    {"SmallHostBlocks", &kChorus, kFloatWav, 2, 44100, "out.wav", {"-b", "64", "-p", "9"},
     {9, {}, 64}, kFloatWav, 0.0, {}},
    {"OddHostBlocks", &kDistortion, kFloatWav, 2, 96000, "out.wav",
     {"--block-size", "1000", "-p", "7"}, {7, {}, 1000}, kFloatWav, 0.0, {}},
    {"BypassSwitchesOff", &kDistortion, kFloatWav, 2, 44100, "out.wav",
     {"--bypass", "-p", "4"}, {4, {{3, 0.0f}}}, kFloatWav, 0.0, {"On/Off = 0 (off)"}},
    {"BypassChorus", &kChorus, kFloatWav, 1, 44100, "out.wav", {"--bypass"},
     {-1, {{4, 0.0f}}}, kFloatWav, 0.0, {"On/Off = 0 (off)"}},
    {"FloatToFlacIs24Bit", &kDistortion, kFloatWav, 2, 44100, "out.flac", {}, {},
     SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1.01 / 8388608, {}},
    {"FlacToAiffKeeps16Bit", &kChorus, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100, "out.AIFF", {}, {},
     SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1.01 / 32768, {}},
    {"Pcm24WavKeeps24Bit", &kChorus, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 88200, "out.wav", {}, {},
     SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1.01 / 8388608, {}},
    {"OggVorbis", &kDistortion, kFloatWav, 2, 44100, "out.ogg", {}, {},
     SF_FORMAT_OGG | SF_FORMAT_VORBIS, -1.0, {}},
};
// clang-format on

void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }

class RenderCases : public RenderTool, public ::testing::WithParamInterface<RenderCase>
{
};

TEST_P(RenderCases, OutputIsWhatTheHostLibraryRenders)
{
    const RenderCase& c = GetParam();
    const fs::path input = work / (std::string("in.") + extensionOf(c.inputFormat));
    writeAudio(input, c.inputFormat, c.rate, c.channels, testSignal(c.channels));
    // Kept so that the check after the run can show that the tool left its input byte for byte the
    // same.
    const std::string inputBytes = readText(input);

    std::vector<std::string> args = c.options;
    args.insert(args.end(), {c.kind->path, input.string(), (work / c.output).string()});
    const ToolRun result = run(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "") << "nothing on stderr when it is no terminal";
    for (const std::string& line : c.echoed)
        EXPECT_NE(result.out.find(line + "\n"), std::string::npos) << "missing \"" << line << "\" in:\n" << result.out;
    EXPECT_EQ(readText(input), inputBytes);
    // Exactly two entries may exist, the input and the output; anything more was left by the tool.
    EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 2) << "no temporary file left";

    // The reference hears the input as the tool read it (after the file's own quantisation).
    const Audio in = readAudio(input);
    host::StereoBuffer dry(static_cast<std::size_t>(in.info.frames));
    // Builds the stereo input. With one channel, min(ch, 0) is 0 for both sides, so left and right
    // get the same sample; with two, each side gets its own.
    for (std::size_t j = 0; j < dry.frames(); ++j)
        for (int ch = 0; ch < 2; ++ch)
            dry.channel[ch][j] = in.samples[j * c.channels + std::min(ch, c.channels - 1)];
    const host::StereoBuffer expected = referenceRender(*c.kind, c.host, static_cast<float>(c.rate), dry);

    const Audio out = readAudio(work / c.output);
    EXPECT_EQ(out.info.format, c.outputFormat);
    EXPECT_EQ(out.info.samplerate, c.rate);
    // This and the next check stop the test on failure, because the loop below indexes the output
    // as two interleaved channels of dry.frames() frames.
    ASSERT_EQ(out.info.channels, 2);
    ASSERT_EQ(static_cast<std::size_t>(out.info.frames), dry.frames());
    // Lossy coding changes the sample values, so such a case ends here, with format, rate,
    // channels and length already checked.
    if (c.tolerance < 0.0)
        return;
    int mismatches = 0;
    for (std::size_t j = 0; j < dry.frames(); ++j)
        for (int ch = 0; ch < 2; ++ch)
        {
            const float got = out.samples[2 * j + ch], want = expected.channel[ch][j];
            // Not-a-number fails both comparisons, so a broken output sample counts as a mismatch
            // at any tolerance.
            const bool same = c.tolerance == 0.0 ? got == want : std::fabs(got - want) <= c.tolerance;
            // The counter goes up for each mismatch, but only the first five are printed; the
            // check after the loop still fails on the total.
            if (!same && mismatches++ < 5)
                ADD_FAILURE() << "frame " << j << " channel " << ch << ": " << got << " instead of " << want;
        }
    EXPECT_EQ(mismatches, 0);
}

// The generator names tests after the table's rows instead of numbering them, so adding a row does
// not rename the others.
INSTANTIATE_TEST_SUITE_P(Renderer, RenderCases, ::testing::ValuesIn(kRenderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- commands that only print ----------------------------------------------------------------

struct InfoCase
{
    const char* name;
    std::vector<std::string> args;
    // Each text must occur somewhere in stdout; the order among them is not checked. Leading
    // spaces and line ends inside a text count, and so pin down the layout of a listing.
    std::vector<std::string> printed;
};

// clang-format off
const InfoCase kInfoCases[] = {
    {"Help", {"--help"}, {"Usage: karvo-render", "--block-size", "Exit status", "  2  processing"}},
    {"HelpShort", {"-h"}, {"Usage: karvo-render"}},
    {"Version", {"--version"}, {"karvo-render " KARVO_VERSION "\n"}},
    {"ListShowsIndexLabelAndFileName", {"--list", kChorus.path},
     {"  0  01: guitar: light funk  (01-guitar-light-funk)\n", "  9  10: syn: underwater pad  (10-syn-underwater-pad)\n",
      "as \"01: guitar: light funk\" sets them", "  3  Mode = "}},
    {"ListShowsProgramValues", {"-l", "-p", "3", kDistortion.path},
     {"as \"04: guit: british hi-gain\" sets them", "  2  Drive = 0.896 (89)", "  3  On/Off = 1 (on)"}},
    {"ListFindsPluginByName", {"--list", "distortion"}, {"  6  07: bass: basic overdive"}},
};
// clang-format on

void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.name; }

class InfoCases : public RenderTool, public ::testing::WithParamInterface<InfoCase>
{
};

TEST_P(InfoCases, PrintOnStdoutAndSucceed)
{
    const ToolRun result = run(GetParam().args);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    for (const std::string& text : GetParam().printed)
        EXPECT_NE(result.out.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << result.out;
}

INSTANTIATE_TEST_SUITE_P(Renderer, InfoCases, ::testing::ValuesIn(kInfoCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- refusals --------------------------------------------------------------------------------

struct BadCase
{
    const char* name;
    // The placeholders {distortion} and {chorus} stand for the paths of the two plug-ins.
    std::vector<std::string> args; // {dir} is the work folder, {in} a good stereo input there
    // 1 where the request itself is refused, 2 where writing the result fails, as with an output
    // folder that does not exist.
    int exitCode;
    // Only a part of the message, so the wording around it may change without breaking the case.
    const char* message;
};

// clang-format off
const BadCase kBadCases[] = {
    {"MissingInput", {"{distortion}", "{dir}/missing.wav", "{dir}/out.wav"}, 1, "cannot open input"},
    {"InputIsFolder", {"{distortion}", "{dir}/sub", "{dir}/out.wav"}, 1, "Is a directory"},
    {"InputIsNoAudio", {"{distortion}", "{dir}/text.wav", "{dir}/out.wav"}, 1, "not an audio file"},
    {"ThreeChannels", {"{distortion}", "{dir}/three.wav", "{dir}/out.wav"}, 1, "has 3 channels"},
    {"RateThePluginsDoNotRun", {"{distortion}", "{dir}/slow.wav", "{dir}/out.wav"}, 1, "is at 8000 Hz"},
    {"UnknownOutputFormat", {"{distortion}", "{in}", "{dir}/out.xyz"}, 1, "cannot tell the output format"},
    {"OpusAtARateItCannotHold", {"{distortion}", "{in}", "{dir}/out.opus"}, 1, "Opus holds only"},
    {"OutputIsInput", {"{distortion}", "{in}", "{in}"}, 1, "is the input file"},
    {"OutputIsInputSpelledOtherwise", {"{distortion}", "{in}", "{dir}/sub/../in.wav"}, 1, "is the input file"},
    {"OutputIsHardLinkToInput", {"{distortion}", "{in}", "{dir}/link.wav"}, 1, "is the input file"},
    {"OutputIsSymbolicLinkToInput", {"{distortion}", "{in}", "{dir}/symlink.wav"}, 1, "is the input file"},
    {"OutputIsFolder", {"{distortion}", "{in}", "{dir}/sub"}, 1, "is a folder"},
    {"OutputFolderMissing", {"{distortion}", "{in}", "{dir}/none/out.wav"}, 2, "cannot write"},
    {"PluginMissing", {"{dir}/none.so", "{in}", "{dir}/out.wav"}, 1, "no such file"},
    {"PluginNameUnknown", {"flanger-that-is-not-there", "{in}", "{dir}/out.wav"}, 1, "no plug-in named"},
    {"PluginNotLoadable", {"{dir}/text.so", "{in}", "{dir}/out.wav"}, 1, "cannot load plug-in"},
    {"PluginWithoutEntry", {NO_ENTRY_PLUGIN, "{in}", "{dir}/out.wav"}, 1, "no VSTPluginMain or main entry"},
    {"PluginEntryReturnsNull", {NULL_ENTRY_PLUGIN, "{in}", "{dir}/out.wav"}, 1, "its entry made no effect"},
    {"PluginOfAnotherVendor", {FOREIGN_VENDOR_PLUGIN, "{in}", "{dir}/out.wav"}, 1, "vendor \"OTHER\""},
    {"UnknownProgram", {"-p", "jazz", "{distortion}", "{in}", "{dir}/out.wav"}, 1, "unknown program \"jazz\""},
    {"ProgramNumberTooHigh", {"-p", "10", "{chorus}", "{in}", "{dir}/out.wav"}, 1, "no program 10"},
    {"UnknownParameter", {"-s", "Gain=0.5", "{distortion}", "{in}", "{dir}/out.wav"}, 1, "unknown parameter \"Gain\""},
    {"PseudoParameterIndex", {"-s", "7=1", "{distortion}", "{in}", "{dir}/out.wav"}, 1, "no parameter 7"},
    {"ValueAboveOne", {"-s", "Drive=1.5", "{distortion}", "{in}", "{dir}/out.wav"}, 1, "from 0 to 1"},
    {"ValueBelowZero", {"-s", "Drive=-0.1", "{distortion}", "{in}", "{dir}/out.wav"}, 1, "from 0 to 1"},
    {"ValueNotANumber", {"-s", "Mix=loud", "{chorus}", "{in}", "{dir}/out.wav"}, 1, "from 0 to 1"},
    {"SettingWithoutValue", {"-s", "Drive", "{distortion}", "{in}", "{dir}/out.wav"}, 1, "NAME=VALUE"},
    {"BlockSizeZero", {"-b", "0", "{distortion}", "{in}", "{dir}/out.wav"}, 1, "block size"},
    {"BlockSizeNotANumber", {"--block-size=big", "{distortion}", "{in}", "{dir}/out.wav"}, 1, "block size"},
    {"UnknownOption", {"--louder", "{distortion}", "{in}", "{dir}/out.wav"}, 1, "unknown option --louder"},
    {"OptionWithoutValue", {"{distortion}", "{in}", "{dir}/out.wav", "-p"}, 1, "needs a value"},
    {"MissingOutput", {"{distortion}", "{in}"}, 1, "expected PLUGIN INPUT OUTPUT"},
};
// clang-format on

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadCases : public RenderTool, public ::testing::WithParamInterface<BadCase>
{
protected:
    // Writes the same files for each case, whether it uses them or not. The links come last
    // because the hard link needs an existing in.wav.
    void SetUp() override
    {
        writeAudio(work / "in.wav", kFloatWav, 44100, 2, testSignal(2));
        // Good in rate and format, so the number of channels is the only ground for refusal. In
        // slow.wav it is the rate alone, since mono input is accepted.
        writeAudio(work / "three.wav", kFloatWav, 44100, 3, testSignal(3));
        writeAudio(work / "slow.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, testSignal(1));
        // The temporary stream is destroyed at the end of the statement, which writes the text out
        // and closes the file before the tool runs.
        std::ofstream(work / "text.wav") << "not audio\n";
        std::ofstream(work / "text.so") << "not a library\n";
        // Serves as a folder given for input or output, and must exist for the path
        // "sub/../in.wav" to lead back to the input.
        fs::create_directory(work / "sub");
        // A second name for the same file, which comparing paths cannot reveal; the tool has to
        // compare the files themselves.
        fs::create_hard_link(work / "in.wav", work / "link.wav");
        fs::create_symlink(work / "in.wav", work / "symlink.wav");
    }
};

TEST_P(BadCases, FailWithMessageAndLeaveFilesAsTheyWere)
{
    std::vector<std::string> args;
    // Taken by value, because the placeholders are replaced in the copy while the shared table
    // stays as it is.
    for (std::string arg : GetParam().args)
    {
        const std::pair<const char*, std::string> placeholders[] = {{"{dir}", work.string()},
                                                                    {"{in}", (work / "in.wav").string()},
                                                                    {"{distortion}", kDistortion.path},
                                                                    {"{chorus}", kChorus.path}};
        // Replaces the first occurrence of a key in an argument: "{dir}/out.wav" becomes the work
        // folder followed by "/out.wav". A row that repeats a key within one argument would keep
        // the second.
        for (const auto& [key, value] : placeholders)
            if (const std::size_t at = arg.find(key); at != std::string::npos)
                arg.replace(at, std::string(key).size(), value);
        args.push_back(arg);
    }
    // Taken after SetUp and directly before the run, so that any difference comes from the tool.
    const auto before = snapshot(work);
    const ToolRun result = run(args);
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    // With start position 0, rfind can match only at the very beginning, so this tests that the
    // message starts with the program's name.
    EXPECT_EQ(result.err.rfind("karvo-render: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both maps, whole audio files
    // included, on failure.
    EXPECT_TRUE(snapshot(work) == before) << "files changed or left behind";
}

INSTANTIATE_TEST_SUITE_P(Renderer, BadCases, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
