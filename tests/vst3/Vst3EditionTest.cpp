// The VST 3 editions as a host sees them through their exported entry, held to the VST 2
// plug-ins: the factory and its classes, the buses, the parameters and their texts, the program
// list, the state, and for the same settings, changes and host blocks the same samples.
#include "Renders.h"
#include "Signals.h"
#include "Vst3Fixture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace testing_support;
using namespace vst3_testing;
using namespace vst3host;

namespace
{
// The four words of an ID as written in the published interface ("4B415256 ..."), read back from
// its 16 bytes in the platform's layout: all four words big-endian, except on Windows, whose
// GUID layout has the first word and the second word's halves little-endian.
std::string wordsOf(const char* id)
{
    unsigned char b[16];
    std::memcpy(b, id, sizeof b);
#if defined(_WIN32)
    std::swap(b[0], b[3]);
    std::swap(b[1], b[2]);
    std::swap(b[4], b[5]);
    std::swap(b[6], b[7]);
#endif
    std::string text;
    char digits[3];
    for (int i = 0; i < 16; ++i)
    {
        std::snprintf(digits, sizeof digits, "%02X", b[i]);
        text += digits;
        if (i % 4 == 3 && i < 15)
            text += ' ';
    }
    return text;
}

class Vst3Edition : public ::testing::TestWithParam<const Edition*>
{
protected:
    const Edition& edition = *GetParam();
    const PluginKind& kind = *edition.kind;
};
} // namespace

// Saved projects find the classes by these IDs: they are written out here so that no change of
// the code can move them.
TEST_P(Vst3Edition, OffersAProcessorAndItsControllerUnderStableIdsFromTheVendor)
{
    IPluginFactory* factory = moduleOf(edition).factory();
    ASSERT_NE(factory, nullptr) << moduleOf(edition).error();
    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "KARVO");
    ASSERT_EQ(factory->countClasses(), 2);

    const bool distortion = &kind == &kDistortion;
    const char* expected[2] = {
        distortion ? "4B415256 4F565333 4B566469 50726F63" : "4B415256 4F565333 4B566368 50726F63",
        distortion ? "4B415256 4F565333 4B566469 4374726C" : "4B415256 4F565333 4B566368 4374726C"};
    const char* categories[2] = {"Audio Module Class", "Component Controller Class"};
    auto factory2 = query<IPluginFactory2>(factory);
    ASSERT_TRUE(factory2);
    for (int32 i = 0; i < 2; ++i)
    {
        PClassInfo2 classInfo{};
        ASSERT_EQ(factory2->getClassInfo2(i, &classInfo), kResultOk);
        EXPECT_EQ(wordsOf(classInfo.cid), expected[i]);
        EXPECT_STREQ(classInfo.category, categories[i]);
        EXPECT_STREQ(classInfo.name, kind.name);
        EXPECT_STREQ(classInfo.vendor, "KARVO");
        EXPECT_STREQ(classInfo.version, KARVO_VERSION);
        EXPECT_EQ(classInfo.cardinality, 0x7FFFFFFF);
        if (i == 0)
        {
            EXPECT_STREQ(classInfo.subCategories, distortion ? "Fx|Distortion" : "Fx|Modulation");
        }
        PClassInfo plain{};
        ASSERT_EQ(factory->getClassInfo(i, &plain), kResultOk);
        EXPECT_EQ(std::memcmp(plain.cid, classInfo.cid, 16), 0);
    }

    Vst3Instance fx(edition);
    TUID controllerId{};
    ASSERT_EQ(fx->componentPart()->getControllerClassId(controllerId), kResultOk);
    EXPECT_EQ(wordsOf(controllerId), expected[1]);

    void* made = &info;
    EXPECT_EQ(factory->createInstance("no such class ID", IComponent::iid.bytes, &made), kNoInterface);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(factory->createInstance(nullptr, IComponent::iid.bytes, &made), kInvalidArgument);
    EXPECT_EQ(factory->getClassInfo(2, nullptr), kInvalidArgument);
    PClassInfo beyond{};
    EXPECT_EQ(factory->getClassInfo(2, &beyond), kInvalidArgument);
}

