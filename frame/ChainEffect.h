// The glue between the host's calls and an effect's signal chain, one for every effect: the
// host's processing calls cut into the chain's blocks, accumulating or replacing, under one
// floating-point mode; suspend and resume; every setParameter handed to the chain's mapping;
// the chain's reading as the effect's. A chain meets it with kBlockSize, a constructor taking
// the effect's sample rate and targets, requestUpdate(index), suspend(), resume(),
// processBlock(inputs, outputs, frames, replacing) and reading().
#pragma once

#include "FloatModeGuard.h"
#include "PluginEffect.h"
#include "PluginEntry.h"

#include <algorithm>
#include <cstddef>
#include <new>

// When an effect makes its editor: the one way in which the effects are built differently.
enum class EditorCreation
{
    beforePrograms, // before the program bank is filled
    last,           // after the first resume
};

template <class Chain> class ChainEffect : public PluginEffect
{
public:
    // The chains keep two-lane vectors, which need 16-byte alignment. Compilers take that for
    // granted of operator new, but 32-bit Windows' allocator gives 8 only, so the effects ask.
    static void* operator new(std::size_t size) { return ::operator new (size, std::align_val_t{16}); }
    static void operator delete(void* memory) noexcept { ::operator delete (memory, std::align_val_t{16}); }

    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override
    {
        processBlocks(inputs, outputs, sampleFrames, false);
    }
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override
    {
        processBlocks(inputs, outputs, sampleFrames, true);
    }
    void suspend() override { chain.suspend(); }
    void resume() override { chain.resume(); }

protected:
    // The base has set up the bank, the flags and zero targets; the chain starts from its own
    // construction values (the chorus takes its delay lines here). Then the effect is stopped,
    // given program 0 and started, with the editor made where the effect wants it.
    ChainEffect(audioMasterCallback audioMaster, const EffectDescription& description, EditorCreation editorCreation)
        : PluginEffect(audioMaster, description), chain(sampleRate, targetValues())
    {
        if (editorCreation == EditorCreation::beforePrograms)
            createEditorInstance(this); // registers itself; the effect owns it
        suspend();
        initPrograms();
        resume();
        if (editorCreation == EditorCreation::last)
            createEditorInstance(this);
    }

    // Runs on whichever thread set the parameter: the set-ups themselves wait for the audio
    // thread.
    void updateMapping(VstInt32 index) override { chain.requestUpdate(index); }
    float getReading() override { return chain.reading(); }

private:
    void processBlocks(float** inputs, float** outputs, VstInt32 sampleFrames, bool replacing)
    {
        const FloatModeGuard floatMode;
        for (VstInt32 start = 0; start < sampleFrames; start += Chain::kBlockSize)
        {
            const int frames = std::min<VstInt32>(Chain::kBlockSize, sampleFrames - start);
            const float* const in[2] = {inputs[0] + start, inputs[1] + start};
            float* const out[2] = {outputs[0] + start, outputs[1] + start};
            chain.processBlock(in, out, frames, replacing);
        }
    }

    Chain chain;
};

// What every effect library's createEffectInstance returns: an effect takes all its memory while
// it is built, and without all of it there is no effect.
template <class Effect> AudioEffect* createEffect(audioMasterCallback audioMaster)
{
    try
    {
        return new Effect(audioMaster);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
