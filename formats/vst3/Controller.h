// The controller class: the parameters, their texts and the program list as the host sees them,
// and the panel. It holds what the host reports in the panel's stand-in effect
// (hosting::PanelEffect), which answers as the effect does and turns the panel's gestures into
// edits on the host's component handler. It never touches the signal chain. Every call comes on
// the host's interface thread.
#pragma once

#include "PanelEffect.h"
#include "Vst3Edition.h"
#include "Vst3Object.h"

class AEffGUIEditor;

namespace vst3
{
class View;

class Controller : public Object<IEditController, IUnitInfo, IConnectionPoint>, private hosting::PanelGestures
{
public:
    explicit Controller(const EffectDescription& description);
    ~Controller() override;

    tresult VST3_METHOD initialize(FUnknown* context) override;
    tresult VST3_METHOD terminate() override;

    tresult VST3_METHOD setComponentState(IBStream* state) override;
    tresult VST3_METHOD setState(IBStream* state) override;
    tresult VST3_METHOD getState(IBStream* state) override;
    int32 VST3_METHOD getParameterCount() override;
    tresult VST3_METHOD getParameterInfo(int32 index, ParameterInfo& info) override;
    tresult VST3_METHOD getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 text) override;
    tresult VST3_METHOD getParamValueByString(ParamID id, TChar* text, ParamValue& valueNormalized) override;
    ParamValue VST3_METHOD normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
    ParamValue VST3_METHOD plainParamToNormalized(ParamID id, ParamValue plainValue) override;
    ParamValue VST3_METHOD getParamNormalized(ParamID id) override;
    tresult VST3_METHOD setParamNormalized(ParamID id, ParamValue value) override;
    tresult VST3_METHOD setComponentHandler(IComponentHandler* handler) override;
    IPlugView* VST3_METHOD createView(FIDString name) override;

    int32 VST3_METHOD getUnitCount() override;
    tresult VST3_METHOD getUnitInfo(int32 unitIndex, UnitInfo& info) override;
    int32 VST3_METHOD getProgramListCount() override;
    tresult VST3_METHOD getProgramListInfo(int32 listIndex, ProgramListInfo& info) override;
    tresult VST3_METHOD getProgramName(ProgramListID listId, int32 programIndex, String128 name) override;
    tresult VST3_METHOD getProgramInfo(ProgramListID listId, int32 programIndex, const char8* attributeId,
                                       String128 attributeValue) override;
    tresult VST3_METHOD hasProgramPitchNames(ProgramListID listId, int32 programIndex) override;
    tresult VST3_METHOD getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                            String128 name) override;
    UnitID VST3_METHOD getSelectedUnit() override;
    tresult VST3_METHOD selectUnit(UnitID unitId) override;
    tresult VST3_METHOD getUnitByBus(MediaType type, BusDirection direction, int32 busIndex, int32 channel,
                                     UnitID& unitId) override;
    tresult VST3_METHOD setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) override;

    tresult VST3_METHOD connect(IConnectionPoint* other) override;
    tresult VST3_METHOD disconnect(IConnectionPoint* other) override;
    tresult VST3_METHOD notify(IMessage* message) override;

    // For the view: the panel, made the first time it is asked for (null when it cannot be), and
    // the view that shows it now (or null).
    AEffGUIEditor* panel();
    void viewChanged(View* shown) { view = shown; }
    const PanelDescription& panelDescription() const { return description.panel; }

private:
    void beginEdit(int index) override;
    void performEdit(int index, float value) override;
    void endEdit(int index) override;
    void chooseProgram(int program) override;
    bool resizePanel(int width, int height) override;

    // The real parameter with this ID, or null.
    const ::ParameterInfo* parameter(ParamID id) const;
    void edit(tresult (VST3_METHOD IComponentHandler::*call)(ParamID), ParamID id);

    const EffectDescription& description;
    const ParameterIds ids;
    // Owns the panel once made, and closes it with itself.
    hosting::PanelEffect panelEffect;
    AEffGUIEditor* editor = nullptr;
    IComponentHandler* handler = nullptr;
    View* view = nullptr;
};
} // namespace vst3
