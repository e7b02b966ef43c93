// The one way every format hosts an effect: what EffectHost makes of a format's calls, seen by an
// effect that records them; the saved state's format; the panel's stand-in effect; the display
// texts and their inverse.
#include "ChorusDescription.h"
#include "DistortionDescription.h"
#include "EffectHost.h"
#include "EffectState.h"
#include "PanelEffect.h"
#include "ParameterText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using hosting::EffectHost;
using hosting::EffectState;
using hosting::ParameterChange;

namespace
{
// NaN compares unequal even to itself, so the tests recognise it by its logged or displayed text,
// not by EXPECT_EQ.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// What a VST 2 host would have called, in order: "set 2 0.5", "resume", "process 64", ...
class RecordingEffect : public AudioEffectX
{
public:
    // Keeps only a reference, so the log must outlive the effect. The null first argument leaves
    // the effect without a host callback.
    explicit RecordingEffect(std::vector<std::string>& log) : AudioEffectX(nullptr, kNumPrograms, 4), log(log) {}

    // The index goes straight into values[4], so it must be 0 to 3; EffectHost has to drop other
    // indices before they get here.
    void setParameter(VstInt32 index, float value) override
    {
        // to_string may print a NaN with a sign, hence the fixed "nan". Other values get six
        // decimals and zero keeps its sign: 0.5 gives "0.500000", -0.0 gives "-0.000000".
        log.push_back("set " + std::to_string(index) + " " + (std::isnan(value) ? "nan" : std::to_string(value)));
        values[index] = value;
    }
    float getParameter(VstInt32 index) override
    {
        // The reading is a constant answered without looking in values; host.reading() must return
        // the same 0.25.
        return index == kDistortionPseudoParameters.reading ? 0.25f : values[index];
    }
    // Loads the factory values through setParameter, so one program change leaves five log
    // entries: "program 3", then four "set" lines. The program number indexes the factory table
    // unchecked.
    void setProgram(VstInt32 program) override
    {
        log.push_back("program " + std::to_string(program));
        AudioEffectX::setProgram(program);
        for (int i = 0; i < 4; ++i)
            setParameter(i, kDistortionDescription.factoryPrograms[program].value(i));
    }
    void suspend() override { log.push_back("suspend"); }
    void resume() override { log.push_back("resume"); }
    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override
    {
        log.push_back("process " + std::to_string(frames));
        // Each sample is read before it is written, so input and output may be the same buffer, as
        // they are in HostedEffect::process. The added 1 turns silence into 1.0, which tells a
        // processed sample from an untouched zero.
        for (VstInt32 i = 0; i < frames; ++i)
            for (int c = 0; c < 2; ++c)
                outputs[c][i] = inputs[c][i] + 1.0f;
    }

private:
    std::vector<std::string>& log;
    float values[4] = {};
};

struct HostedEffect : ::testing::Test
{
    // Declared before host: members are built in this order and destroyed in reverse, so the
    // effect's reference to the log stays valid while host exists.
    std::vector<std::string> log;
    EffectHost host{new RecordingEffect(log), kDistortionDescription};

    // Returns the calls logged since the last taken() and leaves the log empty. Swapping the
    // contents keeps the log object itself, which the effect refers to.
    std::vector<std::string> taken()
    {
        std::vector<std::string> calls;
        calls.swap(log);
        return calls;
    }
    // Runs one block in place on two zeroed channels. Changes are given as {frame, index, value},
    // and their vector lives until host.process returns.
    void process(std::uint32_t frames, std::vector<ParameterChange> changes = {})
    {
        std::vector<float> buffer[2] = {std::vector<float>(frames), std::vector<float>(frames)};
        const float* in[2] = {buffer[0].data(), buffer[1].data()};
        float* out[2] = {buffer[0].data(), buffer[1].data()};
        hosting::ParameterChangeArray array(changes.data(), changes.size());
        host.process(in, out, frames, &array);
    }
};

// Must build the same text as RecordingEffect::setParameter, or no expected list would match. For
// NaN the tests spell out "set 2 nan", since to_string could add a sign here.
std::string set(int index, float value) { return "set " + std::to_string(index) + " " + std::to_string(value); }
} // namespace

