// What a host sees of both plug-ins through the entry and the effect record: identity, the
// answer to every dispatcher opcode, names, displays, programs and pseudo-parameters.
#include "PluginFixture.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace testing_support;

namespace
{
// Answers 0 to every request, the version query included, so an entry that asks its host for a
// version before building anything must give up.
VstIntPtr VST_CALL refusingHost(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) { return 0; }
} // namespace

// The record is read straight after creation, before the test sends an opcode of its own. The
// flags are compared as a whole, so an added capability fails here just as a dropped one does. The
// null processDoubleReplacing goes with the 0 that effSetProcessPrecision gets in the opcode table
// below.
TEST_P(BothPlugins, EffectRecordShowsIdentityAndCapabilities)
{
    Instance fx(*GetParam());
    const AEffect* e = fx->effect();
    EXPECT_EQ(e->magic, kEffectMagic);
    EXPECT_EQ(e->numPrograms, kNumPrograms);
    EXPECT_EQ(e->numParams, GetParam()->numParams);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->flags, effFlagsHasEditor | effFlagsHasVu | effFlagsCanMono | effFlagsCanReplacing);
    EXPECT_EQ(e->initialDelay, 0);
    EXPECT_EQ(e->realQualities, 0);
    EXPECT_EQ(e->offQualities, 0);
    EXPECT_EQ(e->ioRatio, 1.0f);
    EXPECT_EQ(e->version, 1);
    EXPECT_EQ(e->uniqueID, GetParam()->description.uniqueId);
    EXPECT_NE(e->dispatcher, nullptr);
    EXPECT_NE(e->process, nullptr);
    EXPECT_NE(e->processReplacing, nullptr);
    EXPECT_EQ(e->processDoubleReplacing, nullptr);
    EXPECT_NE(e->object, nullptr);
}

TEST_P(BothPlugins, HostWithoutVersionGetsNoEffect)
{
    host::PluginLibrary& lib = library(*GetParam());
    EXPECT_EQ(lib.entry()(refusingHost), nullptr);
    // With no callback at all, the entry has to test the pointer before it asks for the version,
    // because calling through null is undefined.
    EXPECT_EQ(lib.entry()(nullptr), nullptr);
}

TEST_P(BothPlugins, BothEntryNamesCreateTheSameKindOfEffect)
{
    host::PluginLibrary& lib = library(*GetParam());
    host::Host host;
    for (const char* name : {"main", "VSTPluginMain"})
    {
        // The symbol is looked up by name on each pass, so both exports must exist. A library that
        // drops one stops at the assertion instead of calling a null pointer.
        auto entry = reinterpret_cast<PluginEntryProc>(lib.symbol(name));
        ASSERT_NE(entry, nullptr) << name;
        AEffect* e = entry(host::Host::callback);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->numParams, GetParam()->numParams);
        // This effect is held by a raw pointer, so it is closed by hand. effClose ends it, and e
        // must not be used afterwards.
        e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
    }
}

