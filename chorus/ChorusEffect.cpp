#include "ChorusEffect.h"

#include "ChorusEditor.h"
#include "FloatModeGuard.h"
#include "PluginEntry.h"

#include <algorithm>
#include <cmath>
#include <new>

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    // The delay lines are taken in the constructor; without them there is no effect.
    try
    {
        return new ChorusEffect(audioMaster);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

namespace
{
constexpr float kFallbackRate = 44100.0f;
} // namespace

ChorusEffect::ChorusEffect(audioMasterCallback audioMaster) : PluginEffect(audioMaster, kChorusDescription)
{
    suspend();
    initPrograms();
    chain.reset();
    resume();
    new ChorusEditor(this); // registers itself; the effect owns it
}

void ChorusEffect::process(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    processChorus(inputs, outputs, sampleFrames, false);
}

void ChorusEffect::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    processChorus(inputs, outputs, sampleFrames, true);
}

// A parameter set before the suspend has had its mapping applied by then (feedback gains
// included), so the reset below clears what it restored.
void ChorusEffect::suspend()
{
    if (lfoPending.exchange(false, std::memory_order_acquire))
        chain.updateLfo(lfoSampleRate(), target(kSpeed));
    if (modePending.exchange(false, std::memory_order_acquire))
        chain.updateMode(filterSampleRate(), mode.load(std::memory_order_relaxed));
    chain.reset();
    publishReading();
}

void ChorusEffect::resume()
{
    // Everything is applied below; a change arriving meanwhile raises its flag again.
    lfoPending.store(false, std::memory_order_relaxed);
    modePending.store(false, std::memory_order_relaxed);
    float rate = getSampleRate();
    if (!(rate >= 20000.0f && rate <= ChorusChain::kLargestRate))
        rate = kFallbackRate;
    setSampleRate(rate);

    chain.reset();
    float targets[kNumChorusParameters];
    targetsInto(targets);
    chain.copyTargets(targets);
    chain.setSampleRate(rate);
    chain.updateLfo(lfoSampleRate(), targets[kSpeed]);
    chain.updateMode(filterSampleRate(), mode.load(std::memory_order_relaxed));
    publishReading();
}

void ChorusEffect::applyParameter(VstInt32 index, float value)
{
    if (index == kSpeed || index == kDepth)
    {
        // The fall-back rate is stored at once, as the LFO set-up would store it.
        lfoSampleRate();
        lfoPending.store(true, std::memory_order_release);
        return;
    }
    if (index != kMode)
        return;
    const int selected = chorusModeIndex(value);
    setTarget(kMode, kChorusModes[selected].value);
    mode.store(selected + 1, std::memory_order_relaxed);
}

// Every setParameter call asks for the mode set-up.
void ChorusEffect::updateMapping() { modePending.store(true, std::memory_order_release); }

float ChorusEffect::lfoSampleRate()
{
    const float rate = getSampleRate();
    if (rate >= 20000.0f && rate <= 100000.0f)
        return rate;
    setSampleRate(kFallbackRate);
    return kFallbackRate;
}

float ChorusEffect::filterSampleRate()
{
    const float rate = getSampleRate();
    if (std::isfinite(rate))
        return rate;
    setSampleRate(kFallbackRate);
    return kFallbackRate;
}

void ChorusEffect::targetsInto(float* values) const
{
    for (int i = 0; i < kNumChorusParameters; ++i)
        values[i] = target(i);
}

void ChorusEffect::startBlock()
{
    // Taken before the targets are read, so the targets of the change are seen. A plain load
    // first: the locked exchange is paid only when a request is there.
    const bool lfoWanted =
        lfoPending.load(std::memory_order_relaxed) && lfoPending.exchange(false, std::memory_order_acquire);
    const bool modeWanted =
        modePending.load(std::memory_order_relaxed) && modePending.exchange(false, std::memory_order_acquire);
    float targets[kNumChorusParameters];
    targetsInto(targets);

    const ChorusChain::Glide glide = chain.smoothParameters(targets);
    // A Speed or Depth change: its LFO set-up came before its mode set-up.
    if (lfoWanted)
        chain.updateLfo(lfoSampleRate(), targets[kSpeed]);
    if (modeWanted || glide.anyMoved)
        chain.updateMode(filterSampleRate(), mode.load(std::memory_order_relaxed));
    // The glide's own order: mode set-up first, then the LFO (the same result if done above).
    if (glide.speedOrDepthMoved && !lfoWanted)
        chain.updateLfo(lfoSampleRate(), targets[kSpeed]);
}

void ChorusEffect::processChorus(float** inputs, float** outputs, VstInt32 sampleFrames, bool replacing)
{
    const FloatModeGuard floatMode;
    const float* in[2] = {inputs[0], inputs[1]};
    float* out[2] = {outputs[0], outputs[1]};
    for (VstInt32 done = 0; done < sampleFrames;)
    {
        const int frames = static_cast<int>(std::min<VstInt32>(sampleFrames - done, ChorusChain::kBlockSize));
        startBlock();
        chain.processBlock(in, out, frames, replacing, target(kChorusOnOff) != 0.0f);
        for (int c = 0; c < 2; ++c)
        {
            in[c] += frames;
            out[c] += frames;
        }
        done += frames;
    }
    publishReading();
}
