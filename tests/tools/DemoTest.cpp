// The demo's own pieces (the spectrum its plots show, the choice of signal per program) and the
// page it makes as a person reads it.
#include "DemoSignals.h"
#include "FrequencyAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
// The spectrum code is checked against values known from theory, the signals for repeatability,
// level, length and choice, and the finished page by running the demo tool as a separate process.
// The first groups call the demo functions directly and need no files. The page test works in a
// temporary folder of its own: it runs the tool on both built plug-ins, then looks at the HTML
// text and at the files written beside it.
TEST(DemoSpectrum, FullScaleSineAtABinReadsZeroDecibelsThere)
{
    constexpr int kSize = 1024, kBin = 37;
    std::vector<float> sine(8 * kSize);
    // The sine makes exactly 37 cycles in every 1024 samples, so its energy is centred on bin 37.
    // A frequency between two bins would read below 0 dB at both.
    for (std::size_t n = 0; n < sine.size(); ++n)
        sine[n] = static_cast<float>(std::sin(2.0 * M_PI * kBin * static_cast<double>(n) / kSize));
    const std::vector<double> db = demo::spectrumDb(sine, kSize);
    ASSERT_EQ(db.size(), kSize / 2 + 1u);
    EXPECT_NEAR(db[kBin], 0.0, 0.01);
    EXPECT_EQ(std::max_element(db.begin(), db.end()) - db.begin(), kBin);
    EXPECT_LT(db[kBin + 10], -100.0) << "a Hann window leaks only into the next bins";
    EXPECT_LT(db[kBin - 10], -100.0);
}

TEST(DemoSpectrum, FftMatchesTheDirectTransform)
{
    std::vector<std::complex<double>> data(16);
    // Neither part repeats within 16 samples, and the values are complex, so the check does not
    // lean on the symmetry a real input would give.
    for (std::size_t n = 0; n < data.size(); ++n)
        data[n] = {std::cos(0.3 * n * n), std::sin(1.7 * n)};
    std::vector<std::complex<double>> direct(data.size());
    for (std::size_t k = 0; k < data.size(); ++k)
        for (std::size_t n = 0; n < data.size(); ++n)
            direct[k] += data[n] * std::polar(1.0, -2.0 * M_PI * static_cast<double>(k * n) / data.size());
    // The transform overwrites its input, so the direct sum has to be finished first. Both are
    // unscaled: there is no division by 16.
    demo::fft(data);
    for (std::size_t k = 0; k < data.size(); ++k)
        EXPECT_LT(std::abs(data[k] - direct[k]), 1e-9) << "bin " << k;
}

TEST(DemoSignals, AreTheSameOnEveryRunAndPeakAtHalfScale)
{
    const auto first = demo::demoSignals(44100.0);
    const auto second = demo::demoSignals(44100.0);
    ASSERT_EQ(first.size(), 4u);
    for (std::size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_TRUE(first[i].samples == second[i].samples) << first[i].name;
        float peak = 0.0f;
        for (float s : first[i].samples)
            peak = std::max(peak, std::fabs(s));
        EXPECT_NEAR(peak, 0.5f, 1e-6f) << first[i].name;
        EXPECT_GT(first[i].samples.size(), 44100u * 3) << first[i].name;
    }
}

TEST(DemoSignals, EachProgramGetsTheSignalItsNameAsksFor)
{
    const auto signals = demo::demoSignals(44100.0);
    // The prefix alone does not decide: "syn: fat bassline" gets the bass while "syn: dual lead"
    // gets the pad. A name without a prefix, such as "clean", falls to the mix.
    const std::pair<const char*, const char*> kChoices[] = {{"guit: rock overdrive", "riff"},
                                                            {"guitar: light funk", "riff"},
                                                            {"bass: lush slap", "bass"},
                                                            {"syn: fat bassline", "bass"},
                                                            {"syn: dual lead", "pad"},
                                                            {"fx: drum mangler", "mix"},
                                                            {"clean", "mix"}};
    for (const auto& [program, signal] : kChoices)
        EXPECT_EQ(demo::signalFor(signals, program).name, signal) << program;
}

// Headings and file names number the programs as the editor's preset list does, "01: clean" to
// "10: ...", never from 0 as the host counts.
TEST(DemoPage, NumbersProgramsAsTheEditorDoes)
{
    std::string pattern = (fs::temp_directory_path() / "demo-page-XXXXXX").string();
    // mkdtemp fills in the X characters within pattern itself, which is why it is given a writable
    // string, and creates the folder.
    const fs::path folder = mkdtemp(pattern.data());
    const std::string command = std::string("'") + DEMO_TOOL + "' '" + folder.string() + "' '" + DISTORTION_PLUGIN +
                                "' '" + CHORUS_PLUGIN + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ostringstream page;
    // If index.html cannot be opened, nothing is copied and the page stays empty, so the searches
    // below fail.
    page << std::ifstream(folder / "index.html").rdbuf();

    // In file names the colons are gone and spaces become hyphens: "10: fx: vocal industries"
    // turns into "10-fx-vocal-industries".
    const std::pair<const char*, const char*> kPrograms[] = {
        {"01: clean", "distortion/01-clean"},
        {"10: fx: vocal industries", "distortion/10-fx-vocal-industries"},
        {"01: guitar: light funk", "chorus/01-guitar-light-funk"},
        {"10: syn: underwater pad", "chorus/10-syn-underwater-pad"},
    };
    for (const auto& [label, file] : kPrograms)
    {
        EXPECT_NE(page.str().find(std::string("<h3>") + label + "</h3>"), std::string::npos) << label;
        EXPECT_NE(page.str().find(std::string("src=\"") + file + ".wav\""), std::string::npos) << file;
        EXPECT_TRUE(fs::exists(folder / (std::string(file) + ".wav"))) << file;
        EXPECT_TRUE(fs::exists(folder / (std::string(file) + ".png"))) << file;
    }
    for (const char* product : {"distortion", "chorus"})
    {
        std::set<std::string> numbers;
        for (const auto& entry : fs::directory_iterator(folder / product))
            if (entry.path().extension() == ".wav")
                numbers.insert(entry.path().filename().string().substr(0, 3));
        // The first three characters of "01-clean.wav" are "01-". A missing number or a stray
        // "00-" changes the set, but two files sharing a number count once.
        EXPECT_EQ(numbers,
                  (std::set<std::string>{"01-", "02-", "03-", "04-", "05-", "06-", "07-", "08-", "09-", "10-"}))
            << product;
    }
    // The checks after the tool's run are EXPECTs, which carry on after a failure, so the folder
    // is removed even when some of them fail.
    fs::remove_all(folder);
}
} // namespace
