// The CLAP files as a host finds and drives them: the entry, factory and descriptor, the ports,
// the parameters with the VST 2 plug-ins' names, values and texts, the state, and what they do
// with bad input, calls in the wrong order and calls on the wrong thread.
#include "ClapFixture.h"
#include "Signals.h"

#include <limits>
#include <thread>

using namespace clap_testing;

namespace
{
class ClapEdition : public ::testing::TestWithParam<const Edition*>
{
protected:
    const Edition& edition = *GetParam();
    const EffectDescription& description = edition.kind->description;
    clap::Id numParams = static_cast<clap::Id>(edition.kind->numParams);
};

const clap::PluginParams& paramsOf(const clap_host::Instance& instance)
{
    return *instance.extension<clap::PluginParams>(clap::kExtParams);
}

void flush(const clap_host::Instance& instance, const clap_host::EventList& in)
{
    clap_host::EventList out;
    paramsOf(instance).flush(instance.record(), in.input(), out.output());
}
} // namespace

TEST_P(ClapEdition, IsFoundThroughItsEntryAsTheVstProduct)
{
    clap_host::Library& file = library(edition);
    ASSERT_TRUE(file.isLoaded()) << file.error();
    EXPECT_EQ(file.entry()->clapVersion.major, 1u);
    EXPECT_EQ(file.entry()->getFactory("clap.preset-discovery-factory/2"), nullptr);
    EXPECT_EQ(file.entry()->getFactory(nullptr), nullptr);
    const clap::PluginFactory* factory = file.factory();
    ASSERT_NE(factory, nullptr);
    ASSERT_EQ(factory->getPluginCount(factory), 1u);
    EXPECT_EQ(factory->getPluginDescriptor(factory, 1), nullptr);

    const clap::PluginDescriptor* descriptor = factory->getPluginDescriptor(factory, 0);
    testing_support::Instance vst(*edition.kind);
    EXPECT_EQ(descriptor->id, edition.id());
    EXPECT_EQ(descriptor->name, vst->text(effGetProductString));
    EXPECT_STREQ(descriptor->vendor, "KARVO");
    EXPECT_EQ(descriptor->vendor, vst->text(effGetVendorString));
    EXPECT_STREQ(descriptor->version, KARVO_VERSION);
    std::vector<std::string> features;
    for (const char* const* feature = descriptor->features; *feature; ++feature)
        features.push_back(*feature);
    EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "stereo", edition.kind->name}));

    // Nothing is made for another ID, a missing one, no host or a host of no CLAP 1 version.
    clap_host::Host host;
    EXPECT_EQ(factory->createPlugin(factory, host.record(), "karvo.other"), nullptr);
    EXPECT_EQ(factory->createPlugin(factory, host.record(), nullptr), nullptr);
    EXPECT_EQ(factory->createPlugin(factory, nullptr, descriptor->id), nullptr);
    clap::Host old = *host.record();
    old.clapVersion = {0, 9, 0};
    EXPECT_EQ(factory->createPlugin(factory, &old, descriptor->id), nullptr);
}

TEST_P(ClapEdition, HasOneStereoPortEachWayNoLatencyAndNoOtherExtensions)
{
    clap_host::Host host;
    clap_host::Instance instance(library(edition), host);
    ASSERT_TRUE(instance.isOpen());
    const auto* ports = instance.extension<clap::PluginAudioPorts>(clap::kExtAudioPorts);
    ASSERT_NE(ports, nullptr);
    for (bool isInput : {true, false})
    {
        EXPECT_EQ(ports->count(instance.record(), isInput), 1u);
        clap::AudioPortInfo info{};
        ASSERT_TRUE(ports->get(instance.record(), 0, isInput, &info));
        EXPECT_EQ(info.channelCount, 2u);
        EXPECT_STREQ(info.portType, "stereo");
        EXPECT_TRUE(info.flags & clap::kAudioPortIsMain);
        EXPECT_FALSE(info.flags & clap::kAudioPortSupports64Bits);
        EXPECT_FALSE(ports->get(instance.record(), 1, isInput, &info));
        EXPECT_FALSE(ports->get(instance.record(), 0, isInput, nullptr));
    }
    const auto* latency = instance.extension<clap::PluginLatency>(clap::kExtLatency);
    ASSERT_NE(latency, nullptr);
    EXPECT_EQ(latency->get(instance.record()), 0u);
    for (const char* id : {"clap.note-ports", "clap.tail", "clap.params.draft/0", "", "clap.gui "})
        EXPECT_EQ(instance.extension<void>(id), nullptr) << id;
    EXPECT_EQ(instance.record()->getExtension(instance.record(), nullptr), nullptr);
    EXPECT_NE(instance.extension<void>(clap::kExtState), nullptr);
    EXPECT_NE(instance.extension<void>(clap::kExtGui), nullptr);
}