// The change at frame 0 joins the value set before the block, and both come ahead of "resume". The
// changes at 40, 40 and 90 cut the 100 frames into 40, 50 and 10; the one at 100, the block's end,
// is set after the last piece.
TEST_F(HostedEffect, AResumeWaitsForTheFirstBlocksValuesAndChangesCutTheBlockAtTheirFrames)
{
    host.activate();
    host.setParameter(0, 0.5f);
    process(100, {{0, 1, 0.25f}, {40, 2, 0.75f}, {40, 3, 0.0f}, {90, 2, 0.5f}, {100, 1, 1.0f}});
    EXPECT_EQ(taken(),
              (std::vector<std::string>{set(0, 0.5f), set(1, 0.25f), "resume", "process 40", set(2, 0.75f),
                                        set(3, 0.0f), "process 50", set(2, 0.5f), "process 10", set(1, 1.0f)}));
    // Changes that go back in time hold from the frame reached; one past the end after the block.
    process(64, {{30, 0, 0.1f}, {10, 0, 0.2f}, {200, 0, 0.3f}});
    // The change for frame 10 is listed after one for frame 30, so it is set at 30 as well: 30 +
    // 34 = 64 frames. There is no second "resume", as activate() was not called again.
    EXPECT_EQ(taken(),
              (std::vector<std::string>{"process 30", set(0, 0.1f), set(0, 0.2f), "process 34", set(0, 0.3f)}));
    // Unlike "resume", "suspend" does not wait for a block.
    host.deactivate();
    EXPECT_EQ(taken(), (std::vector<std::string>{"suspend"}));
}

TEST_F(HostedEffect, AValueReachesTheEffectOnceBitForBitNaNIncluded)
{
    // The second NaN and the second -0.0 are dropped because their bits match the value held; a
    // comparison with == would let the repeated NaN through. The next run's 0.5 differs from the
    // held -0.0, so three runs log three entries each.
    for (int run = 0; run < 3; ++run)
    {
        host.setParameter(2, 0.5f);
        host.setParameter(2, kNaN);
        host.setParameter(2, kNaN);
        host.setParameter(2, -0.0f);
        host.setParameter(2, -0.0f);
    }
    EXPECT_EQ(taken(), (std::vector<std::string>{set(2, 0.5f), "set 2 nan", set(2, -0.0f), set(2, 0.5f), "set 2 nan",
                                                 set(2, -0.0f), set(2, 0.5f), "set 2 nan", set(2, -0.0f)}));
    // A value the effect got another way (its own editor, a state) is what the next one is held to.
    host.noteParameterSet(1, 0.3f);
    host.setParameter(1, 0.3f);
    host.setParameter(4, 1.0f); // no such parameter
    // Noting a value does not call the effect, the equal value after it is dropped, and index 4
    // lies past the last of the four parameters.
    EXPECT_TRUE(taken().empty());
}

TEST_F(HostedEffect, AProgramChangeSetsItsValuesWhichLaterChangesAreHeldTo)
{
    const FactoryProgram& program = kDistortionDescription.factoryPrograms[3];
    // Program 3 already brings its own value for parameter 2, so the same value right after it
    // adds no entry. 2.5, 10 and NaN select no program, yet frame 6 still cuts the block: 5 + 1 +
    // 4 = 10 frames.
    process(10, {{5, hosting::kProgramChange, 3.0f},
                 {5, 2, program.value(2)},
                 {6, hosting::kProgramChange, 2.5f},
                 {6, hosting::kProgramChange, 10.0f},
                 {6, hosting::kProgramChange, kNaN}});
    std::vector<std::string> expected = {"process 5", "program 3"};
    // These four entries come from RecordingEffect::setProgram; a "set" sent by the host on top of
    // them would make the list too long.
    for (int i = 0; i < 4; ++i)
        expected.push_back(set(i, program.value(i)));
    expected.push_back("process 1");
    expected.push_back("process 4");
    EXPECT_EQ(taken(), expected);
    // -1 and kNumPrograms are the nearest numbers outside the valid range.
    EXPECT_FALSE(host.selectProgram(-1));
    EXPECT_FALSE(host.selectProgram(kNumPrograms));
}

