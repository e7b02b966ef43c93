// The parameter dump as a host (or a test tool) triggers it through its pseudo-parameter.
#include "PluginFixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#if defined(_WIN32)
#include <windows.h>

#include <atomic>
#include <thread>
#else
#include <unistd.h>
#endif

using namespace testing_support;
namespace fs = std::filesystem;

namespace
{
// The file a dump of the factory programs writes: a preset table's source text, the initialiser
// of progParams with every value to three decimals, then one strcpy line per program name.
std::string factoryDump(const EffectDescription& plugin)
{
    const int n = plugin.numParams;
    std::string text = "float progParams[" + std::to_string(kNumPrograms) + "][" + std::to_string(n) + "] = {\t";
    for (int p = 0; p < kNumPrograms; ++p)
    {
        text += p == 0 ? "{" : "\t\t\t\t{";
        for (int i = 0; i < n; ++i)
        {
            char value[32];
            std::snprintf(value, sizeof(value), "%.3f",
                          static_cast<double>(static_cast<float>(plugin.factoryPrograms[p].values[i])));
            text += value;
            text += i < n - 1 ? ", " : "";
        }
        text += p < kNumPrograms - 1 ? "},\n" : "}";
    }
    text += "};\n\n";
    for (int p = 0; p < kNumPrograms; ++p)
        text += "strcpy(progName[" + std::to_string(p) + "], \"" + plugin.factoryPrograms[p].name + "\");\n";
    return text;
}

#if defined(_WIN32)
// The dump's fixed place; under Wine, the drive_c folder of the prefix.
const fs::path kWindowsDumpFolder = "c:\\";
// Text mode turns each line end into the platform's.
const char* const kLineEnd = "\r\n";
const char* const kDistortionNote = "caption \"\", text \"parameters dumped.\"";

// Catches the message box the dump shows on this thread: a watcher reads its caption and text
// and presses OK, as a user would.
class NoteCatcher
{
public:
    NoteCatcher() : watcher([this] { watch(); }) {}
    ~NoteCatcher() { finish(); }
    // What the user was shown; empty when no box appeared.
    std::string finish()
    {
        stop = true;
        if (watcher.joinable())
            watcher.join();
        return seen;
    }

private:
    static BOOL CALLBACK findBox(HWND window, LPARAM found)
    {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        char className[16] = {};
        GetClassNameA(window, className, sizeof(className));
        if (process != GetCurrentProcessId() || std::strcmp(className, "#32770") != 0)
            return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    static BOOL CALLBACK collectText(HWND child, LPARAM texts)
    {
        char className[16] = {}, text[256] = {};
        GetClassNameA(child, className, sizeof(className));
        GetWindowTextA(child, text, sizeof(text));
        if (_stricmp(className, "Static") == 0 && text[0] != 0)
            *reinterpret_cast<std::string*>(texts) += text;
        return TRUE;
    }
    void watch()
    {
        while (!stop)
        {
            HWND box = nullptr;
            EnumWindows(findBox, reinterpret_cast<LPARAM>(&box));
            if (box && IsWindowVisible(box))
            {
                char caption[256] = {};
                GetWindowTextA(box, caption, sizeof(caption));
                std::string text;
                EnumChildWindows(box, collectText, reinterpret_cast<LPARAM>(&text));
                seen = std::string("caption \"") + caption + "\", text \"" + text + "\"";
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                return;
            }
            Sleep(5);
        }
    }

    std::atomic<bool> stop{false};
    std::string seen;
    std::thread watcher;
};
#else
const char* const kLineEnd = "\n";
const char* const kDistortionNote = "parameters dumped.\n";

// The note goes to standard error here.
class NoteCatcher
{
public:
    NoteCatcher() { ::testing::internal::CaptureStderr(); }
    ~NoteCatcher() { finish(); }
    std::string finish()
    {
        if (!finished)
            seen = ::testing::internal::GetCapturedStderr();
        finished = true;
        return seen;
    }

private:
    bool finished = false;
    std::string seen;
};
#endif

std::string withLineEnds(std::string text)
{
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += std::strlen(kLineEnd))
        text.replace(at, 1, kLineEnd);
    return text;
}

// Gives each test a dump folder without earlier files: on Windows the fixed root of c:, elsewhere
// a fresh folder of its own that stands in for the home folder.
class Dump : public ::testing::TestWithParam<const PluginKind*>
{
protected:
    void SetUp() override
    {
#if defined(_WIN32)
        folder = kWindowsDumpFolder;
#else
        folder = fs::temp_directory_path() / ("dump-test-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        const char* previous = std::getenv("HOME");
        savedHome = previous ? previous : "";
        ::setenv("HOME", folder.c_str(), 1);
#endif
        fs::remove_all(dumpFile());
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dumpFile(), ignored);
#if !defined(_WIN32)
        ::setenv("HOME", savedHome.c_str(), 1);
        fs::remove_all(folder);
#endif
    }
    fs::path dumpFile() const { return folder / GetParam()->description.dumpFileName; }
    std::string dumpText() const
    {
        std::ifstream in(dumpFile(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path folder;
    std::string savedHome;
};
} // namespace

TEST_P(Dump, WritesEveryProgramAsSourceTextAndRestoresTheProgram)
{
    const PluginKind& kind = *GetParam();
    Instance fx(kind);
    fx->setProgram(4);
    fx->setParameter(kind.percentParameter, 0.123f);
    NoteCatcher note;
    fx->setParameter(kind.dump, 1.0f);

    EXPECT_EQ(note.finish(), &kind == &kDistortion ? kDistortionNote : "");
    EXPECT_EQ(dumpText(), withLineEnds(factoryDump(kind.description)));
    EXPECT_EQ(fx->program(), 4);
    Instance fresh(kind);
    fresh->setProgram(4);
    EXPECT_EQ(fx->getParameter(kind.percentParameter), fresh->getParameter(kind.percentParameter))
        << "edits are replaced by the factory values";
    EXPECT_EQ(fx->getParameter(kind.refresh), 1.0f);
}

TEST_P(Dump, WritesNamesUnescapedAndNothingForOtherValues)
{
    const PluginKind& kind = *GetParam();
    Instance fx(kind);
    for (float notOne : {0.999f, 2.0f, 0.0f})
    {
        fx->setParameter(kind.dump, notOne);
        EXPECT_FALSE(fs::exists(dumpFile())) << notOne;
    }
    fx->setProgram(1);
    char name[] = "say \"hi\" \\ bye";
    fx->dispatch(effSetProgramName, 0, 0, name);
    {
        NoteCatcher note;
        fx->setParameter(kind.dump, 1.0f);
    }
    EXPECT_NE(dumpText().find(withLineEnds("strcpy(progName[1], \"say \"hi\" \\ bye\");\n")), std::string::npos);
}

TEST_P(Dump, DoesNothingWhenTheFileCannotBeOpened)
{
    const PluginKind& kind = *GetParam();
    Instance fx(kind);
    fx->setProgram(6);
    fx->setParameter(kind.percentParameter, 0.42f);
    // A folder where the file should go: no file of that name can be opened for writing.
    fs::create_directory(dumpFile());
    NoteCatcher note;
    fx->setParameter(kind.dump, 1.0f);
    EXPECT_EQ(note.finish(), "");
    EXPECT_EQ(fx->program(), 6);
    EXPECT_EQ(fx->getParameter(kind.percentParameter), 0.42f);
}

INSTANTIATE_TEST_SUITE_P(BothPlugins, Dump, ::testing::Values(&kDistortion, &kChorus), kindName);
