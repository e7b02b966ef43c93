// The LV2 editions as a host finds them through lilv, held to the VST 2 plug-ins: the same
// names, defaults and programs, and for the same settings and host blocks the same samples.
#include "Lv2Edition.h"
#include "Lv2Entry.h"
#include "Lv2World.h"
#include "PluginFixture.h"
#include "Renders.h"

#include <sndfile.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

using namespace testing_support;

namespace
{
// Ties a VST 2 plug-in, the source of the expected results, to the LV2 library built from the same
// kind.
struct Edition
{
    const PluginKind* kind;
    const char* dsp; // the DSP library
};
// The order matters: descriptorOf and the test suites pick the distortion as element 0 and the
// chorus as element 1.
const Edition kEditions[] = {{&kDistortion, DISTORTION_LV2_DSP}, {&kChorus, CHORUS_LV2_DSP}};

const LilvPlugin* pluginOf(const Edition& edition) { return lv2_testing::World::get().plugin(*edition.kind); }
std::string uriOf(const Edition& edition) { return lv2::pluginUri(edition.kind->description); }

// The DSP library's entry, as a host that loads it without lilv calls it.
const LV2_Descriptor* descriptorOf(const Edition& edition)
{
    // Both libraries are loaded on the first call and, being static, stay loaded until the program
    // ends, so the returned descriptor, which lies inside a library, remains valid.
    static host::PluginLibrary distortion(kEditions[0].dsp);
    static host::PluginLibrary chorus(kEditions[1].dsp);
    // Compares addresses, not contents: the edition must be an element of kEditions itself, as a
    // copy of the distortion's entry would get the chorus.
    return lv2_testing::descriptorIn(&edition == &kEditions[0] ? distortion : chorus);
}

std::string editionName(const ::testing::TestParamInfo<const Edition*>& info) { return info.param->kind->name; }

class Lv2Edition : public ::testing::TestWithParam<const Edition*>
{
};
} // namespace

TEST_P(Lv2Edition, IsFoundWithTheVstPluginsParametersAsPortsAndTheFirstProgramAsDefaults)
{
    const Edition& edition = *GetParam();
    const LilvPlugin* plugin = pluginOf(edition);
    ASSERT_NE(plugin, nullptr) << uriOf(edition) << " not found in " << LV2_BUNDLES;
    testing_support::Instance vst(*edition.kind);
    const int numParams = edition.kind->numParams;
    // Maps the audio and reading ports to their indices. The parameters need no mapping: port i is
    // parameter i.
    const lv2::Ports ports(edition.kind->description);

    const LilvNode* input = lv2_testing::World::get().node(LILV_URI_INPUT_PORT);
    const LilvNode* control = lv2_testing::World::get().node(LILV_URI_CONTROL_PORT);
    const LilvNode* audio = lv2_testing::World::get().node(LILV_URI_AUDIO_PORT);
    const LilvNode* toggled = lv2_testing::World::get().node(LV2_CORE__toggled);
    const LilvNode* enumeration = lv2_testing::World::get().node(LV2_CORE__enumeration);
    // Asserted first because the lookups below go by port index.
    ASSERT_EQ(lilv_plugin_get_num_ports(plugin), static_cast<std::uint32_t>(ports.count()));
    EXPECT_TRUE(lilv_plugin_has_feature(plugin, lv2_testing::World::get().node(LV2_CORE__hardRTCapable)));
    EXPECT_FALSE(lilv_plugin_has_latency(plugin));
    // The caller owns this collection and has to free it, as it does the name and range nodes
    // below.
    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    EXPECT_EQ(lilv_nodes_size(required), 0u);
    lilv_nodes_free(required);

    for (int i = 0; i < numParams; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, static_cast<std::uint32_t>(i));
        EXPECT_TRUE(lilv_port_is_a(plugin, port, input) && lilv_port_is_a(plugin, port, control)) << i;
        LilvNode* name = lilv_port_get_name(plugin, port);
        EXPECT_EQ(lilv_node_as_string(name), vst->parameterName(i));
        lilv_node_free(name);
        LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
        lilv_port_get_range(plugin, port, &def, &min, &max);
        // The fresh VST 2 instance has had no program or parameter set, so it answers with its
        // starting values, which the port defaults must equal exactly.
        EXPECT_EQ(lilv_node_as_float(def), vst->getParameter(i)) << vst->parameterName(i);
        EXPECT_EQ(lilv_node_as_float(min), 0.0f);
        EXPECT_EQ(lilv_node_as_float(max), 1.0f);
        lilv_node_free(def);
        lilv_node_free(min);
        lilv_node_free(max);
        // On/Off is the only toggle.
        EXPECT_EQ(lilv_port_has_property(plugin, port, toggled), i == edition.kind->onOff) << i;
    }
    const LilvPort* reading = lilv_plugin_get_port_by_index(plugin, static_cast<std::uint32_t>(ports.reading()));
    // A control port that is not an input is an output: the plug-in writes the reading there for
    // the host.
    EXPECT_TRUE(lilv_port_is_a(plugin, reading, control) && !lilv_port_is_a(plugin, reading, input));
    // a runs over both directions: 0 and 1 are the audio inputs, 2 and 3 become outputs 0 and 1.
    for (int a = 0; a < 4; ++a)
    {
        const int index = a < 2 ? ports.audioIn(a) : ports.audioOut(a - 2);
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, static_cast<std::uint32_t>(index));
        EXPECT_TRUE(lilv_port_is_a(plugin, port, audio));
        EXPECT_EQ(lilv_port_is_a(plugin, port, input), a < 2);
    }

    // The chorus's Mode lists its four modes; each scale point selects a different one.
    if (edition.kind == &kChorus)
    {
        const LilvPort* mode = lilv_plugin_get_port_by_index(plugin, 3);
        EXPECT_TRUE(lilv_port_has_property(plugin, mode, enumeration));
        LilvScalePoints* points = lilv_port_get_scale_points(plugin, mode);
        ASSERT_EQ(lilv_scale_points_size(points), 4u);
        std::string modes;
        LILV_FOREACH(scale_points, p, points)
        {
            const LilvScalePoint* point = lilv_scale_points_get(points, p);
            // Feeds the scale point's value to the VST 2 plug-in and collects the digit it
            // displays. Two points that chose the same mode would repeat a digit, giving for
            // instance "1134".
            vst->setParameter(3, lilv_node_as_float(lilv_scale_point_get_value(point)));
            modes += vst->parameterDisplay(3);
            EXPECT_STRNE(lilv_node_as_string(lilv_scale_point_get_label(point)), "");
        }
        // Sorted because the order in which the points are listed does not matter.
        std::sort(modes.begin(), modes.end());
        EXPECT_EQ(modes, "1234");
        lilv_scale_points_free(points);
    }
}