// One parameter for each VST 2 parameter with its name; the first program's values as the
// defaults and the values at the start; On/Off and Mode stepped; texts as the VST 2 display
// shows them (Mode by its buttons' names), and back.
TEST_P(ClapEdition, ListsTheVstParametersWithTheirNamesValuesAndTexts)
{
    clap_host::Host host;
    clap_host::Instance instance(library(edition), host);
    ASSERT_TRUE(instance.isOpen());
    const clap::PluginParams& params = paramsOf(instance);
    ASSERT_EQ(params.count(instance.record()), numParams);
    const std::vector<double> firstProgram = programValues(description, 0);
    testing_support::Instance vst(*edition.kind);
    for (clap::Id id = 0; id < numParams; ++id)
    {
        clap::ParamInfo info{};
        ASSERT_TRUE(params.getInfo(instance.record(), id, &info));
        const ParameterInfo& parameter = description.parameters[id];
        EXPECT_EQ(info.id, id);
        EXPECT_EQ(info.name, vst->parameterName(static_cast<VstInt32>(id)));
        EXPECT_STREQ(info.module, "");
        EXPECT_TRUE(info.flags & clap::kParamIsAutomatable);
        const bool stepped = parameter.steps || parameter.display == DisplayRule::onOff;
        EXPECT_EQ((info.flags & clap::kParamIsStepped) != 0, stepped) << info.name;
        EXPECT_EQ(info.minValue, 0.0);
        EXPECT_EQ(info.maxValue, parameter.steps ? parameter.numSteps - 1 : 1.0);
        EXPECT_EQ(info.defaultValue, firstProgram[id]);
        EXPECT_EQ(instance.value(id), firstProgram[id]);

        // Every value a stepped parameter takes, and knob positions, as the VST 2 plug-in shows them.
        std::vector<double> tried;
        if (stepped)
            for (double step = 0; step <= info.maxValue; ++step)
                tried.push_back(step);
        else
            tried = {0.0, 0.004999999888241291, 0.01, 0.5, 0.999, 1.0};
        for (double value : tried)
        {
            const std::string text = instance.text(id, value);
            const float effectValue = effectValueOf(description, id, value);
            vst->setParameter(static_cast<VstInt32>(id), effectValue);
            if (parameter.steps)
                EXPECT_EQ(text, parameter.steps[static_cast<int>(value)].name);
            else
                EXPECT_EQ(text, vst->parameterDisplay(static_cast<VstInt32>(id))) << info.name << " " << value;
            double back = -1.0;
            ASSERT_TRUE(params.textToValue(instance.record(), id, text.c_str(), &back)) << text;
            EXPECT_EQ(instance.text(id, back), text);
            if (stepped)
            {
                EXPECT_EQ(back, value);
            }
        }
        double value = 0.0;
        EXPECT_FALSE(params.textToValue(instance.record(), id, "loud", &value));
        EXPECT_FALSE(params.textToValue(instance.record(), id, nullptr, &value));
        EXPECT_FALSE(params.textToValue(instance.record(), id, "1", nullptr));
        char text[8];
        EXPECT_FALSE(params.valueToText(instance.record(), id, std::nan(""), text, sizeof text));
        EXPECT_FALSE(params.valueToText(instance.record(), id, 0.5, nullptr, 8));
        EXPECT_FALSE(params.valueToText(instance.record(), id, 0.5, text, 0));
        // A short buffer gets the text's start, ended.
        ASSERT_TRUE(params.valueToText(instance.record(), id, 1.0, text, 2));
        EXPECT_EQ(std::strlen(text), 1u);
    }
    // No parameter with another ID.
    double value = 0.0;
    char text[16];
    clap::ParamInfo info{};
    EXPECT_FALSE(params.getInfo(instance.record(), numParams, &info));
    EXPECT_FALSE(params.getInfo(instance.record(), 0, nullptr));
    for (clap::Id id : {numParams, clap::kInvalidId})
    {
        EXPECT_FALSE(params.getValue(instance.record(), id, &value));
        EXPECT_FALSE(params.valueToText(instance.record(), id, 0.5, text, sizeof text));
        EXPECT_FALSE(params.textToValue(instance.record(), id, "50", &value));
    }
    EXPECT_FALSE(params.getValue(instance.record(), 0, nullptr));
}

