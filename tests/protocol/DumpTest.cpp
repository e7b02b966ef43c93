// The parameter dump as a host (or a test tool) triggers it through its pseudo-parameter.
#include "PluginFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

using namespace testing_support;
namespace fs = std::filesystem;

namespace
{
const char* const kDistortionDump = "float progParams[10][4] = {\t{0.637, 0.934, 0.000, 1.000},\n"
                                    "\t\t\t\t{0.500, 0.785, 0.246, 1.000},\n"
                                    "\t\t\t\t{0.654, 0.452, 0.692, 1.000},\n"
                                    "\t\t\t\t{0.719, 0.263, 0.896, 1.000},\n"
                                    "\t\t\t\t{0.321, 0.598, 1.000, 1.000},\n"
                                    "\t\t\t\t{0.824, 0.812, 0.247, 1.000},\n"
                                    "\t\t\t\t{0.711, 0.432, 0.503, 1.000},\n"
                                    "\t\t\t\t{0.842, 0.144, 0.782, 1.000},\n"
                                    "\t\t\t\t{0.725, 1.000, 0.730, 1.000},\n"
                                    "\t\t\t\t{0.088, 1.000, 0.896, 1.000}};\n"
                                    "\n"
                                    "strcpy(progName[0], \"clean\");\n"
                                    "strcpy(progName[1], \"guit: light crunch\");\n"
                                    "strcpy(progName[2], \"guit: rock overdrive\");\n"
                                    "strcpy(progName[3], \"guit: british hi-gain\");\n"
                                    "strcpy(progName[4], \"guit: razor-sharp lead\");\n"
                                    "strcpy(progName[5], \"bass: just a little\");\n"
                                    "strcpy(progName[6], \"bass: basic overdive\");\n"
                                    "strcpy(progName[7], \"bass: pulling teeth\");\n"
                                    "strcpy(progName[8], \"fx: drum mangler\");\n"
                                    "strcpy(progName[9], \"fx: vocal industries\");\n";

const char* const kChorusDump = "float progParams[10][5] = {\t{0.407, 0.283, 0.489, 0.000, 1.000},\n"
                                "\t\t\t\t{0.159, 0.258, 0.628, 0.660, 1.000},\n"
                                "\t\t\t\t{0.436, 0.202, 0.559, 0.000, 1.000},\n"
                                "\t\t\t\t{0.699, 0.281, 0.451, 0.660, 1.000},\n"
                                "\t\t\t\t{0.333, 0.206, 0.728, 1.000, 1.000},\n"
                                "\t\t\t\t{0.197, 0.224, 0.774, 0.330, 1.000},\n"
                                "\t\t\t\t{0.247, 0.378, 0.610, 1.000, 1.000},\n"
                                "\t\t\t\t{0.819, 0.807, 0.831, 0.000, 1.000},\n"
                                "\t\t\t\t{0.850, 0.226, 0.912, 0.660, 1.000},\n"
                                "\t\t\t\t{0.653, 0.637, 0.868, 1.000, 1.000}};\n"
                                "\n"
                                "strcpy(progName[0], \"guitar: light funk\");\n"
                                "strcpy(progName[1], \"guitar: light stereo\");\n"
                                "strcpy(progName[2], \"guitar: arpeggio 1\");\n"
                                "strcpy(progName[3], \"guitar: arpeggio 2\");\n"
                                "strcpy(progName[4], \"guitar: wide chords\");\n"
                                "strcpy(progName[5], \"bass: lush slap\");\n"
                                "strcpy(progName[6], \"bass: fretless space\");\n"
                                "strcpy(progName[7], \"syn: fat bassline\");\n"
                                "strcpy(progName[8], \"syn: dual lead\");\n"
                                "strcpy(progName[9], \"syn: underwater pad\");\n";

// Points the dump at a fresh folder of its own for the test's lifetime.
class Dump : public ::testing::TestWithParam<const PluginKind*>
{
protected:
    void SetUp() override
    {
        home = fs::temp_directory_path() / ("dump-test-" + std::to_string(::getpid()));
        fs::remove_all(home);
        fs::create_directories(home);
        const char* previous = std::getenv("HOME");
        savedHome = previous ? previous : "";
        ::setenv("HOME", home.c_str(), 1);
    }
    void TearDown() override
    {
        ::setenv("HOME", savedHome.c_str(), 1);
        fs::remove_all(home);
    }
    fs::path dumpFile() const { return home / (std::string(GetParam()->name) + "_dump.txt"); }
    std::string dumpText() const
    {
        std::ifstream in(dumpFile(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path home;
    std::string savedHome;
};
} // namespace

TEST_P(Dump, WritesEveryProgramAsSourceTextAndRestoresTheProgram)
{
    const PluginKind& kind = *GetParam();
    Instance fx(kind);
    fx->setProgram(4);
    fx->setParameter(0, 0.123f);
    ::testing::internal::CaptureStderr();
    fx->setParameter(kind.dump, 1.0f);
    const std::string note = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(dumpText(), &kind == &kDistortion ? kDistortionDump : kChorusDump);
    EXPECT_EQ(note, &kind == &kDistortion ? "parameters dumped.\n" : "");
    EXPECT_EQ(fx->program(), 4);
    Instance fresh(kind);
    fresh->setProgram(4);
    EXPECT_EQ(fx->getParameter(0), fresh->getParameter(0)) << "edits are replaced by the factory values";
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
    ::testing::internal::CaptureStderr();
    fx->setParameter(kind.dump, 1.0f);
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(dumpText().find("strcpy(progName[1], \"say \"hi\" \\ bye\");\n"), std::string::npos);
}

TEST_P(Dump, DoesNothingWhenTheFileCannotBeOpened)
{
    const PluginKind& kind = *GetParam();
    Instance fx(kind);
    fx->setProgram(6);
    fx->setParameter(1, 0.42f);
    ::setenv("HOME", (home / "missing" / "folder").c_str(), 1);
    ::testing::internal::CaptureStderr();
    fx->setParameter(kind.dump, 1.0f);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(fx->program(), 6);
    EXPECT_EQ(fx->getParameter(1), 0.42f);
}

INSTANTIATE_TEST_SUITE_P(BothPlugins, Dump, ::testing::Values(&kDistortion, &kChorus), kindName);
