// One in-process host of an effect object, for every format that is not VST 2 itself: it drives
// the effect as a VST 2 host does. The rate before resume; activation as resume and suspend, the
// resume waiting for the first block so that the effect starts on that block's parameter values
// (as a VST 2 host restoring a session sets the parameters, then resumes) instead of gliding
// there from its defaults; parameter changes compared by bits, so a value arrives once however
// often a format repeats it; a host block cut at the frame of each change, so a change at frame
// k sounds as a VST 2 host that processes k frames, sets the parameter and processes the rest;
// unconnected or shared buffers; the reading the panel shows.
//
// Threads: the constructor, setSampleRate, activate, deactivate and selectProgram on the format's
// main thread while the effect is not processing (restart and setSampleRate also on the audio
// thread between process calls, for a format that learns of a new rate or block size there);
// restore and state on the main thread at any time; setParameter, process, selectProgram and
// takeRestoredState on the audio thread. noteParameterSet and reading on any thread.
#pragma once

#include "AudioEffect.h"
#include "EffectDescription.h"
#include "EffectState.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace hosting
{
// A parameter change inside a host block: at frame, parameter index takes value; or, with index
// kProgramChange, the program numbered value is selected.
struct ParameterChange
{
    std::uint32_t frame;
    int index;
    float value;
};

constexpr int kProgramChange = -1;

// The changes of one host block in the order of their frames, read once each by process. A
// format reads them from its own event lists without copying them; frames that go back in time
// are taken as the frame reached.
class ParameterChanges
{
public:
    virtual ~ParameterChanges() = default;
    // The next change; false when there are no more.
    virtual bool next(ParameterChange& change) = 0;
};

// The changes of an array, for formats and tests that collect them.
class ParameterChangeArray : public ParameterChanges
{
public:
    ParameterChangeArray(const ParameterChange* changes, std::size_t count) : changes(changes), count(count) {}
    bool next(ParameterChange& change) override
    {
        if (read == count)
            return false;
        change = changes[read++];
        return true;
    }

private:
    const ParameterChange* changes;
    std::size_t count;
    std::size_t read = 0;
};

class EffectHost
{
public:
    // Hosts effect, made by the library's factory (createEffectInstance), and closes it at the end.
    EffectHost(AudioEffect* effect, const EffectDescription& description);
    ~EffectHost();
    EffectHost(const EffectHost&) = delete;
    EffectHost& operator=(const EffectHost&) = delete;

    // False when the effect could not be created; nothing else may be called then.
    bool isValid() const { return effect != nullptr; }
    AudioEffect& effectObject() const { return *effect; }
    const EffectDescription& effectDescription() const { return description; }

    // A rate no float holds is passed as 0, which the effect replaces as it replaces a VST 2
    // host's 0.
    void setSampleRate(double rate);
    // The resume comes with the next process call, after the block-start values.
    void activate();
    void deactivate();
    // Audio thread, between process calls: suspends the effect and resumes it with the next
    // process call, as a VST 2 host resets an effect; the host stays active throughout, so a
    // state restored meanwhile still waits for the audio thread.
    void restart();
    bool isActive() const { return active.load(std::memory_order_relaxed); }

    // A block-start value, for the next process call: passed on when its bits differ from what
    // the effect was last given (or nothing was given yet).
    void setParameter(int index, float value);
    // Any thread: the effect was given value for index by another path (its own editor, a
    // restored state), so the next change compares with that.
    void noteParameterSet(int index, float value);
    // Any number of frames, 0 included. A null channel reads silence or writes nowhere; an input
    // may be the same buffer as its output. Changes at frame 0 come before a due resume.
    void process(const float* const* inputs, float* const* outputs, std::uint32_t frames,
                 ParameterChanges* changes = nullptr);

    // Main thread: selects a program as a VST 2 host does (its values reach the effect through
    // setParameter); false for a number outside the bank.
    bool selectProgram(int program);

    // Main thread: a saved state, as a VST 2 host restores a session: at once while inactive; while
    // active (hosts restore a session into a running effect) at the start of the next process
    // call, on the audio thread, so that it never meets that thread's program changes.
    void restore(const EffectState& state);
    // Main thread: what the effect holds, or the state it is about to take.
    EffectState state() const;
    // Applies a state restored while active, if one waits; process does so first. For a format
    // that applies changes outside process (and never beside it), and before changes of its own
    // that must come after the state.
    void takeRestoredState();

    // The level or modulation reading, as the effect's panel reads it.
    float reading() const;

private:
    // Scratch for unconnected channels; a multiple of the effects' 64-frame blocks, so cutting a
    // call into pieces of it leaves every block where it was.
    static constexpr std::uint32_t kScratchFrames = 512;

    void apply(const ParameterChange& change);
    void applyState(const EffectState& state);
    void resumeIfDue();
    void run(const float* const* inputs, float* const* outputs, std::uint32_t frames);
    void runWithStandIns(const float* const* inputs, float* const* outputs, std::uint32_t frames);

    const EffectDescription& description;
    AudioEffect* effect;

    // Main thread -> audio thread.
    std::atomic<bool> resumeDue{false};
    std::atomic<bool> active{false};
    // What each parameter was last given, bit for bit, and whether it was given anything. Written
    // on the audio thread, and by noteParameterSet on any other.
    std::atomic<float> sent[kMaxParameters] = {};
    std::atomic<bool> given[kMaxParameters] = {};

    // States restored while active, main thread -> audio thread, in a triple buffer: the main
    // thread writes its back slot and swaps it for the middle one, marked fresh; the audio thread
    // swaps a fresh middle slot for its front one and applies that. Neither ever waits.
    // Each state is numbered, so the main thread can tell whether the audio thread has applied
    // its last one.
    struct Restored
    {
        EffectState state;
        unsigned number = 0;
    };
    static constexpr int kFresh = 4;
    Restored restored[3];
    std::atomic<int> middle{1};
    int back = 0;  // main thread
    int front = 2; // audio thread
    // Main thread: the last state restored and its number.
    EffectState lastRestored;
    unsigned restoresWritten = 0;
    // The number of the last state the audio thread applied.
    std::atomic<unsigned> restoresApplied{0};
    bool restorePending() const { return restoresApplied.load(std::memory_order_acquire) != restoresWritten; }

    // Audio thread only.
    float silence[kScratchFrames] = {};
    float discarded[2][kScratchFrames] = {};
};
} // namespace hosting
