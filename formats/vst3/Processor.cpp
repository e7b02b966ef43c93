#include "Processor.h"

#include "PluginEntry.h"
#include "QueueChanges.h"
#include "StateStream.h"
#include "Text16.h"

#include <cstring>

namespace vst3
{
namespace
{
bool isOurBus(MediaType type, BusDirection direction, int32 index)
{
    return type == kAudio && (direction == kInput || direction == kOutput) && index == 0;
}

// The first bus's two channel pointers, null where the host gives none (a missing or mono bus);
// an input flagged silent is read as silence.
template <class Channel> void channelsOf(const AudioBusBuffers* buses, int32 count, Channel* channels, bool input)
{
    if (count < 1 || !buses || !buses[0].channelBuffers32)
        return;
    for (int32 c = 0; c < 2 && c < buses[0].numChannels; ++c)
        if (!input || !(buses[0].silenceFlags & (uint64{1} << c)))
            channels[c] = buses[0].channelBuffers32[c];
}
} // namespace

// The effect needs no host callback: nothing it calls through one (automation, edits) happens
// without its panel, which the controller shows.
Processor::Processor(const EffectDescription& description)
    : ids(description), host(createEffectInstance(nullptr), description)
{
}

tresult Processor::initialize(FUnknown*) { return kResultOk; }
tresult Processor::terminate() { return kResultOk; }

tresult Processor::getControllerClassId(TUID classId)
{
    if (!classId)
        return kInvalidArgument;
    std::memcpy(classId, controllerUid(host.effectDescription()).bytes, sizeof(TUID));
    return kResultOk;
}

tresult Processor::setIoMode(IoMode) { return kResultOk; }

int32 Processor::getBusCount(MediaType type, BusDirection direction) { return isOurBus(type, direction, 0) ? 1 : 0; }

tresult Processor::getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo& bus)
{
    if (!isOurBus(type, direction, index))
        return kInvalidArgument;
    bus.mediaType = kAudio;
    bus.direction = direction;
    bus.channelCount = 2;
    copyText(direction == kInput ? "Stereo In" : "Stereo Out", bus.name, 128);
    bus.busType = kMain;
    bus.flags = kDefaultActive;
    return kResultOk;
}

tresult Processor::getRoutingInfo(RoutingInfo&, RoutingInfo&) { return kNotImplemented; }

tresult Processor::activateBus(MediaType type, BusDirection direction, int32 index, TBool)
{
    return isOurBus(type, direction, index) ? kResultOk : kInvalidArgument;
}

tresult Processor::setActive(TBool state)
{
    if (state)
        host.activate();
    else
        host.deactivate();
    return kResultOk;
}

// A state arriving while the effect runs is taken as a VST 2 host takes a session's values while
// running: program and values through the effect's own parameter calls.
tresult Processor::setState(IBStream* stream)
{
    hosting::EffectState state;
    if (!readState(stream, host.effectDescription(), state))
        return kResultFalse;
    host.restore(state);
    return kResultOk;
}

tresult Processor::getState(IBStream* stream)
{
    return writeState(stream, host.effectDescription(), host.state()) ? kResultOk : kResultFalse;
}

tresult Processor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                      int32 numOuts)
{
    const bool stereo =
        numIns == 1 && numOuts == 1 && inputs && outputs && inputs[0] == kStereo && outputs[0] == kStereo;
    return stereo ? kResultOk : kResultFalse;
}

tresult Processor::getBusArrangement(BusDirection direction, int32 index, SpeakerArrangement& arrangement)
{
    if (!isOurBus(kAudio, direction, index))
        return kInvalidArgument;
    arrangement = kStereo;
    return kResultOk;
}

tresult Processor::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultOk : kResultFalse;
}

uint32 Processor::getLatencySamples() { return 0; }

// The rate reaches the effect before its next resume, as effSetSampleRate does.
tresult Processor::setupProcessing(ProcessSetup& setup)
{
    if (host.isActive() || setup.symbolicSampleSize != kSample32)
        return kResultFalse;
    host.setSampleRate(setup.sampleRate);
    return kResultOk;
}

tresult Processor::setProcessing(TBool) { return kResultOk; }

tresult Processor::process(ProcessData& data)
{
    if (data.symbolicSampleSize != kSample32 || data.numSamples < 0)
        return kInvalidArgument;
    if (!host.isActive())
        return kNotInitialized;
    const float* inputs[2] = {};
    float* outputs[2] = {};
    channelsOf(data.inputs, data.numInputs, inputs, true);
    channelsOf(data.outputs, data.numOutputs, outputs, false);
    QueueChanges changes(data.inputParameterChanges, ids);
    host.process(inputs, outputs, static_cast<std::uint32_t>(data.numSamples), &changes);
    if (data.numOutputs > 0 && data.outputs)
        data.outputs[0].silenceFlags = 0;
    if (data.outputParameterChanges)
        report(*data.outputParameterChanges, changes.readProgramChange());
    return kResultOk;
}

// The reading; after a program change also every parameter's new value, which the host passes
// on to the controller as it passes on the processor's other output.
void Processor::report(IParameterChanges& output, bool programChanged)
{
    int32 index = 0;
    if (IParamValueQueue* reading = output.addParameterData(ParameterIds::kReading, index))
        reading->addPoint(0, host.reading(), index);
    for (int i = 0; programChanged && i < ids.numParams; ++i)
        if (IParamValueQueue* value = output.addParameterData(static_cast<ParamID>(i), index))
            value->addPoint(0, host.effectObject().getParameter(i), index);
}

// The effect never stops sounding by itself for a host to stop calling it: the chorus's delay
// lines and the filters ring on, as the VST 2 edition's hosts hear.
uint32 Processor::getTailSamples() { return kInfiniteTail; }

// Processor and controller exchange nothing directly: values and the reading go through the
// host's parameter queues, state through its streams.
tresult Processor::connect(IConnectionPoint* other) { return other ? kResultOk : kInvalidArgument; }
tresult Processor::disconnect(IConnectionPoint* other) { return other ? kResultOk : kInvalidArgument; }
tresult Processor::notify(IMessage*) { return kResultFalse; }
} // namespace vst3
