// The effect behaviour both plug-ins share: the program bank, the parameter protocol with its
// pseudo-parameters, the display texts, the factory programs and the parameter dump. A plug-in
// supplies its description and the hooks into its mapping and reading (ChainEffect.h ties them to
// its chain).
#pragma once

#include "AudioEffect.h"
#include "EffectDescription.h"
#include "ProgramName.h"

#include <atomic>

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

    // The plug-in's parameter mapping, run by every setParameter call whatever the index, once
    // the value is stored as the target. The mapping may put the target on a value of its own.
    virtual void updateMapping(VstInt32 index) = 0;
    // The level or modulation reading the editor polls.
    virtual float getReading() = 0;

    float target(VstInt32 index) const { return targets[index].load(std::memory_order_relaxed); }
    // Gives the signal chain all targets at once.
    std::atomic<float>* targetValues() { return targets; }

    const EffectDescription& description;

private:
    void dumpParameters();
    bool isParameter(VstInt32 index) const { return index >= 0 && index < description.numParams; }
    void setTarget(VstInt32 index, float value) { targets[index].store(value, std::memory_order_relaxed); }

    EffectProgram programs[kNumPrograms];
    // Set on any thread that calls setParameter, read by the audio thread and the editor.
    std::atomic<float> targets[kMaxParameters];
    std::atomic<bool> refreshRequest{false};
};