TEST_P(Vst3Edition, HasOneStereoBusEachWayAndTakesOnlyStereoAndSingleSamples)
{
    Vst3Instance fx(edition);
    IComponent* component = fx->componentPart();
    IAudioProcessor* processor = fx->processorPart();
    for (BusDirection direction : {kInput, kOutput})
    {
        ASSERT_EQ(component->getBusCount(kAudio, direction), 1);
        EXPECT_EQ(component->getBusCount(kEvent, direction), 0);
        BusInfo bus{};
        ASSERT_EQ(component->getBusInfo(kAudio, direction, 0, bus), kResultOk);
        EXPECT_EQ(bus.channelCount, 2);
        EXPECT_EQ(bus.busType, kMain);
        EXPECT_EQ(bus.flags, kDefaultActive);
        EXPECT_EQ(component->getBusInfo(kAudio, direction, 1, bus), kInvalidArgument);
        SpeakerArrangement arrangement = 0;
        ASSERT_EQ(processor->getBusArrangement(direction, 0, arrangement), kResultOk);
        EXPECT_EQ(arrangement, kStereo);
    }
    SpeakerArrangement stereo[2] = {kStereo, kStereo};
    SpeakerArrangement mono = 1, surround = 0x3F;
    EXPECT_EQ(processor->setBusArrangements(stereo, 1, stereo + 1, 1), kResultOk);
    EXPECT_EQ(processor->setBusArrangements(&mono, 1, &mono, 1), kResultFalse);
    EXPECT_EQ(processor->setBusArrangements(&surround, 1, stereo, 1), kResultFalse);
    EXPECT_EQ(processor->setBusArrangements(stereo, 2, stereo, 2), kResultFalse);
    EXPECT_EQ(processor->setBusArrangements(nullptr, 1, nullptr, 1), kResultFalse);

    EXPECT_EQ(processor->canProcessSampleSize(kSample32), kResultOk);
    EXPECT_EQ(processor->canProcessSampleSize(kSample64), kResultFalse);
    ProcessSetup doubles{kRealtime, kSample64, 512, 44100.0};
    EXPECT_EQ(processor->setupProcessing(doubles), kResultFalse);
    EXPECT_EQ(processor->getLatencySamples(), 0u);
}

// One parameter per VST 2 parameter under its index, then the program change and the reading.
TEST_P(Vst3Edition, ListsTheVstPluginsParametersThenTheProgramChangeAndTheReading)
{
    Vst3Instance fx(edition);
    testing_support::Instance vst(kind);
    IEditController* controller = fx->controllerPart();
    ASSERT_EQ(controller->getParameterCount(), kind.numParams + 2);
    for (int32 i = 0; i < kind.numParams; ++i)
    {
        vst3::ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(i, info), kResultOk);
        EXPECT_EQ(info.id, static_cast<ParamID>(i));
        EXPECT_EQ(ascii(info.title), vst->parameterName(i));
        const ::ParameterInfo& parameter = kind.description.parameters[i];
        const int steps = parameter.display == DisplayRule::onOff ? 1 : parameter.numSteps ? parameter.numSteps - 1 : 0;
        EXPECT_EQ(info.stepCount, steps) << vst->parameterName(i);
        EXPECT_EQ(info.defaultNormalizedValue, vst->getParameter(i));
        EXPECT_EQ(controller->getParamNormalized(info.id), vst->getParameter(i));
        EXPECT_TRUE(info.flags & kCanAutomate);
        EXPECT_FALSE(info.flags & (kIsReadOnly | kIsProgramChange));
    }
    vst3::ParameterInfo program{}, reading{};
    ASSERT_EQ(controller->getParameterInfo(kind.numParams, program), kResultOk);
    EXPECT_EQ(program.id, kProgramId);
    EXPECT_EQ(program.stepCount, 9);
    EXPECT_EQ(program.flags & (kIsProgramChange | kIsList), kIsProgramChange | kIsList);
    EXPECT_EQ(program.unitId, kRootUnitId);
    ASSERT_EQ(controller->getParameterInfo(kind.numParams + 1, reading), kResultOk);
    EXPECT_EQ(reading.id, kReadingId);
    EXPECT_EQ(ascii(reading.title), kind.description.readingName);
    EXPECT_TRUE(reading.flags & kIsReadOnly);
    EXPECT_FALSE(reading.flags & kCanAutomate);

    vst3::ParameterInfo none{};
    EXPECT_EQ(controller->getParameterInfo(-1, none), kInvalidArgument);
    EXPECT_EQ(controller->getParameterInfo(kind.numParams + 2, none), kInvalidArgument);
}

