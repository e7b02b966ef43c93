// The effect behaviour both plug-ins share: the program bank, the parameter protocol with its
// pseudo-parameters, the display texts, the factory programs and the parameter dump. A plug-in
// supplies its description and the hooks into its own mapping and signal chain.
#pragma once

#include "AudioEffect.h"
#include "EffectDescription.h"
#include "ProgramName.h"

#include <atomic>
#include <cstddef>
#include <new>

struct EffectProgram
{
    // Written by setParameter on whichever thread calls it.
    std::atomic<float> values[kMaxParameters];
    ProgramName name;
};

class PluginEffect : public AudioEffectX
{
public:
    PluginEffect(audioMasterCallback audioMaster, const EffectDescription& description);

    // The chains keep two-lane vectors, which need 16-byte alignment. Compilers take that for
    // granted of operator new, but 32-bit Windows' allocator gives 8 only, so the effects ask.
    static void* operator new(std::size_t size) { return ::operator new (size, std::align_val_t{16}); }
    static void operator delete(void* memory) noexcept { ::operator delete (memory, std::align_val_t{16}); }
    static void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept
    {
        return ::operator new (size, std::align_val_t{16}, tag);
    }
    static void operator delete(void* memory, const std::nothrow_t&) noexcept { operator delete(memory); }

    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameAt(VstInt32 index, char* text) override;
    VstInt32 getNumPrograms() override { return kNumPrograms; }
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    float getVu() override { return 0.0f; }
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;

protected:
    // Fills every record from the factory programs and selects program 0.
    void initPrograms();

    // The index-specific step of setParameter, for real parameters only (after the value is
    // stored as the target).
    virtual void applyParameter(VstInt32 /*index*/, float /*value*/) {}
    // The full parameter mapping, run by every setParameter call whatever the index.
    virtual void updateMapping() = 0;
    // The level or modulation reading the editor polls.
    virtual float getReading() = 0;

    float target(VstInt32 index) const { return targets[index].load(std::memory_order_relaxed); }
    void setTarget(VstInt32 index, float value) { targets[index].store(value, std::memory_order_relaxed); }
    // Gives the signal chain a view of all targets at once.
    const std::atomic<float>* targetValues() const { return targets; }

    const EffectDescription& description;

private:
    void dumpParameters();
    bool isParameter(VstInt32 index) const { return index >= 0 && index < description.numParams; }

    EffectProgram programs[kNumPrograms];
    // Set on any thread that calls setParameter, read by the audio thread and the editor.
    std::atomic<float> targets[kMaxParameters];
    std::atomic<bool> refreshRequest{false};
};
