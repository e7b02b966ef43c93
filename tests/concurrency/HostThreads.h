// What the stress tests of every host thread at once share, whichever format the host drives:
// the audio thread's plan of host calls, the X thread's gestures on the panel, and the pieces of
// the verdict afterwards. Each plan is bounded and comes from a fixed seed, so that the verdict
// does not depend on how busy the machine is.
#pragma once

#include "PanelFixture.h"
#include "Signals.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace host_threads
{
using panel_test::centreOf;
using panel_test::Piece;
using panel_test::pieceOf;
using panel_test::Point;
using testing_support::PluginKind;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Ardour's rate.
constexpr float kSampleRate = 48000.0f;
constexpr int kLongestHostBlock = 4096;

constexpr int kAudioCalls = 2000;
constexpr int kEditorGestures = 40;
// An LV2 host's X thread is the audio thread's only company, so it keeps on for about as long.
constexpr int kLv2UiGestures = 200;
// Microseconds the engine waits for the next period after each call.
constexpr int kAudioPacing = 1500;

// Values from one thread to one other, without a lock or a wait: push on the producer's thread,
// pop on the consumer's.
template <class Value> class ValueQueue
{
public:
    // False when full.
    bool push(const Value& value)
    {
        const std::size_t at = tail.load(std::memory_order_relaxed);
        const std::size_t next = (at + 1) % kSlots;
        if (next == head.load(std::memory_order_acquire))
            return false;
        slots[at] = value;
        tail.store(next, std::memory_order_release);
        return true;
    }
    bool pop(Value& value)
    {
        const std::size_t at = head.load(std::memory_order_relaxed);
        if (at == tail.load(std::memory_order_acquire))
            return false;
        value = slots[at];
        head.store((at + 1) % kSlots, std::memory_order_release);
        return true;
    }

private:
    static constexpr std::size_t kSlots = 4096;
    std::array<Value, kSlots> slots{};
    // The next slot to read, written by the consumer; the producer's acquire of it lets a slot be
    // written again only after the consumer has read it.
    std::atomic<std::size_t> head{0};
    // The next slot to write, written by the producer; its release publishes the slot's value.
    std::atomic<std::size_t> tail{0};
};

inline void pause(int microseconds) { std::this_thread::sleep_for(std::chrono::microseconds(microseconds)); }

template <class Work> double timed(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One processing call of the audio thread, with what the host does around it.
struct AudioCall
{
    int frames;
    bool replacing; // processReplacing rather than process, where the format has both
    int automated;  // parameter set just before the call, or -1
    float value;
    bool suspendAfter; // a suspend and resume after the call, as around an export
};

// Mostly short calls, with a long one now and then.
inline std::vector<AudioCall> audioPlan(const PluginKind& kind, int calls, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> longCall(1, kLongestHostBlock), shortCall(1, 128);
    std::uniform_int_distribution<int> percent(0, 99), parameter(0, kind.numParams - 1);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    std::vector<AudioCall> plan;
    for (int i = 0; i < calls; ++i)
    {
        AudioCall call{percent(random) < 25 ? longCall(random) : shortCall(random), percent(random) < 70, -1, 0.0f,
                       percent(random) < 2};
        if (percent(random) < 30)
        {
            call.automated = parameter(random);
            call.value = value(random);
        }
        plan.push_back(call);
    }
    return plan;
}

// Host calls of the plan's lengths on silence, each made by run(input, output, frames).
template <class Run> void runPlanOnSilence(const std::vector<AudioCall>& plan, Run run)
{
    host::StereoBuffer silence(kLongestHostBlock), out(kLongestHostBlock);
    for (const AudioCall& call : plan)
        run(silence.at(0), out.at(0), call.frames);
}

// What the audio thread saw of the output: finite, and within the output clippers' +-1.
struct AudioVerdict
{
    bool finite = true;
    bool bounded = true;

    void judge(const host::StereoBuffer& output, int frames)
    {
        for (const auto& channel : output.channel)
            for (int j = 0; j < frames; ++j)
            {
                finite = finite && std::isfinite(channel[j]);
                bounded = bounded && std::fabs(channel[j]) <= 1.0f;
            }
    }
};

// The host's X thread: the editor opened in the window, idled about every millisecond between
// gestures and every few during them, closed and opened again now and then. A format's host
// says how it opens and idles the editor.
class EditorSession
{
public:
    EditorSession(host::EditorWindow& window, const PluginKind& kind) : window(window), kind(kind) {}
    virtual ~EditorSession() = default;
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    void run(unsigned seed, int gestures = kEditorGestures)
    {
        std::vector<int> knobs; // the parameters the panel's knobs turn
        for (const PanelControl& control : kind.description.panel)
            if (control.kind == ControlKind::knob)
                knobs.push_back(control.tag);
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> percent(0, 99), knob(0, static_cast<int>(knobs.size()) - 1);
        std::uniform_int_distribution<int> modeButton(0, kNumChorusModes - 1), entry(0, kNumPrograms - 1);
        std::uniform_int_distribution<int> offset(-40, 40);
        ASSERT_TRUE(open());
        for (int gesture = 0; gesture < gestures; ++gesture)
        {
            const int what = percent(random);
            if (what < 50)
                drag(pieceOf(kind, ControlKind::knob, knobs[knob(random)]), offset(random), offset(random));
            else if (what < 65)
                click(pieceOf(kind, ControlKind::onOffButton, kind.onOff));
            else if (what < 80 && &kind == &testing_support::kChorus)
                click(pieceOf(kind, ControlKind::modeButton, modeButton(random)));
            else
            {
                const int chosen = entry(random);
                if (what < 90 || !hostChoosesPreset(chosen))
                    choosePreset(chosen);
            }
            for (int i = 0; i < 5; ++i)
            {
                idle();
                pause(1000);
            }
            if (gesture % 10 == 9)
            {
                window.close();
                idle();
                ASSERT_TRUE(open());
            }
        }
        idle();
    }

    // The preset list of the panel: opened, and entry chosen.
    void choosePreset(int entry)
    {
        click(panel_test::selectorOf(kind));
        const Point at = panel_test::presetEntryOf(kind, entry);
        window.moveTo(at.x, at.y);
        window.press();
        window.release();
    }

    // Opens the editor in the window as the host does; true when it opened.
    virtual bool open() { return window.open() == 1; }
    // One idle of the host's X thread.
    virtual void idle() { window.idle(); }

protected:
    // A program chosen in the host's own list, on this thread, instead of the panel's; false
    // when the host has none here.
    virtual bool hostChoosesPreset(int) { return false; }

    host::EditorWindow& window;
    const PluginKind& kind;

private:
    // From the knob's right edge around toward the given offset from its centre.
    void drag(const Piece& piece, int dx, int dy)
    {
        const Point centre = centreOf(piece);
        window.moveTo(centre.x + 20, centre.y);
        window.press();
        window.moveTo(centre.x + dx, centre.y + dy);
        window.release();
    }
    void click(const Piece& piece)
    {
        const Point at = centreOf(piece);
        window.click(at.x, at.y);
    }
};

// The editor's gestures reached the host: automation, and every begin of an edit closed by an
// end of the same parameter before another begins. calls holds what the host heard in order,
// each with an opcode (audioMasterAutomate, BeginEdit, EndEdit) and a parameter index.
template <class Calls> void expectWholeGestures(const Calls& calls)
{
    int held = -1;
    int automated = 0;
    for (const auto& call : calls)
        if (call.opcode == audioMasterBeginEdit)
        {
            EXPECT_EQ(held, -1) << "edit of " << call.index << " begun inside one of " << held;
            held = call.index;
        }
        else if (call.opcode == audioMasterEndEdit)
        {
            EXPECT_EQ(held, call.index) << "end of an edit of " << call.index;
            held = -1;
        }
        else if (call.opcode == audioMasterAutomate)
            ++automated;
    EXPECT_EQ(held, -1);
    EXPECT_GT(automated, 0);
}

// The input of the blocks compared afterwards: half a second of noise, in host calls of
// kNextHostBlock frames, which do not fall on the chains' blocks.
inline host::StereoBuffer nextInput()
{
    return testing_support::noise(static_cast<std::size_t>(kSampleRate / 2), 1.0f, 11);
}
constexpr int kNextHostBlock = 333;

// What an instance, a VST 2 plug-in or an LV2 DSP instance, makes of that input.
template <class Instance> host::StereoBuffer nextBlocks(Instance& instance)
{
    return testing_support::rendered(instance, nextInput(), kNextHostBlock);
}

// The stretch of NaN, in host calls of 64 frames, that takes an instance to the common state
// (HostThreadsTest.cpp says how and why).
constexpr std::size_t kNaNFrames = static_cast<std::size_t>(kSampleRate / 10);
constexpr int kNaNHostBlock = 64;

// Each plug-in, and the program it is left on at the end.
struct StressCase
{
    const PluginKind* kind;
    int finalProgram;
};

inline const StressCase kCases[] = {{&testing_support::kDistortion, 3}, {&testing_support::kChorus, 5}};

inline std::string caseName(const ::testing::TestParamInfo<StressCase>& info) { return info.param.kind->name; }
inline void PrintTo(const StressCase& c, std::ostream* out) { *out << c.kind->name << ", program " << c.finalProgram; }

class StressTest : public ::testing::TestWithParam<StressCase>
{
protected:
    const PluginKind& kind() const { return *GetParam().kind; }
    int finalProgram() const { return GetParam().finalProgram; }

    // The stressed instance's next blocks against a fresh one's: finite, and the same.
    template <class Instance> static void expectAlikeNext(Instance& stressed, Instance& fresh)
    {
        const host::StereoBuffer heard = nextBlocks(stressed), expected = nextBlocks(fresh);
        EXPECT_TRUE(testing_support::allFiniteWithin(heard, std::numeric_limits<float>::infinity()));
        EXPECT_EQ(heard.channel[0], expected.channel[0]);
        EXPECT_EQ(heard.channel[1], expected.channel[1]);
    }
};
} // namespace host_threads