TEST_P(Lv2Edition, ListsTheTenProgramsByNameWithTheirValues)
{
    const Edition& edition = *GetParam();
    const LilvPlugin* plugin = pluginOf(edition);
    ASSERT_NE(plugin, nullptr);
    const std::vector<lv2_testing::Preset> presets = lv2_testing::World::get().presets(plugin);
    ASSERT_EQ(presets.size(), 10u);
    // Opened only to turn a preset's port symbols into port indices.
    lv2_testing::Instance lv2(plugin, 44100.0);
    ASSERT_TRUE(lv2.isOpen());
    for (int p = 0; p < 10; ++p)
    {
        const std::optional<lv2_testing::Preset> preset = lv2_testing::World::get().preset(*edition.kind, p);
        ASSERT_TRUE(preset.has_value()) << "program " << p;
        // A new instance for each program, so no value can be left over from the one before.
        testing_support::Instance vst(*edition.kind);
        vst->setProgram(p);
        EXPECT_EQ(preset->label, vst->programName());
        ASSERT_EQ(preset->values.size(), static_cast<std::size_t>(edition.kind->numParams));
        for (const auto& [symbol, value] : preset->values)
        {
            const std::uint32_t index = lv2.portIndex(symbol);
            // A symbol that belongs to an audio port or the reading stops here, before its index
            // is used as a parameter number.
            ASSERT_LT(index, static_cast<std::uint32_t>(edition.kind->numParams)) << symbol;
            EXPECT_EQ(value, vst->getParameter(static_cast<VstInt32>(index))) << preset->label << " " << symbol;
        }
    }
}