TEST_P(BothPlugins, DispatcherAnswersEveryOpcodeAsDocumented)
{
    struct Row
    {
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        // The return value only; what an opcode does to the effect's state is checked in the tests
        // that follow.
        VstIntPtr answer;
    };
    // Index 99 still counts as automatable, so that answer involves no range check. The 12345 row
    // shows the value handed back unchanged, and 1000 and -1 stand for numbers that are no known
    // opcode, which get 0.
    const Row rows[] = {
        {effOpen, 0, 0, 0},
        {effGetProgram, 0, 0, 0},
        {effGetVu, 0, 0, 0},
        {effSetSampleRate, 0, 0, 0},
        {effSetBlockSize, 0, 512, 0},
        {effIdentify, 0, 0, kIdentifyAnswer},
        {effGetChunk, 0, 0, 0},
        {effSetChunk, 0, 0, 0},
        {effProcessEvents, 0, 0, 0},
        {effCanBeAutomated, 0, 0, 1},
        {effCanBeAutomated, 3, 0, 1},
        {effCanBeAutomated, 99, 0, 1},
        {effCanBeAutomated, 0, 2, 1}, // index in value, as some hosts send it
        {effString2Parameter, 0, 0, 0},
        {effGetNumProgramCategories, 0, 0, 1},
        {effGetProgramNameIndexed, 0, 0, 0},
        {effCopyProgram, 1, 0, 0},
        {effConnectInput, 0, 1, 1},
        {effConnectOutput, 1, 1, 1},
        {effGetPlugCategory, 0, 0, kPlugCategUnknown},
        {effSetBlockSizeAndSampleRate, 0, 256, 0},
        {effSetBypass, 0, 1, 0},
        {effGetVendorVersion, 0, 0, 0},
        {effGetTailSize, 0, 0, 0},
        {effIdle, 0, 0, 0},
        {effGetParameterProperties, 0, 0, 0},
        {effKeysRequired, 0, 0, 1},
        {effGetVstVersion, 0, 0, kVstVersion},
        {effGetCurrentMidiProgram, 0, 0, -1},
        {effSetTotalSampleToProcess, 0, 12345, 12345},
        {effStartProcess, 0, 0, 0},
        {effStopProcess, 0, 0, 0},
        {effBeginSetProgram, 0, 0, 0},
        {effEndSetProgram, 0, 0, 0},
        {effSetProcessPrecision, 0, 1, 0},
        {effGetNumMidiInputChannels, 0, 0, 0},
        {1000, 0, 0, 0},
        {-1, 0, 0, 0},
    };
    // One instance serves all rows, so each opcode runs on whatever state the rows before it left.
    // A new row that changes state belongs where later answers don't depend on it.
    Instance fx(*GetParam());
    for (const Row& row : rows)
        EXPECT_EQ(fx->dispatch(row.opcode, row.index, row.value), row.answer) << "opcode " << row.opcode;
}

TEST_P(BothPlugins, CloseAnswersOneAndEndsTheEffectWithItsEditor)
{
    host::Host host;
    // The entry is called directly so that the answer to effClose itself can be checked. That call
    // must stay last, since e is dead after it.
    AEffect* e = library(*GetParam()).entry()(host::Host::callback);
    ASSERT_NE(e, nullptr);
    ERect* rect = nullptr;
    EXPECT_EQ(e->dispatcher(e, effEditGetRect, 0, 0, &rect, 0.0f), 1) << "the editor exists from construction on";
    EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f), 1);
}

TEST_P(BothPlugins, VendorAndProductStringsAndUntouchedEffectName)
{
    Instance fx(*GetParam());
    char text[64];
    // The filler leaves no terminator in the buffer, so the first string comparison holds only if
    // the plug-in writes its own.
    std::memset(text, '#', sizeof(text));
    EXPECT_EQ(fx->dispatch(effGetVendorString, 0, 0, text), 1);
    EXPECT_STREQ(text, kVendorName);
    EXPECT_EQ(fx->dispatch(effGetProductString, 0, 0, text), 1);
    EXPECT_STREQ(text, GetParam()->name);
    // The answer 0 alone wouldn't show whether the buffer was written, so known text goes in first
    // and has to survive the call.
    std::strcpy(text, "host's own");
    EXPECT_EQ(fx->dispatch(effGetEffectName, 0, 0, text), 0);
    EXPECT_STREQ(text, "host's own");
}

TEST_P(BothPlugins, KeyEventsTakeAnyModifierValue)
{
    Instance fx(*GetParam());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // In C++, converting a float that doesn't fit the integer type, such as 1e30, an infinity or
    // NaN, is undefined. Code that turns the modifiers into an integer must therefore bound them
    // first, even though the answer here is 0 for each value.
    for (float modifiers : {0.0f, 1.0f, 15.0f, -1.0f, 300.0f, 1e30f, inf, -inf, nan})
        for (VstInt32 opcode : {effEditKeyDown, effEditKeyUp})
            EXPECT_EQ(fx->dispatch(opcode, 'a', 0, nullptr, modifiers), 0) << modifiers << ": no editor window is open";
}