// A value's text is the VST 2 plug-in's display of it, and the text typed back gives a value of
// that text.
TEST_P(Vst3Edition, ShowsEveryValueAsTheVstPluginAndTakesItsTextBack)
{
    Vst3Instance fx(edition);
    IEditController* controller = fx->controllerPart();
    const float values[] = {0.0f, 0.0001f, 0.01f, 0.29f, 0.33f, 0.5f, 0.58f, 0.66f, 0.999f, 1.0f};
    for (int32 i = 0; i < kind.numParams; ++i)
        for (float value : values)
        {
            testing_support::Instance vst(kind);
            vst->setParameter(i, value);
            const std::string expected = vst->parameterDisplay(i);
            String128 text{};
            ASSERT_EQ(controller->getParamStringByValue(static_cast<ParamID>(i), value, text), kResultOk);
            EXPECT_EQ(ascii(text), expected) << vst->parameterName(i) << " at " << value;
            ParamValue typed = -1.0;
            ASSERT_EQ(controller->getParamValueByString(static_cast<ParamID>(i), text, typed), kResultOk);
            String128 again{};
            controller->getParamStringByValue(static_cast<ParamID>(i), typed, again);
            EXPECT_EQ(ascii(again), expected) << vst->parameterName(i) << " from " << expected;
        }
    String128 nonsense{u'?', u'?', 0};
    ParamValue typed = 0.0;
    EXPECT_EQ(controller->getParamValueByString(0, nonsense, typed), kResultFalse);
    String128 text{};
    EXPECT_EQ(controller->getParamStringByValue(999, 0.5, text), kInvalidArgument);
    EXPECT_EQ(controller->getParamStringByValue(0, 0.5, nullptr), kInvalidArgument);
    EXPECT_EQ(controller->setParamNormalized(999, 0.5), kInvalidArgument);
    EXPECT_EQ(controller->getParamNormalized(999), 0.0);
}

// Hosts list the factory presets from the program list the program change's unit names.
TEST_P(Vst3Edition, NamesTheTenProgramsInTheListOfTheProgramChangesUnit)
{
    Vst3Instance fx(edition);
    auto units = query<IUnitInfo>(fx->controllerPart());
    ASSERT_TRUE(units);
    ASSERT_EQ(units->getUnitCount(), 1);
    UnitInfo unit{};
    ASSERT_EQ(units->getUnitInfo(0, unit), kResultOk);
    EXPECT_EQ(unit.id, kRootUnitId);
    EXPECT_EQ(unit.parentUnitId, -1);
    ASSERT_EQ(units->getProgramListCount(), 1);
    ProgramListInfo list{};
    ASSERT_EQ(units->getProgramListInfo(0, list), kResultOk);
    EXPECT_EQ(list.id, unit.programListId);
    ASSERT_EQ(list.programCount, 10);
    testing_support::Instance vst(kind);
    for (int32 p = 0; p < 10; ++p)
    {
        vst->setProgram(p);
        String128 name{}, text{};
        ASSERT_EQ(units->getProgramName(list.id, p, name), kResultOk);
        EXPECT_EQ(ascii(name), vst->programName());
        ASSERT_EQ(fx->controllerPart()->getParamStringByValue(kProgramId, programValue(p), text), kResultOk);
        EXPECT_EQ(ascii(text), vst->programName());
        ParamValue typed = -1.0;
        ASSERT_EQ(fx->controllerPart()->getParamValueByString(kProgramId, name, typed), kResultOk);
        EXPECT_EQ(typed, programValue(p));
    }
    String128 name{};
    EXPECT_EQ(units->getProgramName(list.id, 10, name), kInvalidArgument);
    EXPECT_EQ(units->getProgramName(list.id + 1, 0, name), kInvalidArgument);
}