// Bad values a host may put in a port reach the effect as the same setParameter values a VST 2
// host could send, with the same result; a run of 0 frames writes nothing.
TEST_P(Lv2Edition, TakesNanAndOutOfRangePortValuesAsTheVstPluginTakesThemAndRunsZeroFrames)
{
    const Edition& edition = *GetParam();
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    // NaN, infinity, and one value on each side of the 0 to 1 range.
    const float bad[] = {kNaN, std::numeric_limits<float>::infinity(), -3.0f, 7.5f};
    const host::StereoBuffer input = makeInput(2048);
    for (float value : bad)
        for (int index = 0; index < edition.kind->numParams; ++index)
        {
            // Each pair of value and parameter gets fresh instances on program 3, so one bad value
            // cannot influence the next case.
            VstSession vst(*edition.kind, 48000.0f, 3);
            lv2_testing::Instance lv2(pluginOf(edition), 48000.0);
            ASSERT_TRUE(lv2.isOpen());
            lv2.applyProgram(*edition.kind, 3);
            lv2.activate();
            host::StereoBuffer expected(input.frames()), actual(input.frames());
            const float original = lv2.control(static_cast<std::uint32_t>(index));
            // Part 0 plays the preset's own value, part 1 the bad one and part 2 the original
            // again. The instances keep running, so the last part also shows that both recover
            // from the bad value in the same way.
            for (int part = 0; part < 3; ++part)
            {
                const float v = part == 1 ? value : original;
                vst.fx->setParameter(index, v);
                lv2.control(static_cast<std::uint32_t>(index)) = v;
                // The LV2 output starts at 5.0, so samples the plug-in failed to write would
                // differ from the VST 2 result.
                host::StereoBuffer in(input), vstOut(input.frames()), lv2Out(input.frames(), 5.0f);
                host::render(*vst.fx.plugin, in, vstOut, 256);
                lv2.render(in, lv2Out, 256);
                ASSERT_TRUE(sameSamples(vstOut, lv2Out))
                    << "parameter " << index << " = " << value << ", part " << part;
            }
            // Inputs and outputs both hold 5.0 and are connected directly, so a run of 0 frames
            // that wrote to the outputs would make the two buffers differ.
            host::StereoBuffer untouched(16, 5.0f), out(16, 5.0f);
            const lv2::Ports ports(edition.kind->description);
            for (int c = 0; c < 2; ++c)
            {
                lilv_instance_connect_port(lv2.lilv(), static_cast<std::uint32_t>(ports.audioIn(c)),
                                           untouched.channel[c].data());
                lilv_instance_connect_port(lv2.lilv(), static_cast<std::uint32_t>(ports.audioOut(c)),
                                           out.channel[c].data());
            }
            lilv_instance_run(lv2.lilv(), 0);
            EXPECT_TRUE(sameSamples(untouched, out));
            lv2.deactivate();
        }
}

// Rates the effect cannot run at fall back as a VST 2 host's do; one no float holds counts as 0.
TEST_P(Lv2Edition, FallsBackFromRatesItCannotRunAtAsTheVstPluginDoes)
{
    const Edition& edition = *GetParam();
    const double rates[] = {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), 1e300, 250000.0, 11025.0};
    const host::StereoBuffer input = makeInput(3000);
    for (double rate : rates)
    {
        // Comparisons with NaN are false, so NaN takes the 0 branch along with 1e300. The test has
        // to come before the cast, since converting a double beyond float's range is undefined.
        const float vstRate = std::fabs(rate) <= 3.4e38 ? static_cast<float>(rate) : 0.0f;
        VstSession vst(*edition.kind, vstRate, 2);
        lv2_testing::Instance lv2(pluginOf(edition), rate);
        ASSERT_TRUE(lv2.isOpen()) << rate;
        lv2.applyProgram(*edition.kind, 2);
        lv2.activate();
        host::StereoBuffer expected(input.frames()), actual(input.frames());
        // 3000 frames are no multiple of 512: five full blocks make 2560 and leave 440, so a
        // shorter last block is covered too.
        host::render(*vst.fx.plugin, input, expected, 512);
        lv2.render(input, actual, 512);
        EXPECT_TRUE(sameSamples(expected, actual)) << "rate " << rate;
        lv2.deactivate();
    }
}