TEST_P(BothPlugins, CanDoAnswersNoForEveryCapability)
{
    Instance fx(*GetParam());
    // The cast only satisfies the dispatcher's char* argument. These are string literals, so the
    // plug-in may read them but must not write to them.
    for (const char* capability : {"bypass", "receiveVstMidiEvent", "sendVstEvents", "plugAsChannelInsert", "", "x"})
        EXPECT_EQ(fx->dispatch(effCanDo, 0, 0, const_cast<char*>(capability)), 0) << capability;
}

TEST_P(BothPlugins, SpeakerArrangementQueryWritesNullIntoBothPointers)
{
    Instance fx(*GetParam());
    // Both pointers start out non-null, so a null afterwards proves a write. One address travels
    // in the value argument and the other in ptr, and both are written although the answer is 0.
    int dummy = 0;
    void* in = &dummy;
    void* out = &dummy;
    EXPECT_EQ(fx->dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), 0);
    EXPECT_EQ(in, nullptr);
    EXPECT_EQ(out, nullptr);
}

TEST_P(BothPlugins, ProgramSelectionIgnoresNumbersOutsideTheBank)
{
    Instance fx(*GetParam());
    fx->setProgram(3);
    EXPECT_EQ(fx->program(), 3);
    // kNumPrograms is the first number past the end, so an off-by-one in the upper bound shows up
    // here.
    std::vector<VstIntPtr> numbers{kNumPrograms, -1, 1000};
#if INTPTR_MAX > INT32_MAX
    // Only the low 32 bits of this one would name a program.
    numbers.push_back((VstIntPtr{1} << 32) + 2);
#endif
    // The range check has to see the full VstIntPtr. Cut to 32 bits first, (1 << 32) + 2 would
    // become 2 and select that program instead of leaving 3 in place.
    for (VstIntPtr outside : numbers)
    {
        fx->dispatch(effSetProgram, 0, outside);
        EXPECT_EQ(fx->program(), 3) << outside;
    }
}

