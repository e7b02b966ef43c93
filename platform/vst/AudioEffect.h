// The effect-side base classes: they own the AEffect record handed to the host, route the
// host's calls to virtual operations and keep the standard state (host callback, rate, block
// size, current program, editor). Effects derive from AudioEffectX.
#pragma once

#include "VstInterface.h"

#include <atomic>

class AEffEditor;

class AudioEffect
{
public:
    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    virtual ~AudioEffect();

    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void setSampleRate(float rate) { sampleRate.store(rate, std::memory_order_relaxed); }
    virtual void setBlockSize(VstInt32 size) { blockSize.store(size, std::memory_order_relaxed); }

    virtual void process(float** inputs, float** outputs, VstInt32 sampleFrames);
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames);

    virtual void setParameter(VstInt32, float) {}
    virtual float getParameter(VstInt32) { return 0.0f; }
    // Sets the parameter, then tells the host so it can record the change.
    virtual void setParameterAutomated(VstInt32 index, float value);

    virtual VstInt32 getProgram() { return curProgram.load(std::memory_order_relaxed); }
    virtual void setProgram(VstInt32 program) { curProgram.store(program, std::memory_order_relaxed); }
    virtual void setProgramName(char*) {}
    virtual void getProgramName(char* name) { name[0] = 0; }

    // Not VST 2 operations: the editor asks for defaults and the list of programs through these.
    virtual float getParameterDefault(VstInt32, VstInt32) { return 0.5f; }
    virtual bool getProgramNameAt(VstInt32, char*) { return false; }
    virtual VstInt32 getNumPrograms() { return numPrograms; }

    virtual void getParameterLabel(VstInt32, char* label) { label[0] = 0; }
    virtual void getParameterDisplay(VstInt32, char* text) { text[0] = 0; }
    virtual void getParameterName(VstInt32, char* text) { text[0] = 0; }
    virtual float getVu() { return 0.0f; }

    AEffect* getAeffect() { return &cEffect; }
    float getSampleRate() const { return sampleRate.load(std::memory_order_relaxed); }
    VstInt32 getBlockSize() const { return blockSize.load(std::memory_order_relaxed); }
    AEffEditor* getEditor() const { return editor; }
    // Called by the editor's base constructor; the effect owns the editor from then on.
    void setEditor(AEffEditor* newEditor);

    void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
    void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
    void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
    void hasVu(bool state) { setFlag(effFlagsHasVu, state); }
    void canMono(bool state) { setFlag(effFlagsCanMono, state); }
    void canProcessReplacing(bool state) { setFlag(effFlagsCanReplacing, state); }
    void hasEditor(bool state) { setFlag(effFlagsHasEditor, state); }

    // Bracket a user gesture on a parameter, so the host knows which lane is being held.
    bool beginEdit(VstInt32 index);
    bool endEdit(VstInt32 index);

    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

protected:
    void setFlag(VstInt32 flag, bool state);

    audioMasterCallback audioMaster;
    AEffect cEffect;
    AEffEditor* editor = nullptr;
    VstInt32 numPrograms;
    VstInt32 numParams;
    // Written by the host's interface thread (and by rate fall-backs on the audio thread),
    // read on both: atomics so a reader never sees a torn or stale-forever value.
    std::atomic<float> sampleRate{44100.0f};
    std::atomic<VstInt32> blockSize{1024};
    std::atomic<VstInt32> curProgram{0};
};

class AudioEffectX : public AudioEffect
{
public:
    using AudioEffect::AudioEffect;

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstIntPtr canDo(char*) { return 0; }
    virtual bool canParameterBeAutomated(VstInt32) { return true; }
    virtual VstInt32 getGetTailSize() { return 0; }
    virtual VstInt32 getPlugCategory() { return kPlugCategUnknown; }
};