// Hosts restore a session into a running effect: while active a state waits for the next process
// call and reaches the effect there, on the audio thread, before that call's changes (the last of
// several restored in between wins); state() shows it at once. While inactive it is applied at
// once, unless one is still waiting.
TEST_F(HostedEffect, AStateRestoredWhileActiveIsTakenAtTheNextProcessCallAndShownAtOnce)
{
    EffectState first, last;
    first.program = 2;
    last.program = 5;
    // Multiples of 0.125 are exact in a float, so the values can be compared with EXPECT_EQ: last
    // holds 0.5, 0.625, 0.75 and 0.875.
    for (int i = 0; i < 4; ++i)
    {
        first.values[i] = 0.125f * static_cast<float>(i);
        last.values[i] = 0.5f + 0.125f * static_cast<float>(i);
    }
    std::strcpy(last.programName, "renamed");
    host.activate();
    // This block uses up the pending "resume" and taken() discards it, so anything logged next
    // must come from a restore.
    process(4);
    taken();
    host.restore(first);
    host.restore(last);
    EXPECT_TRUE(taken().empty());
    EXPECT_EQ(host.state().program, 5);
    EXPECT_STREQ(host.state().programName, "renamed");
    EXPECT_EQ(host.state().values[1], 0.625f);

    host.deactivate();
    // The host is inactive, but last is still waiting from before, so first takes its place
    // instead of being applied here.
    host.restore(first);
    std::vector<std::string> expected = {"suspend", "program 2"};
    for (int i = 0; i < 4; ++i)
        expected.push_back(set(i, kDistortionDescription.factoryPrograms[2].value(i)));
    // The state's values have to follow the program, since loading a program sets all four
    // parameters and would overwrite them.
    for (int i = 0; i < 4; ++i)
        expected.push_back(set(i, first.values[i]));
    EXPECT_NE(taken(), expected) << "applied at once while an earlier state still waits";
    host.activate();
    process(4, {{0, 1, 0.9f}});
    // "suspend" was collected by the taken() above. The rest must arrive in this order: the
    // program with its values, the state's values, the block's change at frame 0, "resume", then
    // the processing.
    expected.erase(expected.begin());
    expected.push_back(set(1, 0.9f));
    expected.push_back("resume");
    expected.push_back("process 4");
    EXPECT_EQ(taken(), expected);
    EXPECT_EQ(host.state().program, 2);
    EXPECT_EQ(host.state().values[1], 0.9f);

    host.deactivate();
    taken();
    // The last process call used up the waiting state, so nothing is pending and this one goes
    // straight to the effect.
    host.restore(last);
    EXPECT_EQ(taken().front(), "program 5") << "applied at once while inactive";
}

TEST_F(HostedEffect, UnconnectedChannelsReadSilenceAndWriteNowhereInPiecesThatKeepTheBlocks)
{
    std::vector<float> left(1200, 2.0f), right(1200);
    // Left is connected only as input, at 2.0, and right only as output. If the channels were
    // mixed up, the right one would hold 3.0 instead of 1.0.
    const float* in[2] = {left.data(), nullptr};
    float* out[2] = {nullptr, right.data()};
    host.process(in, out, 1200);
    EXPECT_EQ(taken(), (std::vector<std::string>{"process 512", "process 512", "process 176"}));
    EXPECT_EQ(right, std::vector<float>(1200, 1.0f)); // silence in, plus the recording effect's 1
    host.process(in, out, 0);
    EXPECT_TRUE(taken().empty());
    EXPECT_EQ(host.reading(), 0.25f);
}