TEST_P(BothPlugins, TextsStayWithinTheHostBufferSizes)
{
    Instance fx(*GetParam());
    const float values[] = {0.0f,
                            1.0f,
                            -1.0f,
                            1e30f,
                            -1e30f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    // The range runs one index past each end, so setting and displaying unknown parameters is
    // covered along with the real ones.
    for (VstInt32 index = -1; index <= GetParam()->numParams; ++index)
        for (float value : values)
        {
            fx->setParameter(index, value);
            for (VstInt32 opcode : {effGetParamDisplay, effGetParamLabel})
            {
                char text[64];
                std::memset(text, '#', sizeof(text));
                fx->dispatch(opcode, index, 0, text);
                // Only bytes from kVstMaxParamStrLen on are checked: text and terminator together
                // must fit below that limit, whatever the value was.
                for (std::size_t i = kVstMaxParamStrLen; i < sizeof(text); ++i)
                    ASSERT_EQ(text[i], '#') << "opcode " << opcode << " index " << index << " value " << value;
            }
        }
    char name[64];
    std::memset(name, '#', sizeof(name));
    fx->dispatch(effGetProgramName, 0, 0, name);
    EXPECT_LT(std::strlen(name), std::size_t{kVstMaxProgNameLen});
}

TEST_P(BothPlugins, LabelsAreEmptyAndUnknownIndicesLeaveTextsUntouched)
{
    Instance fx(*GetParam());
    for (VstInt32 index = -1; index <= GetParam()->numParams; ++index)
        EXPECT_EQ(fx->parameterLabel(index), "") << index;
    EXPECT_EQ(fx->parameterLabel(GetParam()->dump), "");
    // Labels come back empty even for these indices, but names and displays must not touch the
    // host's buffer at all.
    for (VstInt32 index : {GetParam()->numParams, GetParam()->dump, -1})
        for (VstInt32 opcode : {effGetParamName, effGetParamDisplay})
        {
            char text[16] = "untouched";
            fx->dispatch(opcode, index, 0, text);
            EXPECT_STREQ(text, "untouched") << "opcode " << opcode << " index " << index;
        }
}

TEST_P(BothPlugins, PercentAndSwitchDisplays)
{
    struct Row
    {
        float value;
        const char* percent;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The percentage is cut towards zero, not rounded. 0.29f lies just below 0.29, so times 100 it
    // is about 28.999999 and shows 28; a product rounded to float would be 29. Huge values stop at
    // the 32-bit integer limits, whose text is then cut to seven characters: 2147483647 shows as
    // 2147483, and the negative limit as -214748. NaN shows as 0.
    const Row rows[] = {
        {0.5f, "50"}, {1.0f, "100"},      {0.29f, "28"},       {0.58f, "57"},
        {0.01f, "0"}, {0.637f, "63"},     {0.999f, "99"},      {-0.5f, "-50"},
        {nan, "0"},   {1e30f, "2147483"}, {-1e30f, "-214748"}, {std::numeric_limits<float>::infinity(), "2147483"},
    };
    Instance fx(*GetParam());
    const VstInt32 onOff = GetParam()->onOff;
    for (const Row& row : rows)
        for (VstInt32 index : {0, 1, 2})
        {
            fx->setParameter(index, row.value);
            EXPECT_EQ(fx->parameterDisplay(index), row.percent) << index << " at " << row.value;
        }
    // Only a value equal to zero is off. Negative zero compares equal to zero, while NaN compares
    // unequal to everything and so reads as on; 0.0001 is not rounded down to off.
    const std::pair<float, const char*> switches[] = {{0.0f, "off"},  {-0.0f, "off"}, {0.0001f, "on"},
                                                      {0.001f, "on"}, {1.0f, "on"},   {nan, "on"}};
    for (const auto& [value, text] : switches)
    {
        fx->setParameter(onOff, value);
        EXPECT_EQ(fx->parameterDisplay(onOff), text) << value;
    }
}

TEST_P(BothPlugins, FactoryProgramsCarryTheirNamesAndValues)
{
    const PluginKind& kind = *GetParam();
    Instance fx(kind);
    for (int p = 0; p < kNumPrograms; ++p)
    {
        fx->setParameter(kind.onOff, 0.0f); // every program switches the effect on
        fx->setProgram(p);
        // The table's values are cast to float before the exact comparison, because parameters are
        // handed back as float. The program reading is the plain number, 7.0 for program 7, not a
        // fraction of the bank.
        const FactoryProgram& factory = kind.description.factoryPrograms[p];
        EXPECT_EQ(fx->programName(), factory.name);
        EXPECT_EQ(fx->getParameter(kind.program), static_cast<float>(p));
        for (int i = 0; i < kind.numParams; ++i)
            EXPECT_EQ(fx->getParameter(i), static_cast<float>(factory.values[i]))
                << "program " << p << " parameter " << i;
        EXPECT_EQ(fx->getParameter(kind.onOff), 1.0f) << "program " << p;
    }
}

TEST_P(BothPlugins, NewInstanceStartsOnProgramZeroWithRefreshRaised)
{
    Instance fx(*GetParam());
    EXPECT_EQ(fx->program(), 0);
    EXPECT_EQ(fx->getParameter(GetParam()->refresh), 1.0f);
    EXPECT_EQ(fx->getParameter(GetParam()->program), 0.0f);
}

TEST_P(BothPlugins, SelectingAProgramRestoresItsFactoryValuesButKeepsNames)
{
    Instance fx(*GetParam());
    const int parameter = GetParam()->percentParameter;
    const float factory = fx->getParameter(parameter);
    // The edit must differ from the factory value, or its disappearance after going to program 1
    // and back would prove nothing.
    fx->setParameter(parameter, 0.3f);
    fx->setProgram(1);
    fx->setProgram(0);
    EXPECT_EQ(fx->getParameter(parameter), factory);

    fx->setProgram(2);
    char name[] = "a name that is far longer than the field";
    fx->dispatch(effSetProgramName, 0, 0, name);
    fx->setProgram(5);
    fx->setProgram(2);
    // The name is cut to 23 characters, here "a name that is far long", and that cut name survives
    // a switch to program 5 and back.
    EXPECT_EQ(fx->programName(), std::string(name, 23));
}

TEST_P(BothPlugins, PseudoParametersAnswerAndCommand)
{
    const PluginKind& kind = *GetParam();
    Instance fx(kind);
    fx->setProgram(3);
    EXPECT_EQ(fx->getParameter(kind.program), 3.0f);
    EXPECT_EQ(fx->getParameter(kind.dump), 0.0f);
    EXPECT_EQ(fx->getParameter(-1), 0.0f);
    EXPECT_EQ(fx->getParameter(1000), 0.0f);

    struct Step
    {
        VstInt32 index;
        float value;
        float refreshAfter;
    };
    // The order matters, since each step starts from the flag the previous one left. Program is
    // written right after a raise so that the lowering is visible. The last two rows start from 0
    // and show only that they don't raise it. The dump row stays just below 1 because exactly 1
    // would write the file.
    const Step steps[] = {
        {2, 0.25f, 1.0f},                                       // a real parameter raises the request
        {kind.refresh, 0.0f, 0.0f},                             // the editor lowers it
        {kind.refresh, 1.0f, 1.0f},                             // exactly 1 raises it
        {kind.refresh, 0.5f, 0.0f},                             // anything else lowers it
        {kind.refresh, 1.0f, 1.0f}, {kind.program, 7.0f, 0.0f}, // every call starts by lowering it
        {kind.dump, 0.999f, 0.0f},  {-1, 1.0f, 0.0f},
    };
    for (const Step& step : steps)
    {
        fx->setParameter(step.index, step.value);
        EXPECT_EQ(fx->getParameter(kind.refresh), step.refreshAfter) << step.index << " = " << step.value;
    }
    EXPECT_EQ(fx->program(), 3) << "the program reading is not a command";
}

TEST_P(BothPlugins, ParameterNamesAreCopiedWhole)
{
    Instance fx(*GetParam());
    // The comparison is with the full name from the description, so a name shortened on the way to
    // the host fails.
    for (int i = 0; i < GetParam()->numParams; ++i)
        EXPECT_EQ(fx->parameterName(i), GetParam()->description.parameters[i].name);
}

// GoogleTest ties an instantiation to the suite, not to the source file. Other BothPlugins cases
// linked into the same program, such as those in ProcessingTest.cpp, run through this one as well,
// and a second instantiation would run them all again.
INSTANTIATE_TEST_SUITE_P(Protocol, BothPlugins, ::testing::Values(&kDistortion, &kChorus), kindName);

// Mode lands on the value of the mode it selects (the target reads that back) and shows the
// mode's number; the factory programs select the modes they are written for.
TEST(ChorusMode, IsQuantisedAndShownAsItsNumber)
{
    struct Case
    {
        float value;
        int mode;
    };
    // The pairs bracket the edges: 0.329 is still mode 1 and 0.33 already mode 2, while mode 4
    // begins only above 0.99. Values outside 0 to 1 fall to the nearest end, so -3 gives mode 1
    // and 7 gives mode 4.
    const Case cases[] = {{-3.0f, 1}, {-0.2f, 1}, {0.0f, 1},  {0.2f, 1}, {0.329f, 1}, {0.33f, 2},
                          {0.5f, 2},  {0.66f, 3}, {0.99f, 3}, {1.0f, 4}, {7.0f, 4}};
    Instance fx(kChorus);
    for (const Case& c : cases)
    {
        fx->setParameter(kMode, c.value);
        // Modes count from 1 and the table from 0. Setting 0.5 selects mode 2, so the parameter
        // reads back kChorusModes[1].value, whatever was sent.
        EXPECT_EQ(fx->getParameter(kMode), kChorusModes[c.mode - 1].value) << c.value;
        EXPECT_EQ(fx->parameterDisplay(kMode), std::to_string(c.mode)) << c.value;
    }

    // These numbers are written out rather than worked out from the factory values, so a change to
    // either the program table or the mode edges that moves a program to another mode shows here.
    const int programModes[kNumPrograms] = {1, 3, 1, 3, 4, 2, 4, 1, 3, 4};
    for (int p = 0; p < kNumPrograms; ++p)
    {
        fx->setProgram(p);
        EXPECT_EQ(fx->parameterDisplay(kMode), std::to_string(programModes[p])) << "program " << p;
    }
}
