// One whole effect instance as a host sees it, modelled plainly: the oracle that the built
// plug-ins are compared with sample by sample. A new object is what the plug-in's entry
// returns: program 0 applied and resumed at 44100 Hz.
#pragma once

namespace reference
{
class ReferenceEffect
{
public:
    virtual ~ReferenceEffect() = default;

    // Stored only; resume and the routines that read the rate pick it up.
    void setSampleRate(float rate) { sampleRate = rate; }
    float storedSampleRate() const { return sampleRate; }

    virtual void resume() = 0;
    virtual void suspend() = 0;
    virtual void setParameter(int index, float value) = 0;
    // Programs outside 0..9 are ignored.
    virtual void setProgram(int program) = 0;
    // replacing false adds the result to out.
    virtual void process(float* const in[2], float* const out[2], int frames, bool replacing) = 0;
    // What the reading pseudo-parameter returns: the meter value or voice 0's LFO phase.
    virtual float reading() const = 0;

protected:
    float sampleRate = 44100.0f;
};
} // namespace reference