TEST(EffectStateFormat, ReadsBackWhatItWritesAndRefusesAnythingElseWhole)
{
    EffectState state;
    for (int i = 0; i < kChorusDescription.numParams; ++i)
        state.values[i] = 0.125f * static_cast<float>(i);
    state.program = 7;
    std::strcpy(state.programName, "my own");
    std::uint8_t bytes[EffectState::kLargestSize];
    const std::size_t size = state.write(kChorusDescription, bytes);
    ASSERT_EQ(size, EffectState::sizeFor(kChorusDescription));
    // The layout is a 16-byte header of four fields, five 4-byte values, the program number and a
    // 24-byte name, 64 bytes in all. Values therefore start at 16, the program at 36 and the name
    // at 40, which the offsets below rely on.
    EXPECT_EQ(size, 16u + 4 * 5 + 4 + 24);

    EffectState read;
    ASSERT_TRUE(EffectState::read(kChorusDescription, bytes, size, read));
    EXPECT_EQ(0, std::memcmp(read.values, state.values, sizeof state.values));
    EXPECT_EQ(read.program, 7);
    EXPECT_STREQ(read.programName, "my own");

    struct Case
    {
        const char* what;
        std::size_t offset; // byte to change, or where to cut
        int change;         // added to that byte; 0 cuts or lengthens instead
        std::size_t size;
    };
    const float nan = kNaN, infinity = std::numeric_limits<float>::infinity();
    std::uint8_t nanBytes[4], infinityBytes[4];
    std::memcpy(nanBytes, &nan, 4);
    std::memcpy(infinityBytes, &infinity, 4);
    // Adding 3 to byte 36 turns program 7 into 10, one past the last. Rows with change 0 either
    // pass a wrong size (0, 63 or 65) or have their bytes overwritten in the loop, chosen by their
    // text.
    const Case cases[] = {
        {"empty", 0, 0, 0},           {"truncated", 0, 0, size - 1}, {"oversized", 0, 0, size + 1},
        {"signature", 0, 1, size},    {"version", 4, 1, size},       {"another effect", 8, 1, size},
        {"count", 12, 1, size},       {"program 10", 36, 3, size},   {"name without its zero", 0, 0, size},
        {"not a number", 0, 0, size}, {"infinite", 0, 0, size},
    };
    for (const Case& c : cases)
    {
        // One byte longer than the largest state, so the "oversized" case can be read at size + 1
        // without leaving the array.
        std::uint8_t bad[EffectState::kLargestSize + 1] = {};
        std::memcpy(bad, bytes, size);
        if (c.change)
            bad[c.offset] = static_cast<std::uint8_t>(bad[c.offset] + c.change);
        // Compared as std::string because == on two char pointers compares addresses. The memset
        // fills bytes 40 to 63, leaving no terminator in the name.
        if (std::string(c.what) == "name without its zero")
            std::memset(bad + 40, 'x', 24);
        // Byte 20 is the second value (16 + 4); byte 24, used for infinity, is the third.
        if (std::string(c.what) == "not a number")
            std::memcpy(bad + 20, nanBytes, 4);
        if (std::string(c.what) == "infinite")
            std::memcpy(bad + 24, infinityBytes, 4);
        // Starts as the good state with program 7, so a refused read that had already stored the
        // program would show.
        EffectState untouched = read;
        EXPECT_FALSE(EffectState::read(kChorusDescription, bad, c.size, untouched)) << c.what;
        EXPECT_EQ(untouched.program, 7) << c.what;
    }
    EXPECT_FALSE(EffectState::read(kDistortionDescription, bytes, size, read)) << "the other effect's state";
    EXPECT_FALSE(EffectState::read(kChorusDescription, nullptr, size, read));
}

namespace
{
struct Gestures : hosting::PanelGestures
{
    std::vector<std::string> heard;
    void beginEdit(int index) override { heard.push_back("begin " + std::to_string(index)); }
    void performEdit(int index, float value) override { heard.push_back(set(index, value)); }
    void endEdit(int index) override { heard.push_back("end " + std::to_string(index)); }
    void chooseProgram(int program) override { heard.push_back("program " + std::to_string(program)); }
    bool resizePanel(int width, int height) override
    {
        heard.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
        return true;
    }
};
} // namespace

TEST(PanelStandIn, AnswersAsTheEffectAndTurnsThePanelsCallsIntoGestures)
{
    Gestures gestures;
    hosting::PanelEffect effect(kChorusDescription, gestures);
    EXPECT_TRUE(gestures.heard.empty()) << "a stand-in starts on the first program without telling anyone";
    const PseudoParameters& pseudo = kChorusDescription.pseudo;
    EXPECT_EQ(effect.getParameter(0), kChorusDescription.factoryPrograms[0].value(0));
    EXPECT_EQ(effect.getParameter(pseudo.refresh), 1.0f);

    effect.beginEdit(1);
    effect.setParameterAutomated(1, 0.75f);
    effect.endEdit(1);
    effect.setParameterAutomated(pseudo.reading, 0.5f); // not a parameter: no gesture
    EXPECT_EQ(effect.callHost(audioMasterSizeWindow, 300, 400), 1);
    effect.setProgram(4);
    EXPECT_EQ(gestures.heard,
              (std::vector<std::string>{"begin 1", set(1, 0.75f), "end 1", "size 300x400", "program 4"}));
    EXPECT_EQ(effect.getProgram(), 4);
    EXPECT_EQ(effect.getParameter(3), kChorusDescription.factoryPrograms[4].value(3));

    // What the format reports is shown, never sent back.
    gestures.heard.clear();
    effect.readingChanged(0.6f);
    effect.parameterChanged(2, 0.1f);
    effect.parameterChanged(pseudo.dump, 1.0f);
    EXPECT_EQ(effect.getParameter(pseudo.reading), 0.6f);
    EXPECT_EQ(effect.getParameter(2), 0.1f);
    effect.programChanged(6);
    EXPECT_EQ(effect.getProgram(), 6);
    EXPECT_TRUE(gestures.heard.empty());

    // Values that are a program's show that program; others leave the last one shown.
    for (int i = 0; i < kChorusDescription.numParams; ++i)
        effect.parameterChanged(i, kChorusDescription.factoryPrograms[2].value(i));
    effect.followProgramOfValues();
    EXPECT_EQ(effect.getProgram(), 2);
    effect.parameterChanged(0, 0.01f);
    effect.followProgramOfValues();
    EXPECT_EQ(effect.getProgram(), 2);

    // A state's values need not be those of its program: here they are all 0.2, and number 8 and
    // the name are still shown as stored.
    EffectState state;
    state.program = 8;
    std::strcpy(state.programName, "renamed");
    for (int i = 0; i < kChorusDescription.numParams; ++i)
        state.values[i] = 0.2f;
    effect.restore(state);
    char name[kProgramNameSize + 8] = {};
    effect.getProgramName(name);
    EXPECT_STREQ(name, "renamed");
    EXPECT_EQ(effect.getProgram(), 8);
    EXPECT_EQ(effect.getParameter(4), 0.2f);
    EXPECT_TRUE(gestures.heard.empty());
}