// Values sent while the plug-in does not process take effect at once, and it then starts on
// them, as a VST 2 plug-in given them before its resume.
TEST_P(ClapEdition, FlushAppliesValuesWhileNotProcessing)
{
    clap_host::Host host;
    clap_host::Instance instance(library(edition), host);
    ASSERT_TRUE(instance.isOpen());
    clap_host::EventList in;
    std::vector<double> expected = programValues(description, 3);
    for (clap::Id id = 0; id < numParams; ++id)
        in.paramValue(0, id, expected[id]);
    flush(instance, in);
    EXPECT_EQ(valuesOf(instance, *edition.kind), expected);

    ASSERT_TRUE(instance.activate(48000.0));
    ASSERT_TRUE(instance.startProcessing());
    const host::StereoBuffer input = testing_support::noise(3000, 1.0f, 3);
    host::StereoBuffer actual(input.frames());
    clap_host::EventList none, out;
    instance.process(input.at(0).channels, actual.at(0).channels, 3000, none, out);

    testing_support::Instance vst(*edition.kind);
    vst->setSampleRate(48000.0f);
    vst->setProgram(3);
    vst->resume();
    EXPECT_TRUE(sameSamples(renderVst(*vst.plugin, description, input, 3000), actual));

    // While active, flush (between blocks, on the audio thread) sets the next block's values.
    clap_host::EventList off;
    off.paramValue(0, static_cast<clap::Id>(edition.kind->onOff), 0.0);
    flush(instance, off);
    EXPECT_EQ(instance.value(static_cast<clap::Id>(edition.kind->onOff)), 0.0);
}

TEST_P(ClapEdition, SavesItsStateAndLoadsItThroughStreamsOfAnyChunk)
{
    clap_host::Host host;
    clap_host::Instance source(library(edition), host);
    ASSERT_TRUE(source.isOpen());
    clap_host::EventList in;
    in.paramValue(0, 0, 0.125);
    in.paramValue(0, static_cast<clap::Id>(edition.kind->onOff), 0.0);
    flush(source, in);
    const std::vector<std::uint8_t> whole = source.save();
    ASSERT_FALSE(whole.empty());
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{7}})
        EXPECT_EQ(source.save(chunk), whole) << chunk;

    for (std::size_t chunk : {std::size_t{1}, std::size_t{5}, SIZE_MAX})
    {
        clap_host::Instance restored(library(edition), host);
        ASSERT_TRUE(restored.load(whole, chunk)) << chunk;
        EXPECT_EQ(valuesOf(restored, *edition.kind), valuesOf(source, *edition.kind));
        EXPECT_EQ(restored.save(), whole);
    }
}

// Hosts load a session into a running plug-in: the loaded values are the values at once, for the
// host and the saved state, and an edit made after the load, before the next block, still holds
// after that block.
TEST_P(ClapEdition, AStateLoadedWhileActiveHoldsAtOnceAndComesBeforeTheEditsAfterIt)
{
    clap_host::Host host;
    clap_host::Instance source(library(edition), host);
    ASSERT_TRUE(source.isOpen());
    clap_host::EventList in;
    in.paramValue(0, 0, 0.125);
    flush(source, in);
    const std::vector<std::uint8_t> whole = source.save();

    Running running(edition);
    ASSERT_TRUE(running.instance.load(whole));
    EXPECT_EQ(running.instance.value(0), 0.125);
    EXPECT_EQ(running.instance.save(), whole);

    running.instance.stopProcessing();
    clap_host::EventList edit;
    edit.paramValue(0, 0, 0.5);
    flush(running.instance, edit);
    EXPECT_EQ(running.instance.value(0), 0.5);
    ASSERT_TRUE(running.instance.startProcessing());
    host::StereoBuffer input(64), output(64);
    clap_host::EventList none;
    running.instance.process(input.at(0).channels, output.at(0).channels, 64, none, running.out);
    EXPECT_EQ(running.instance.value(0), 0.5);
}

