// The processor class: the effect object hosted through formats/hosting, with the audio buses,
// the processing calls and the state the host saves. It never talks to the controller but through
// the host: the reading leaves as an output parameter, state through the host's streams.
#pragma once

#include "EffectHost.h"
#include "Vst3Edition.h"
#include "Vst3Object.h"

namespace vst3
{
class Processor : public Object<IComponent, IAudioProcessor, IConnectionPoint>
{
public:
    explicit Processor(const EffectDescription& description);
    bool isValid() const { return host.isValid(); }

    tresult VST3_METHOD initialize(FUnknown* context) override;
    tresult VST3_METHOD terminate() override;

    tresult VST3_METHOD getControllerClassId(TUID classId) override;
    tresult VST3_METHOD setIoMode(IoMode mode) override;
    int32 VST3_METHOD getBusCount(MediaType type, BusDirection direction) override;
    tresult VST3_METHOD getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo& bus) override;
    tresult VST3_METHOD getRoutingInfo(RoutingInfo& in, RoutingInfo& out) override;
    tresult VST3_METHOD activateBus(MediaType type, BusDirection direction, int32 index, TBool state) override;
    tresult VST3_METHOD setActive(TBool state) override;
    tresult VST3_METHOD setState(IBStream* state) override;
    tresult VST3_METHOD getState(IBStream* state) override;

    tresult VST3_METHOD setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                           int32 numOuts) override;
    tresult VST3_METHOD getBusArrangement(BusDirection direction, int32 index,
                                          SpeakerArrangement& arrangement) override;
    tresult VST3_METHOD canProcessSampleSize(int32 symbolicSampleSize) override;
    uint32 VST3_METHOD getLatencySamples() override;
    tresult VST3_METHOD setupProcessing(ProcessSetup& setup) override;
    tresult VST3_METHOD setProcessing(TBool state) override;
    tresult VST3_METHOD process(ProcessData& data) override;
    uint32 VST3_METHOD getTailSamples() override;

    tresult VST3_METHOD connect(IConnectionPoint* other) override;
    tresult VST3_METHOD disconnect(IConnectionPoint* other) override;
    tresult VST3_METHOD notify(IMessage* message) override;

private:
    void report(IParameterChanges& output, bool programChanged);

    const ParameterIds ids;
    hosting::EffectHost host;
};
} // namespace vst3