TEST(ParameterText, EveryDisplayRuleAndItsInverse)
{
    const ParameterInfo& percent = kDistortionDescription.parameters[0];
    const ParameterInfo& onOff = kDistortionDescription.parameters[kDistortionDescription.onOff];
    const ParameterInfo& mode = kChorusDescription.parameters[3];
    struct Shown
    {
        const ParameterInfo& parameter;
        float value;
        const char* text;
    };
    // Percent drops the fraction, and 0.29f lies just below 0.29, so it shows 28. 1e30 shows the
    // first seven digits of 2147483647. On/Off is "on" for anything shown here above zero. NaN
    // ends as 0 for percent but as the last mode, 4, for Mode.
    const Shown shown[] = {
        {percent, 0.0f, "0"},        {percent, 0.29f, "28"}, {percent, 1.0f, "100"}, {percent, kNaN, "0"},
        {percent, 1e30f, "2147483"}, {onOff, 0.0f, "off"},   {onOff, -0.0f, "off"},  {onOff, 0.001f, "on"},
        {mode, 0.0f, "1"},           {mode, 0.329f, "1"},    {mode, 0.33f, "2"},     {mode, 0.7f, "3"},
        {mode, 1.0f, "4"},           {mode, kNaN, "4"},
    };
    for (const Shown& s : shown)
    {
        char text[kParameterTextSize] = {};
        formatParameterValue(s.parameter, s.value, text);
        EXPECT_STREQ(text, s.text) << s.value;
    }

    struct Typed
    {
        const ParameterInfo& parameter;
        const char* text;
        bool taken;
        const char* shownAs;
    };
    // Percent allows spaces and a % sign but refuses trailing letters and numbers outside 0 to
    // 100. On/Off takes its words in either case, but not "1". Mode takes a name or a number from
    // 1 to 4.
    const Typed typed[] = {
        {percent, "29", true, "29"},       {percent, " 57 % ", true, "57"}, {percent, "0", true, "0"},
        {percent, "100", true, "100"},     {percent, "101", false, ""},     {percent, "-1", false, ""},
        {percent, "5x", false, ""},        {percent, "", false, ""},        {onOff, "ON", true, "on"},
        {onOff, "off", true, "off"},       {onOff, "1", false, ""},         {mode, "Dual", true, "3"},
        {mode, "quad low cut", true, "4"}, {mode, "2", true, "2"},          {mode, "5", false, ""},
    };
    for (const Typed& t : typed)
    {
        float value = -1.0f;
        EXPECT_EQ(parseParameterValue(t.parameter, t.text, value), t.taken) << t.text;
        if (!t.taken)
            continue;
        // The parsed value is judged by the text it shows. "29" must not simply become 0.29f,
        // which shows "28".
        char text[kParameterTextSize] = {};
        formatParameterValue(t.parameter, value, text);
        EXPECT_STREQ(text, t.shownAs) << t.text;
    }
    float value = 0.0f;
    EXPECT_TRUE(parseParameterValue(mode, "Normal low cut", value));
    // A mode's name must give the exact value in the table, not just one that displays as the same
    // mode.
    EXPECT_EQ(value, kChorusModes[1].value);
    EXPECT_FALSE(parseParameterValue(mode, nullptr, value));
}
