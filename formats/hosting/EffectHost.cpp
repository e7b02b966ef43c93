/*
 * Turns a format's calls into the order of effect calls a block needs. process first takes a
 * waiting state, then the changes at frame 0, then a due resume, and only then renders the pieces
 * between later changes. Values that reach the effect by a program or a state are noted in sent
 * and given, which setParameter compares against. The main thread hands over states through three
 * slots and a fresh flag, and restoresApplied tells it when the effect itself can be read again.
 */
#include "EffectHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace hosting
{
namespace
{
// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to itself, so a repeated NaN is not
// sent again.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
} // namespace

// Only a reference to the description is kept, so it must outlive the host.
EffectHost::EffectHost(AudioEffect* effect, const EffectDescription& description)
    : description(description), effect(effect)
{
}

EffectHost::~EffectHost()
{
    if (effect)
        effect->dispatcher(effClose, 0, 0, nullptr, 0.0f);
}

void EffectHost::setSampleRate(double rate)
{
    // A NaN fails this comparison too and becomes 0, as 1e39 does; converting a double outside
    // float's range would be undefined.
    const bool fits = std::fabs(rate) <= static_cast<double>(std::numeric_limits<float>::max());
    effect->setSampleRate(fits ? static_cast<float>(rate) : 0.0f);
}

void EffectHost::activate()
{
    active.store(true, std::memory_order_relaxed);
    resumeDue.store(true, std::memory_order_release);
}

void EffectHost::deactivate()
{
    // Dropping the due resume first means an activation that never saw a process call leaves none
    // behind for later.
    resumeDue.store(false, std::memory_order_relaxed);
    active.store(false, std::memory_order_relaxed);
    effect->suspend();
}

void EffectHost::restart()
{
    effect->suspend();
    resumeDue.store(true, std::memory_order_release);
}

void EffectHost::setParameter(int index, float value)
{
    if (index < 0 || index >= description.numParams)
        return;
    if (given[index].load(std::memory_order_relaxed) && sameBits(value, sent[index].load(std::memory_order_relaxed)))
        return;
    effect->setParameter(index, value);
    noteParameterSet(index, value);
}

void EffectHost::noteParameterSet(int index, float value)
{
    if (index < 0 || index >= description.numParams)
        return;
    sent[index].store(value, std::memory_order_relaxed);
    given[index].store(true, std::memory_order_relaxed);
}

bool EffectHost::selectProgram(int program)
{
    if (program < 0 || program >= kNumPrograms)
        return false;
    effect->setProgram(program);
    // setProgram changes the values without passing through setParameter here. Without these
    // notes, a later change equal to the value sent before the program would be dropped as a
    // repeat.
    for (int i = 0; i < description.numParams; ++i)
        noteParameterSet(i, description.factoryPrograms[program].value(i));
    return true;
}

void EffectHost::restore(const EffectState& saved)
{
    // Once a state waits for the audio thread, later ones follow it there.
    if (!isActive() && !restorePending())
    {
        applyState(saved);
        return;
    }
    lastRestored = saved;
    restored[back] = {saved, ++restoresWritten};
    // Publishes the filled slot and takes back the one that was in the middle. At first back is 0
    // and middle 1: the exchange leaves 4 (slot 0, fresh) in middle and makes back 1. A second
    // restore before the audio thread looks replaces the first, which is then never applied.
    back = middle.exchange(back | kFresh, std::memory_order_acq_rel) & ~kFresh;
}

void EffectHost::takeRestoredState()
{
    if (!(middle.load(std::memory_order_relaxed) & kFresh))
        return;
    // Only this thread clears the flag, so a slot seen fresh is still fresh here, though perhaps a
    // newer one. The acquire makes the slot's contents visible.
    front = middle.exchange(front, std::memory_order_acq_rel) & ~kFresh;
    applyState(restored[front].state);
    // Stored only after the state is applied, so state() keeps answering with lastRestored until
    // the effect really holds it.
    restoresApplied.store(restored[front].number, std::memory_order_release);
}

void EffectHost::applyState(const EffectState& saved)
{
    saved.applyTo(*effect, description);
    for (int i = 0; i < description.numParams; ++i)
        noteParameterSet(i, saved.values[i]);
}

EffectState EffectHost::state() const
{
    if (restorePending())
        return lastRestored;
    EffectState state;
    for (int i = 0; i < description.numParams; ++i)
        state.values[i] = effect->getParameter(i);
    // The effect's own panel may choose a program too (the standalone programs show it).
    state.program = effect->getProgram();
    // Zeroed, and copied one byte short of the field, so the saved name always ends in a zero.
    char name[kProgramNameSize + 8] = {};
    effect->getProgramNameAt(state.program, name);
    std::memcpy(state.programName, name, kProgramNameSize - 1);
    return state;
}

void EffectHost::apply(const ParameterChange& change)
{
    if (change.index == kProgramChange)
    {
        // Program numbers arrive as floats; only a whole number inside the bank selects one.
        const float number = change.value;
        // The range is tested before the cast, which would be undefined for a huge float; NaN
        // fails it as well, and 2.5 fails the floor test.
        if (number >= 0.0f && number < static_cast<float>(kNumPrograms) && number == std::floor(number))
            selectProgram(static_cast<int>(number));
    }
    else
        setParameter(change.index, change.value);
}

void EffectHost::resumeIfDue()
{
    // The plain load spares most blocks the exchange; the exchange clears the flag so that one
    // activation resumes once.
    if (resumeDue.load(std::memory_order_relaxed) && resumeDue.exchange(false, std::memory_order_acquire))
        effect->resume();
}

void EffectHost::process(const float* const* inputs, float* const* outputs, std::uint32_t frames,
                         ParameterChanges* changes)
{
    takeRestoredState();
    ParameterChange change{};
    bool pending = changes && changes->next(change);
    // The block-start values first, so a due resume starts from them.
    while (pending && change.frame == 0)
    {
        apply(change);
        pending = changes->next(change);
    }
    resumeIfDue();

    std::uint32_t done = 0;
    while (done < frames)
    {
        // With 64 frames and a change at 16, this runs 16 frames, applies it and runs the other
        // 48. A following change marked 10 is raised to 16 and applied without running anything;
        // one marked 100 is cut to 64.
        const std::uint32_t until = pending ? std::min(std::max(change.frame, done), frames) : frames;
        if (until > done)
        {
            const float* in[2] = {inputs[0] ? inputs[0] + done : nullptr, inputs[1] ? inputs[1] + done : nullptr};
            float* out[2] = {outputs[0] ? outputs[0] + done : nullptr, outputs[1] ? outputs[1] + done : nullptr};
            run(in, out, until - done);
            done = until;
        }
        if (!pending)
            break;
        apply(change);
        pending = changes->next(change);
    }
    // Changes at or after the last frame hold from the next block on.
    while (pending)
    {
        apply(change);
        pending = changes->next(change);
    }
}

void EffectHost::run(const float* const* inputs, float* const* outputs, std::uint32_t frames)
{
    if (!inputs[0] || !inputs[1] || !outputs[0] || !outputs[1])
    {
        runWithStandIns(inputs, outputs, frames);
        return;
    }
    // The effect reads its inputs before it writes the outputs of a block, so an input may be
    // the buffer of its output.
    float* in[2] = {const_cast<float*>(inputs[0]), const_cast<float*>(inputs[1])};
    float* out[2] = {outputs[0], outputs[1]};
    effect->processReplacing(in, out, static_cast<VstInt32>(frames));
}

void EffectHost::runWithStandIns(const float* const* inputs, float* const* outputs, std::uint32_t frames)
{
    for (std::uint32_t done = 0; done < frames;)
    {
        // A call of 1200 frames runs as 512, 512 and 176, since the scratch buffers hold no more.
        // Connected channels advance by done, while scratch is reused from its start.
        const std::uint32_t n = std::min(frames - done, kScratchFrames);
        float* in[2];
        float* out[2];
        for (int c = 0; c < 2; ++c)
        {
            in[c] = inputs[c] ? const_cast<float*>(inputs[c]) + done : silence;
            out[c] = outputs[c] ? outputs[c] + done : discarded[c];
        }
        effect->processReplacing(in, out, static_cast<VstInt32>(n));
        done += n;
    }
}

float EffectHost::reading() const { return effect->getParameter(description.pseudo.reading); }
} // namespace hosting