// A host may leave ports unconnected: unconnected inputs read silence, unconnected outputs
// write nowhere, and a connected output still gets what the VST 2 plug-in gives for silence.
TEST_P(Lv2Edition, RunsWithPortsLeftUnconnected)
{
    const Edition& edition = *GetParam();
    const LV2_Descriptor* descriptor = descriptorOf(edition);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_STREQ(descriptor->URI, uriOf(edition).c_str());
    // Called without a features array, which the entry must accept, as the plug-in requires no
    // features.
    LV2_Handle handle = descriptor->instantiate(descriptor, 44100.0, LV2_BUNDLES, nullptr);
    ASSERT_NE(handle, nullptr);
    host::StereoBuffer out(3000, 5.0f);
    // The only port connected. The parameter ports stay open too, so the effect has to run on its
    // first program's values, which the VST 2 session below uses.
    descriptor->connect_port(handle, static_cast<std::uint32_t>(lv2::Ports(edition.kind->description).audioOut(0)),
                             out.channel[0].data());
    descriptor->activate(handle);
    descriptor->run(handle, 3000);
    descriptor->deactivate(handle);
    // The handle is gone after this call; only the buffers are looked at from here on.
    descriptor->cleanup(handle);

    VstSession vst(*edition.kind, 44100.0f, 0);
    host::StereoBuffer silence(3000), expected(3000);
    host::render(*vst.fx.plugin, silence, expected, 3000);
    // Compares bits, so even a zero of the other sign would fail. Channel 1 was not connected and
    // has to keep its 5.0.
    EXPECT_EQ(std::memcmp(out.channel[0].data(), expected.channel[0].data(), 3000 * sizeof(float)), 0);
    EXPECT_EQ(out.channel[1], std::vector<float>(3000, 5.0f));
}

// Passes the addresses of the array's own elements, which descriptorOf compares against.
INSTANTIATE_TEST_SUITE_P(BothEditions, Lv2Edition, ::testing::Values(&kEditions[0], &kEditions[1]), editionName);

namespace
{
using RenderCase = testing_support::ProgramRender<Edition>;

class Lv2Render : public ::testing::TestWithParam<RenderCase>
{
};
} // namespace

// The preset as the host loads it, then segments with port changes between them: two knobs
// (and so the chorus's Mode in some programs), On/Off with a deactivate and activate, a knob and
// On/Off back while inactive; the VST 2 plug-in gets the same values through setParameter at the
// same frames, and a resume where the LV2 edition is activated.
TEST_P(Lv2Render, EqualsTheVstPluginBitForBit)
{
    const RenderCase& test = GetParam();
    const PluginKind& kind = *test.edition->kind;
    const LilvPlugin* plugin = pluginOf(*test.edition);
    ASSERT_NE(plugin, nullptr);
    lv2_testing::Instance lv2(plugin, test.rate);
    ASSERT_TRUE(lv2.isOpen());
    lv2.applyProgram(kind, test.program);
    lv2.activate();
    // Takes the same program and rate as the LV2 instance. Both are kept through all four
    // segments, so what the effect remembers carries over from one to the next.
    VstSession vst(kind, static_cast<float>(test.rate), test.program);

    constexpr std::size_t kSegment = 4500;
    const host::StereoBuffer input = makeInput(kSegment);
    const int onOff = kind.onOff;
    for (int segment = 0; segment < 4; ++segment)
    {
        // Changes both sides between two renders: the VST 2 plug-in gets the value at once, while
        // the LV2 edition finds it in its port on the next run.
        auto set = [&](int index, float value) {
            vst.fx->setParameter(index, value);
            lv2.control(static_cast<std::uint32_t>(index)) = value;
        };
        // The remainder keeps the index below onOff, so On/Off itself is not turned here. Over the
        // ten programs the first value rises from 0.15 to 0.78 and the second falls from 0.9 to
        // 0.36.
        if (segment == 1)
        {
            set(test.program % onOff, 0.15f + 0.07f * static_cast<float>(test.program));
            set((test.program + 3) % onOff, 0.9f - 0.06f * static_cast<float>(test.program));
        }
        // On/Off goes to 0 before both sides restart, so this segment begins from a resume with
        // the effect switched off.
        if (segment == 2)
        {
            set(onOff, 0.0f);
            vst.fx->suspend();
            vst.fx->resume();
            lv2.deactivate();
            lv2.activate();
        }
        if (segment == 3)
        {
            // Ports changed while the plug-in is inactive reach the effect before the resume.
            lv2.deactivate();
            vst.fx->suspend();
            set((test.program + 1) % onOff, 0.5f);
            set(onOff, 1.0f);
            // The VST 2 plug-in has both values before it resumes. The LV2 edition must hand over
            // its ports in the same order, or its resume would start from the old ones.
            vst.fx->resume();
            lv2.activate();
        }
        host::StereoBuffer expected(kSegment), actual(kSegment);
        host::render(*vst.fx.plugin, input, expected, test.hostBlock);
        lv2.render(input, actual, test.hostBlock, segment == 3);
        // Stops at the first segment that differs, since later ones build on the state it left
        // behind.
        ASSERT_TRUE(sameSamples(expected, actual)) << "segment " << segment;
    }
    lv2.deactivate();
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, Lv2Render, ::testing::ValuesIn(programRenders(kEditions)), programRenderName);