// A program chosen on the controller, as a host's preset menu does, brings the program's values
// there at once, without a restart asked for inside the call (which hosts may wait on); the
// processor, given the program change, sends the values it now holds out to the host.
TEST_P(Vst3Edition, AProgramChangeBringsItsValuesToTheControllerAndOutOfTheProcessor)
{
    Vst3Instance fx(edition, 44100.0);
    IEditController* controller = fx->controllerPart();
    fx->activate(true);
    host::StereoBuffer buffer(64);
    for (int p : {7, 2})
    {
        ASSERT_EQ(controller->setParamNormalized(kProgramId, programValue(p)), kResultOk);
        EXPECT_EQ(controller->getParamNormalized(kProgramId), programValue(p));
        ParameterChangeList changes;
        changes.add(kProgramId, 10, programValue(p));
        ASSERT_EQ(fx->process(buffer.at(0), buffer.at(0), 64, &changes), kResultOk);
        const std::vector<float> expected = programValues(kind, p);
        for (int i = 0; i < kind.numParams; ++i)
        {
            EXPECT_EQ(controller->getParamNormalized(static_cast<ParamID>(i)), expected[i]) << "program " << p;
            EXPECT_EQ(fx->lastOutput(static_cast<ParamID>(i)), expected[i]) << "program " << p;
        }
    }
    EXPECT_TRUE(fx->handler().restarts.empty());
    ParameterChangeList knob;
    knob.add(0, 0, 0.25);
    fx->process(buffer.at(0), buffer.at(0), 64, &knob);
    EXPECT_EQ(fx->lastOutput(0), -1.0) << "values go out only after a program change";
    EXPECT_EQ(controller->setParamNormalized(kProgramId, std::nan("")), kInvalidArgument);
    EXPECT_EQ(controller->getParamNormalized(kProgramId), programValue(2));
}

namespace
{
// An instance running a program with two values changed, as a session leaves it.
std::vector<std::uint8_t> stateOfASession(const Edition& edition, int program)
{
    Vst3Instance fx(edition, 48000.0);
    fx->activate(true);
    ParameterChangeList changes;
    changes.add(kProgramId, 0, programValue(program));
    changes.add(0, 10, 0.123);
    changes.add(static_cast<ParamID>(edition.kind->onOff), 20, 0.0);
    host::StereoBuffer buffer(64);
    fx->process(buffer.at(0), buffer.at(0), 64, &changes);
    fx->activate(false);
    return fx->state();
}

host::StereoBuffer renderAfterState(const Edition& edition, const std::vector<std::uint8_t>* state)
{
    Vst3Instance fx(edition, 48000.0);
    if (state)
    {
        EXPECT_EQ(fx->setState(*state), kResultOk);
    }
    fx->activate(true);
    host::StereoBuffer output(3000);
    fx->render(makeInput(3000), output, 256);
    return output;
}
} // namespace