// Bad state is refused and changes nothing: cut short, one byte long, another signature, a value
// that is no number, nothing at all, and a stream that fails.
TEST_P(ClapEdition, RefusesBadStateAndKeepsItsValues)
{
    clap_host::Host host;
    clap_host::Instance instance(library(edition), host);
    ASSERT_TRUE(instance.isOpen());
    const std::vector<std::uint8_t> good = instance.save();
    std::vector<std::vector<std::uint8_t>> bad;
    bad.emplace_back(good.begin(), good.end() - 1);
    bad.push_back(good);
    bad.back().push_back(0);
    bad.push_back(good);
    bad.back()[0] ^= 0xff;
    bad.push_back(good);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(bad.back().data() + 16, &nan, sizeof nan);
    bad.emplace_back();

    clap_host::EventList in;
    in.paramValue(0, 1, 0.75);
    flush(instance, in);
    const std::vector<double> before = valuesOf(instance, *edition.kind);
    for (const std::vector<std::uint8_t>& bytes : bad)
    {
        EXPECT_FALSE(instance.load(bytes));
        EXPECT_EQ(valuesOf(instance, *edition.kind), before);
    }
    const auto* state = instance.extension<clap::PluginState>(clap::kExtState);
    const clap::InputStream failing{nullptr,
                                    [](const clap::InputStream*, void*, std::uint64_t) -> std::int64_t { return -1; }};
    EXPECT_FALSE(state->load(instance.record(), &failing));
    EXPECT_FALSE(state->load(instance.record(), nullptr));
    const clap::OutputStream full{
        nullptr, [](const clap::OutputStream*, const void*, std::uint64_t) -> std::int64_t { return 0; }};
    EXPECT_FALSE(state->save(instance.record(), &full));
    EXPECT_FALSE(state->save(instance.record(), nullptr));
    EXPECT_EQ(valuesOf(instance, *edition.kind), before);
}

// Values that are no number are refused; values outside the range are taken as its nearest
// end; events of other types or spaces, of parameters it does not have or too small for their
// type are skipped; an event earlier than the one before it is taken at the frame reached.
TEST_P(ClapEdition, TakesBadEventsAsTheVstPluginTakesTheirNearestValues)
{
    const host::StereoBuffer input = testing_support::noise(2048, 1.5f, 5);
    const clap::Id knob = 1;
    struct Case
    {
        const char* what;
        std::vector<clap_host::EventList::Value> sent; // time, id, value
        std::vector<Change> vst;                       // what the VST 2 plug-in gets instead
    };
    const std::vector<Case> cases = {
        {"NaN", {{100, knob, std::nan("")}}, {}},
        {"above", {{100, knob, 7.5}}, {{100, knob, 1.0}}},
        {"below", {{100, knob, -3.0}}, {{100, knob, 0.0}}},
        {"infinite", {{100, knob, -HUGE_VAL}}, {{100, knob, 0.0}}},
        {"no such parameter", {{100, numParams, 0.5}, {200, clap::kInvalidId, 0.5}}, {}},
        {"out of order", {{900, knob, 0.2}, {300, 0, 0.9}}, {{900, knob, 0.2}, {900, 0, 0.9}}},
        {"past the block", {{5000, knob, 0.2}}, {{2048, knob, 0.2}}},
    };
    for (const Case& test : cases)
    {
        Running clap(edition);
        testing_support::Instance vst(*edition.kind);
        vst->resume();
        clap_host::EventList in;
        for (const auto& event : test.sent)
            in.paramValue(event.time, event.id, event.value);
        host::StereoBuffer actual(input.frames());
        clap.instance.process(input.at(0).channels, actual.at(0).channels, 2048, in, clap.out);
        EXPECT_TRUE(sameSamples(renderVst(*vst.plugin, description, input, 2048, test.vst), actual)) << test.what;
        if (test.vst.empty())
        {
            EXPECT_EQ(valuesOf(clap.instance, *edition.kind), programValues(description, 0)) << test.what;
        }
    }

    // Events that are not parameter values of the core space change nothing.
    Running clap(edition);
    testing_support::Instance vst(*edition.kind);
    vst->resume();
    clap_host::EventList in;
    clap::ParamValueEvent other{{sizeof other, 10, 1, clap::kEventParamValue, 0}, knob, nullptr, -1, -1, -1, -1, 0.3};
    in.add(other.header);
    other.header.spaceId = clap::kCoreEventSpace;
    other.header.type = clap::kEventParamMod;
    in.add(other.header);
    other.header.type = clap::kEventNoteOn;
    in.add(other.header);
    other.header.type = 999;
    in.add(other.header);
    other.header.type = clap::kEventParamValue;
    other.header.size = sizeof(clap::ParamGestureEvent);
    in.add(other.header);
    host::StereoBuffer actual(input.frames());
    clap.instance.process(input.at(0).channels, actual.at(0).channels, 2048, in, clap.out);
    EXPECT_TRUE(sameSamples(renderVst(*vst.plugin, description, input, 2048), actual));
    EXPECT_EQ(valuesOf(clap.instance, *edition.kind), programValues(description, 0));
}

