// A small VST 2 host of the project's own: it loads a plug-in file, creates instances through
// the exported entry, answers and records the plug-in's host calls, and drives processing.
// Tests, benchmarks and tools use it so they see the plug-ins exactly as a host does.
#pragma once

#include "VstInterface.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace host
{
class PluginLibrary
{
public:
    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    bool isLoaded() const { return handle != nullptr; }
    // Why loading failed, or why the file has no VST 2 entry.
    const std::string& error() const { return loadError; }
    // VSTPluginMain, else main; null when the file exports neither.
    PluginEntryProc entry() const { return entryPoint; }
    void* symbol(const char* name) const;

private:
    void* handle = nullptr;
    PluginEntryProc entryPoint = nullptr;
    std::string loadError;
};

// The host side of one plug-in instance: what it answers and what it was told.
class Host
{
public:
    struct Call
    {
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        float opt;
    };

    VstIntPtr versionAnswer = 2400;
    // What audioMasterSizeWindow (an editor asking for a window of another size) is answered.
    VstIntPtr sizeWindowAnswer = 0;
    float sampleRate = 44100.0f;
    VstInt32 blockSize = 1024;

    std::vector<Call> calls() const;
    // Calls with this opcode only, in order.
    std::vector<Call> calls(VstInt32 opcode) const;
    void clearCalls();

    VstIntPtr answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    static VstIntPtr VST_CALL callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                       float opt);

private:
    mutable std::mutex lock;
    std::vector<Call> recorded;
};

class Plugin
{
public:
    // Creates an instance through the library's entry; check isOpen() afterwards.
    Plugin(const PluginLibrary& library, Host& host);
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    bool isOpen() const { return aeffect != nullptr; }
    AEffect* effect() const { return aeffect; }
    Host& host() const { return owner; }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);
    // effClose; the instance is gone afterwards.
    void close();

    void setParameter(VstInt32 index, float value) { aeffect->setParameter(aeffect, index, value); }
    float getParameter(VstInt32 index) { return aeffect->getParameter(aeffect, index); }
    void setSampleRate(float rate) { dispatch(effSetSampleRate, 0, 0, nullptr, rate); }
    void setBlockSize(VstInt32 size) { dispatch(effSetBlockSize, 0, size); }
    void resume() { dispatch(effMainsChanged, 0, 1); }
    void suspend() { dispatch(effMainsChanged, 0, 0); }
    void setProgram(VstInt32 program) { dispatch(effSetProgram, 0, program); }
    VstInt32 program() { return static_cast<VstInt32>(dispatch(effGetProgram)); }

    // Texts of the text opcodes, read through a large buffer.
    std::string text(VstInt32 opcode, VstInt32 index = 0);
    std::string parameterName(VstInt32 index) { return text(effGetParamName, index); }
    std::string parameterDisplay(VstInt32 index) { return text(effGetParamDisplay, index); }
    std::string parameterLabel(VstInt32 index) { return text(effGetParamLabel, index); }
    std::string programName() { return text(effGetProgramName); }

    void processReplacing(float** inputs, float** outputs, VstInt32 frames)
    {
        aeffect->processReplacing(aeffect, inputs, outputs, frames);
    }
    void process(float** inputs, float** outputs, VstInt32 frames)
    {
        aeffect->process(aeffect, inputs, outputs, frames);
    }

private:
    Host& owner;
    AEffect* aeffect = nullptr;
};

// The two channel pointers a process call takes.
struct ChannelPointers
{
    float* channels[2];
    operator float**() { return channels; }
};

// Two channels of samples, the plug-ins' fixed shape.
struct StereoBuffer
{
    std::vector<float> channel[2];

    StereoBuffer() = default;
    explicit StereoBuffer(std::size_t frames, float value = 0.0f)
    {
        channel[0].assign(frames, value);
        channel[1].assign(frames, value);
    }
    std::size_t frames() const { return channel[0].size(); }
    // Both channels from frame on, as a process call takes them; inputs too, which the
    // interface passes without const and a plug-in never writes.
    ChannelPointers at(std::size_t frame) const
    {
        return {{const_cast<float*>(channel[0].data()) + frame, const_cast<float*>(channel[1].data()) + frame}};
    }
};

// Runs the whole input through the plug-in in host calls of hostBlock frames (the last one
// shorter), replacing or accumulating into output, which must have the input's length.
void render(Plugin& plugin, const StereoBuffer& input, StereoBuffer& output, int hostBlock, bool replacing = true);
} // namespace host