// The state holds every value and the program: another instance given it holds the same state,
// shows it on its controller and sounds as the one it came from.
TEST_P(Vst3Edition, RestoresEveryValueAndTheProgramFromItsState)
{
    const std::vector<std::uint8_t> saved = stateOfASession(edition, 4);
    ASSERT_FALSE(saved.empty());
    Vst3Instance restored(edition);
    ASSERT_EQ(restored->setState(saved), kResultOk);
    EXPECT_EQ(restored->state(), saved);
    IEditController* controller = restored->controllerPart();
    EXPECT_EQ(controller->getParamNormalized(kProgramId), programValue(4));
    EXPECT_EQ(controller->getParamNormalized(0), 0.123f);
    EXPECT_EQ(controller->getParamNormalized(static_cast<ParamID>(kind.onOff)), 0.0);

    testing_support::VstSession vst(kind, 48000.0f, 4);
    vst.fx->setParameter(0, 0.123f);
    vst.fx->setParameter(kind.onOff, 0.0f);
    host::StereoBuffer expected(3000);
    host::render(*vst.fx.plugin, makeInput(3000), expected, 256);
    EXPECT_TRUE(sameSamples(expected, renderAfterState(edition, &saved), "VST 3"));
}

// A state that is not exactly one of this effect's is refused and changes nothing.
TEST_P(Vst3Edition, RefusesBadStateAndKeepsItsOwn)
{
    const std::vector<std::uint8_t> good = stateOfASession(edition, 6);
    auto withByte = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::uint8_t> nanValue = good;
    std::memcpy(nanValue.data() + 16, &nan, sizeof nan);
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"empty", {}},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"oversized",
         [&] {
             std::vector<std::uint8_t> bytes = good;
             bytes.push_back(0);
             return bytes;
         }()},
        {"far oversized", std::vector<std::uint8_t>(4096, 0)},
        {"wrong signature", withByte(0, 'X')},
        {"wrong version", withByte(4, 2)},
        {"another effect's", withByte(8, 0)},
        {"non-finite value", nanValue},
        {"program outside the bank", withByte(16 + 4 * static_cast<std::size_t>(kind.numParams), 10)},
        {"name without its end",
         [&] {
             std::vector<std::uint8_t> bytes = good;
             std::fill(bytes.end() - 24, bytes.end(), 'a');
             return bytes;
         }()},
    };
    const host::StereoBuffer untouched = renderAfterState(edition, nullptr);
    for (const auto& [name, bytes] : cases)
    {
        Vst3Instance fx(edition, 48000.0);
        const std::vector<std::uint8_t> before = fx->state();
        Ref<MemoryStream> stream(MemoryStream::make(bytes));
        EXPECT_EQ(fx->componentPart()->setState(stream.get()), kResultFalse) << name;
        Ref<MemoryStream> again(MemoryStream::make(bytes));
        EXPECT_EQ(fx->controllerPart()->setComponentState(again.get()), kResultFalse) << name;
        EXPECT_EQ(fx->state(), before) << name;
        EXPECT_EQ(fx->controllerPart()->getParamNormalized(kProgramId), 0.0) << name;
        fx->activate(true);
        host::StereoBuffer output(3000);
        fx->render(makeInput(3000), output, 256);
        EXPECT_TRUE(sameSamples(untouched, output, "VST 3")) << name;
    }
    EXPECT_EQ(Vst3Instance(edition)->componentPart()->setState(nullptr), kResultFalse);
    EXPECT_EQ(Vst3Instance(edition)->componentPart()->getState(nullptr), kResultFalse);
}

// The reading leaves every process call as an output parameter, as the VST 2 panel reads it.
TEST_P(Vst3Edition, SendsTheReadingOutAfterEveryProcessCall)
{
    Vst3Instance fx(edition, 44100.0);
    testing_support::VstSession vst(kind, 44100.0f, 0);
    fx->activate(true);
    const host::StereoBuffer input = makeInput(2048);
    host::StereoBuffer output(2048), expected(2048);
    for (std::size_t start = 0; start < 2048; start += 512)
    {
        fx->process(input.at(start), output.at(start), 512);
        vst.fx->processReplacing(input.at(start), expected.at(start), 512);
        EXPECT_EQ(fx->lastOutput(kReadingId), vst.fx->getParameter(kind.reading)) << "after frame " << start;
    }
}