// Rates the effect cannot run at fall back as a VST 2 host's do; one no float holds counts as 0.
TEST_P(ClapEdition, FallsBackFromRatesItCannotRunAtAsTheVstPluginDoes)
{
    const double rates[] = {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), 1e300, 250000.0, 11025.0};
    const host::StereoBuffer input = testing_support::noise(3000, 1.0f, 4);
    for (double rate : rates)
    {
        Running clap(edition, rate);
        testing_support::Instance vst(*edition.kind);
        vst->setSampleRate(std::fabs(rate) <= 3.4e38 ? static_cast<float>(rate) : 0.0f);
        vst->resume();
        EXPECT_TRUE(sameSamples(renderVst(*vst.plugin, description, input, 512), clap.render(input, 512)))
            << "rate " << rate;
    }
}

// Missing buffers read silence and write nowhere; the same buffer may be input and output; the
// output is never marked constant; 0 frames writes nothing.
TEST_P(ClapEdition, ProcessesWithMissingSharedAndConstantBuffers)
{
    const host::StereoBuffer silence(1500);
    testing_support::Instance vst(*edition.kind);
    vst->resume();
    const host::StereoBuffer expected = renderVst(*vst.plugin, description, silence, 1500);

    Running clap(edition);
    host::StereoBuffer out(1500, 5.0f);
    float* outputs[2] = {out.channel[0].data(), nullptr};
    const clap::AudioBuffer output{outputs, nullptr, 2, 0, 3};
    clap::AudioBuffer written = output;
    clap_host::EventList none;
    const clap::Process block{0, 1500, nullptr, nullptr, &written, 0, 1, none.input(), clap.out.output()};
    EXPECT_EQ(clap.instance.record()->process(clap.instance.record(), &block), clap::kProcessContinue);
    EXPECT_EQ(std::memcmp(out.channel[0].data(), expected.channel[0].data(), 1500 * sizeof(float)), 0);
    EXPECT_EQ(written.constantMask, 0u);

    // In place, with the input marked constant.
    Running inPlace(edition);
    host::StereoBuffer shared(1500, 0.25f);
    testing_support::Instance vst2(*edition.kind);
    vst2->resume();
    const host::StereoBuffer constant(1500, 0.25f);
    const host::StereoBuffer fromVst = renderVst(*vst2.plugin, description, constant, 1500);
    inPlace.instance.process(shared.at(0).channels, shared.at(0).channels, 1500, none, inPlace.out, 3);
    EXPECT_TRUE(sameSamples(fromVst, shared));

    host::StereoBuffer untouched(16, 5.0f);
    EXPECT_EQ(inPlace.instance.process(untouched.at(0).channels, untouched.at(0).channels, 0, none, inPlace.out),
              clap::kProcessContinue);
    EXPECT_EQ(untouched.channel[0], std::vector<float>(16, 5.0f));
}