namespace
{
// Writes 32-bit float samples, so the file holds the very values of the buffer and the later
// comparison can be exact.
bool writeWav(const std::string& path, const host::StereoBuffer& buffer, int rate)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    // libsndfile wants the channels interleaved: frame n is stored at 2n for the left channel and
    // 2n + 1 for the right.
    std::vector<float> frames(buffer.frames() * 2);
    for (std::size_t n = 0; n < buffer.frames(); ++n)
        for (int c = 0; c < 2; ++c)
            frames[2 * n + static_cast<std::size_t>(c)] = buffer.channel[c][n];
    // Counts frames, not single samples, on both sides of the comparison.
    const bool written = sf_writef_float(file, frames.data(), static_cast<sf_count_t>(buffer.frames())) ==
                         static_cast<sf_count_t>(buffer.frames());
    // sf_close comes first in the condition so that the file is closed after a short write as
    // well.
    return sf_close(file) == 0 && written;
}

// Returns an empty buffer when the file cannot be opened or is not stereo; the caller notices
// because 0 frames do not match the input's 9000.
host::StereoBuffer readWav(const std::string& path)
{
    // Zeroed because libsndfile expects the format field to be 0 when it opens a file for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file || info.channels != 2)
        return host::StereoBuffer();
    std::vector<float> frames(static_cast<std::size_t>(info.frames) * 2);
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    host::StereoBuffer buffer(static_cast<std::size_t>(info.frames));
    for (std::size_t n = 0; n < buffer.frames(); ++n)
        for (int c = 0; c < 2; ++c)
            buffer.channel[c][n] = frames[2 * n + static_cast<std::size_t>(c)];
    return buffer;
}
} // namespace

class Lv2Apply : public ::testing::TestWithParam<const Edition*>
{
};

// lv2apply runs one frame per call at the port defaults: the VST 2 plug-in on its first
// program in one-frame calls gives the same file.
TEST_P(Lv2Apply, RendersAFileAsTheVstPluginDoes)
{
    const Edition& edition = *GetParam();
#if defined(KARVO_SANITIZED_BUILD)
    // Ends the test here in such a build, though the code below is still compiled.
    GTEST_SKIP() << "lv2apply cannot load a plug-in built with a sanitizer";
#endif
    const std::string folder = std::string(CAPTURE_DIR) + "/";
    // The edition's name is part of both file names, so the two cases do not overwrite each
    // other's files.
    const std::string in = folder + edition.kind->name + "-in.wav";
    const std::string out = folder + edition.kind->name + "-lv2apply.wav";
    const host::StereoBuffer input = makeInput(9000);
    ASSERT_TRUE(writeWav(in, input, 48000));
    // Removes the result of an earlier run, which would otherwise be compared if lv2apply wrote
    // nothing.
    std::remove(out.c_str());
    // Setting LV2_PATH in front of the command limits the search to the test's bundles for this
    // one process. The paths are in single quotes, so they may contain spaces but no single quote.
    const std::string command = std::string("LV2_PATH='") + LV2_BUNDLES + "' '" + LV2APPLY + "' -i '" + in + "' -o '" +
                                out + "' " + uriOf(edition);
    const int status = std::system(command.c_str());
    // system() returns a wait status: the exit code in it only has meaning once WIFEXITED says the
    // process ended normally.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

    VstSession vst(*edition.kind, 48000.0f, 0);
    host::StereoBuffer expected(input.frames());
    // A block size of 1 repeats lv2apply's calls, and program 0 at 48000 Hz matches the port
    // defaults and the rate of the input file.
    host::render(*vst.fx.plugin, input, expected, 1);
    const host::StereoBuffer rendered = readWav(out);
    ASSERT_EQ(rendered.frames(), input.frames());
    EXPECT_TRUE(sameSamples(expected, rendered));
}

INSTANTIATE_TEST_SUITE_P(BothEditions, Lv2Apply, ::testing::Values(&kEditions[0], &kEditions[1]), editionName);