// Every object answers for its own interfaces and their parents, and refuses any other ID or a
// missing pointer.
TEST_P(Vst3Edition, AnswersOnlyForItsInterfacesAndRefusesNullPointers)
{
    Vst3Instance fx(edition);
    struct Case
    {
        const char* object;
        FUnknown* unknown;
        std::vector<const Uid*> answers;
        std::vector<const Uid*> refuses;
    };
    const std::vector<Case> cases = {
        {"factory",
         moduleOf(edition).factory(),
         {&FUnknown::iid, &IPluginFactory::iid, &IPluginFactory2::iid},
         {&IComponent::iid, &IEditController::iid}},
        {"processor",
         fx->componentPart(),
         {&FUnknown::iid, &IPluginBase::iid, &IComponent::iid, &IAudioProcessor::iid, &IConnectionPoint::iid},
         {&IEditController::iid, &IUnitInfo::iid, &IPlugView::iid, &IPluginFactory::iid}},
        {"controller",
         fx->controllerPart(),
         {&FUnknown::iid, &IPluginBase::iid, &IEditController::iid, &IUnitInfo::iid, &IConnectionPoint::iid},
         {&IComponent::iid, &IAudioProcessor::iid, &IBStream::iid}},
    };
    for (const Case& c : cases)
    {
        for (const Uid* id : c.answers)
        {
            void* object = nullptr;
            EXPECT_EQ(c.unknown->queryInterface(id->bytes, &object), kResultOk) << c.object;
            ASSERT_NE(object, nullptr) << c.object;
            static_cast<FUnknown*>(object)->release();
        }
        for (const Uid* id : c.refuses)
        {
            void* object = &fx;
            EXPECT_EQ(c.unknown->queryInterface(id->bytes, &object), kNoInterface) << c.object;
            EXPECT_EQ(object, nullptr) << c.object;
        }
        EXPECT_EQ(c.unknown->queryInterface(FUnknown::iid.bytes, nullptr), kInvalidArgument) << c.object;
        void* object = nullptr;
        EXPECT_EQ(c.unknown->queryInterface(nullptr, &object), kInvalidArgument) << c.object;
    }
    EXPECT_EQ(fx->componentPart()->getControllerClassId(nullptr), kInvalidArgument);
    EXPECT_EQ(fx->controllerPart()->createView("no such view"), nullptr);
    EXPECT_EQ(fx->controllerPart()->createView(nullptr), nullptr);
}

// Calls out of order or out of shape get an error, or what the VST 2 plug-in does with their
// counterpart; none writes where it should not.
TEST_P(Vst3Edition, RefusesProcessingItCannotDoAndSurvivesOddBuffers)
{
    Vst3Instance fx(edition, 44100.0);
    const host::StereoBuffer input = makeInput(512);
    host::StereoBuffer output(512, 7.0f);
    EXPECT_EQ(fx->process(input.at(0), output.at(0), 512), kNotInitialized) << "before setActive";
    EXPECT_EQ(output.channel[0][0], 7.0f);

    ASSERT_EQ(fx->activate(true), kResultOk);
    ProcessSetup setup{kRealtime, kSample32, 512, 96000.0};
    EXPECT_EQ(fx->processorPart()->setupProcessing(setup), kResultFalse) << "while active";

    float* channels[2] = {output.channel[0].data(), output.channel[1].data()};
    float* one[1] = {output.channel[0].data()};
    AudioBusBuffers stereo{2, 0, {channels}};
    AudioBusBuffers mono{1, 0, {one}};
    AudioBusBuffers none{2, 0, {nullptr}};
    struct Case
    {
        const char* name;
        int32 sampleSize, frames, buses;
        AudioBusBuffers* bus;
        tresult expected;
    };
    const Case cases[] = {
        {"64-bit samples", kSample64, 64, 1, &stereo, kInvalidArgument},
        {"negative length", kSample32, -1, 1, &stereo, kInvalidArgument},
        {"no buses", kSample32, 64, 0, nullptr, kResultOk},
        {"a bus count without buses", kSample32, 64, 1, nullptr, kResultOk},
        {"a mono bus", kSample32, 64, 1, &mono, kResultOk},
        {"a bus without channels", kSample32, 64, 1, &none, kResultOk},
        {"no frames", kSample32, 0, 1, &stereo, kResultOk},
    };
    for (const Case& c : cases)
    {
        ProcessData data{};
        data.symbolicSampleSize = c.sampleSize;
        data.numSamples = c.frames;
        data.numInputs = data.numOutputs = c.buses;
        data.inputs = data.outputs = c.bus;
        EXPECT_EQ(fx->processorPart()->process(data), c.expected) << c.name;
    }
    EXPECT_TRUE(allFiniteWithin(output, 8.0f));
}