// Calls out of order are refused: processing before activation or start, a second activation,
// a null process record; reset is a VST 2 suspend and resume.
TEST_P(ClapEdition, RefusesCallsInTheWrongOrder)
{
    clap_host::Host host;
    clap_host::Instance instance(library(edition), host);
    ASSERT_TRUE(instance.isOpen());
    const clap::Plugin* plugin = instance.record();
    host::StereoBuffer buffer(64);
    clap_host::EventList none, out;
    EXPECT_FALSE(plugin->startProcessing(plugin));
    EXPECT_EQ(instance.process(buffer.at(0).channels, buffer.at(0).channels, 64, none, out), clap::kProcessError);
    plugin->deactivate(plugin);
    plugin->stopProcessing(plugin);
    plugin->reset(plugin);
    EXPECT_FALSE(plugin->init(plugin));
    ASSERT_TRUE(instance.activate(44100.0));
    EXPECT_FALSE(plugin->activate(plugin, 44100.0, 1, 4096));
    EXPECT_EQ(instance.process(buffer.at(0).channels, buffer.at(0).channels, 64, none, out), clap::kProcessError);
    ASSERT_TRUE(instance.startProcessing());
    EXPECT_EQ(plugin->process(plugin, nullptr), clap::kProcessError);

    const host::StereoBuffer input = testing_support::noise(2000, 1.5f, 9);
    host::StereoBuffer actual(2000);
    instance.process(input.at(0).channels, actual.at(0).channels, 1000, none, out);
    plugin->reset(plugin);
    instance.process(input.at(1000).channels, actual.at(1000).channels, 1000, none, out);
    testing_support::Instance vst(*edition.kind);
    vst->resume();
    host::StereoBuffer expected(2000);
    vst->processReplacing(input.at(0), expected.at(0), 1000);
    vst->suspend();
    vst->resume();
    vst->processReplacing(input.at(1000), expected.at(1000), 1000);
    EXPECT_TRUE(sameSamples(expected, actual));

    // Null records and records of no instance of the file are refused.
    EXPECT_FALSE(plugin->init(nullptr));
    EXPECT_EQ(plugin->process(nullptr, nullptr), clap::kProcessError);
    clap::Plugin stranger = *plugin;
    stranger.init = nullptr;
    EXPECT_EQ(plugin->getExtension(&stranger, clap::kExtParams), nullptr);
    // Destroyed while still active, it deactivates itself.
    const clap::PluginFactory* factory = library(edition).factory();
    const clap::Plugin* other = factory->createPlugin(factory, host.record(), edition.id().c_str());
    ASSERT_TRUE(other->init(other));
    ASSERT_TRUE(other->activate(other, 44100.0, 1, 512));
    other->destroy(other);
}

// With the host's thread-check, main-thread calls on the audio thread are refused, and so is
// processing on the main thread.
TEST_P(ClapEdition, RefusesCallsOnTheWrongThreadWhereTheHostTells)
{
    clap_host::HostOffer offer;
    offer.threadCheck = true;
    clap_host::Host host(offer);
    clap_host::Instance instance(library(edition), host);
    ASSERT_TRUE(instance.isOpen());
    ASSERT_TRUE(instance.activate(44100.0));
    const clap::Plugin* plugin = instance.record();
    host::StereoBuffer buffer(64);
    clap_host::EventList none, out;

    std::thread audio([&] {
        host.audioThread = std::this_thread::get_id();
        double value = 0.0;
        EXPECT_FALSE(paramsOf(instance).getValue(plugin, 0, &value));
        EXPECT_TRUE(instance.save().empty());
        plugin->deactivate(plugin);
        EXPECT_TRUE(plugin->startProcessing(plugin));
        EXPECT_EQ(instance.process(buffer.at(0).channels, buffer.at(0).channels, 64, none, out),
                  clap::kProcessContinue);
    });
    audio.join();
    EXPECT_EQ(instance.process(buffer.at(0).channels, buffer.at(0).channels, 64, none, out), clap::kProcessError);
    EXPECT_FALSE(plugin->startProcessing(plugin));
    double value = -1.0;
    EXPECT_TRUE(paramsOf(instance).getValue(plugin, 0, &value));
    EXPECT_FALSE(instance.save().empty());
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ClapEdition, ::testing::Values(&kEditions[0], &kEditions[1]), editionName);
