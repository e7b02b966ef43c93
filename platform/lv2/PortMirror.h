// The UI side's stand-in for the effect: the panel is built on it as on the effect, but it holds
// the control port values the host reports and turns the panel's edits into port writes. The
// UI never reaches the DSP instance. Everything runs on the host's UI thread.
#pragma once

#include "AudioEffect.h"
#include "EffectDescription.h"

#include <cstdint>

class PortMirror : public AudioEffectX
{
public:
    // Writes a control port: port, value (the host's write_function, curried).
    struct PortWriter
    {
        void (*write)(void* context, std::uint32_t port, float value);
        // Bracket a drag, when the host offers gestures; may be null.
        void (*touch)(void* context, std::uint32_t port, bool grabbed);
        void* context;
    };

    PortMirror(const EffectDescription& description, const PortWriter& writer);

    // What the panel polls: the port values, the reading, the program and the refresh request.
    float getParameter(VstInt32 index) override;
    // The panel's own calls: its edits (followed by the automation call that writes the port)
    // and the clearing of the refresh request.
    void setParameter(VstInt32 index, float value) override;
    // The preset menu: every value of the program goes to its port.
    void setProgram(VstInt32 program) override;
    bool getProgramNameAt(VstInt32 index, char* text) override;
    VstInt32 getNumPrograms() override { return kNumPrograms; }

    // What the host reports: a parameter's port value, and the reading's output port.
    void parameterChanged(int index, float value);
    void readingChanged(float value) { reading = value; }

private:
    static VstIntPtr VST_CALL fromPanel(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                        float opt);
    // The program whose values the ports hold, if any; otherwise the last one shown stays.
    void followPorts();

    const EffectDescription& description;
    PortWriter writer;
    float values[kMaxParameters] = {};
    float reading = 0.0f;
    bool refreshRequest = true;
};