// A host's odd values (NaN, beyond 0..1, beyond single precision) reach the effect as the VST 2
// plug-in takes them through setParameter; unknown IDs and program numbers outside the bank are
// passed over, an input flagged silent is heard as silence, and changes in a call of no frames
// hold from the next call on.
TEST_P(Vst3Edition, TakesOddValuesAsTheVstPluginTakesThem)
{
    Vst3Instance vst3(edition, 44100.0);
    vst3->activate(true);
    VstSession vst(kind, 44100.0f, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const std::vector<Change> changes = {{100, 0, std::nan("")}, {100, 1, 1.5},        {700, 0, 0.5},
                                         {900, 2, -0.5},         {1300, 1, 1e300},     {1301, 1, -1e300},
                                         {1800, 1, 0.25},        {2000, 999, 0.5},     {2100, kProgramId, 1.5},
                                         {2200, kProgramId, -1}, {2300, kReadingId, 1}};
    const std::vector<Change> vstChanges = {{100, 0, nan},       {100, 1, 1.5},        {700, 0, 0.5},  {900, 2, -0.5},
                                            {1300, 1, infinity}, {1301, 1, -infinity}, {1800, 1, 0.25}};
    const host::StereoBuffer input = makeInput(3000);
    host::StereoBuffer expected(3000), actual(3000);
    renderCut(*vst.fx.plugin, input, expected, 512, vstChanges, kProgramId);
    vst3->render(input, actual, 512, changes);
    EXPECT_TRUE(sameSamples(expected, actual, "VST 3"));

    // Silence flagged on an input full of noise, after a change in a call of no frames.
    ParameterChangeList flush;
    flush.add(0, 0, 0.9);
    ASSERT_EQ(vst3->process(input.at(0), actual.at(0), 0, &flush), kResultOk);
    vst.fx->setParameter(0, 0.9f);
    host::StereoBuffer silence(512), quiet(512), flagged(512);
    vst.fx->processReplacing(silence.at(0), quiet.at(0), 512);
    float* in[2] = {const_cast<float*>(input.channel[0].data()), const_cast<float*>(input.channel[1].data())};
    float* out[2] = {flagged.channel[0].data(), flagged.channel[1].data()};
    AudioBusBuffers inputBus{2, 3, {in}};
    AudioBusBuffers outputBus{2, 3, {out}};
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = 512;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    ASSERT_EQ(vst3->processorPart()->process(data), kResultOk);
    EXPECT_TRUE(sameSamples(quiet, flagged, "VST 3"));
    EXPECT_EQ(outputBus.silenceFlags, 0u);
}

// Hosts restore a session into a running effect (Ardour activates, then sets the state): the
// state holds at once for the host, and sounds from the next process call on as the VST 2
// plug-in sounds when a host sets the program and the values between two calls.
TEST_P(Vst3Edition, TakesAStateWhileActiveFromTheNextProcessCallOn)
{
    const std::vector<std::uint8_t> saved = stateOfASession(edition, 8);
    Vst3Instance fx(edition, 48000.0);
    fx->activate(true);
    VstSession vst(kind, 48000.0f, 0);
    const host::StereoBuffer input = makeInput(3256);
    host::StereoBuffer expected(3256), actual(3256);
    fx->process(input.at(0), actual.at(0), 256);
    vst.fx->processReplacing(input.at(0), expected.at(0), 256);

    EXPECT_EQ(fx->setState(saved), kResultOk);
    EXPECT_EQ(fx->state(), saved);
    EXPECT_EQ(fx->controllerPart()->getParamNormalized(kProgramId), programValue(8));
    vst.fx->setProgram(8);
    vst.fx->setParameter(0, 0.123f);
    vst.fx->setParameter(kind.onOff, 0.0f);
    for (std::size_t start = 256; start < 3256; start += 500)
    {
        fx->process(input.at(start), actual.at(start), 500);
        vst.fx->processReplacing(input.at(start), expected.at(start), 500);
    }
    EXPECT_TRUE(sameSamples(expected, actual, "VST 3"));
    EXPECT_EQ(fx->state(), saved);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, Vst3Edition, ::testing::Values(&kEditions[0], &kEditions[1]), editionName);

namespace
{
using RenderCase = testing_support::ProgramRender<Edition>;

class Vst3Render : public ::testing::TestWithParam<RenderCase>
{
};
} // namespace

// The program as a host loads it, then segments with changes at frames inside host blocks: two
// knobs (and so the chorus's Mode in some programs), two changes at one frame, On/Off off and on
// again, another program, and a deactivate and activate between segments; the VST 2 plug-in gets
// the same values through setParameter and setProgram at the same frames, and a suspend and
// resume where the VST 3 edition is deactivated and activated.
TEST_P(Vst3Render, EqualsTheVstPluginBitForBit)
{
    const RenderCase& test = GetParam();
    const PluginKind& kind = *test.edition->kind;
    Vst3Instance vst3(*test.edition, test.rate);
    ASSERT_EQ(vst3->activate(true), kResultOk);
    VstSession vst(kind, static_cast<float>(test.rate), test.program);

    constexpr std::size_t kSegment = 4500;
    const host::StereoBuffer input = makeInput(kSegment);
    const auto p = static_cast<float>(test.program);
    const ParamID onOff = static_cast<ParamID>(kind.onOff);
    const ParamID knob = static_cast<ParamID>(test.program % kind.onOff);
    const ParamID other = static_cast<ParamID>((test.program + 1) % kind.onOff);
    for (int segment = 0; segment < 3; ++segment)
    {
        std::vector<Change> changes;
        if (segment == 0)
            changes = {{0, kProgramId, programValue(test.program)},
                       {1037, knob, 0.15f + 0.07f * p},
                       {1037, other, 0.9f - 0.06f * p},
                       {2049, onOff, 0.0},
                       {2050, onOff, 1.0},
                       {3333, knob, 0.5}};
        if (segment == 1)
            changes = {{700, kProgramId, programValue((test.program + 1) % 10)}, {4095, other, 0.25}};
        if (segment == 2)
        {
            vst3->activate(false);
            vst.fx->suspend();
            vst3->activate(true);
            vst.fx->resume();
            changes = {{1, knob, 0.75}, {4096, onOff, 0.0}};
        }
        host::StereoBuffer expected(kSegment), actual(kSegment);
        // The session already holds the first program.
        const std::vector<Change> vstChanges(changes.begin() + (segment == 0 ? 1 : 0), changes.end());
        renderCut(*vst.fx.plugin, input, expected, test.hostBlock, vstChanges, kProgramId);
        vst3->render(input, actual, test.hostBlock, changes);
        ASSERT_TRUE(sameSamples(expected, actual, "VST 3")) << "segment " << segment;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, Vst3Render, ::testing::ValuesIn(programRenders(kEditions)), programRenderName);
