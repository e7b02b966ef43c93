/*
 * Translates between the host's IDs, normalised values and texts and the effect object that holds
 * the panel's state. Calls from the host flow inwards: an ID is tested as a real parameter first,
 * then as the program or the reading, and its value is stored in or read from panelEffect.
 * Gestures on the panel flow outwards through the private edit methods to the host's handler, and
 * are dropped while no handler is set. The panel is built on the first request for a view and
 * reused after that.
 */
#include "Controller.h"

#include "AEffGUIEditor.h"
#include "ParameterText.h"
#include "PluginEntry.h"
#include "StateStream.h"
#include "Text16.h"
#include "View.h"

#include <cmath>
#include <cstring>
#include <new>

namespace vst3
{
namespace
{
// The reading shows as the panel's meter or LED does, in percent of its range.
const ::ParameterInfo kReadingText{"reading", DisplayRule::percent};

// The step of count steps nearest a plain value, the first for NaN.
int nearestStep(double plain, int count)
{
    const double step = std::round(plain);
    // The negated test also catches NaN and negative values. The upper limit is compared as a
    // double before the cast, since casting a huge value to int is undefined. With count 4, 2.6
    // rounds to 3 and gives 3, and 9.0 gives 3 too.
    if (!(step > 0.0))
        return 0;
    return step >= count - 1 ? count - 1 : static_cast<int>(step);
}

// The host counts the moves between steps, not the steps: a list of 4 gives 3, a switch 1, and 0
// means continuous. The switch is tested first, as in the two plain-value conversions, so its
// numSteps has no say.
int stepCountOf(const ::ParameterInfo& parameter)
{
    if (parameter.display == DisplayRule::onOff)
        return 1;
    return parameter.numSteps > 0 ? parameter.numSteps - 1 : 0;
}
} // namespace

Controller::Controller(const EffectDescription& description)
    : description(description), ids(description), panelEffect(description, *this)
{
}

Controller::~Controller()
{
    if (handler)
        handler->release();
}

tresult Controller::initialize(FUnknown*) { return kResultOk; }

tresult Controller::terminate()
{
    setComponentHandler(nullptr);
    return kResultOk;
}

tresult Controller::setComponentState(IBStream* stream)
{
    hosting::EffectState state;
    // The state is read into a local first, so a stream that cannot be read leaves the panel as it
    // was.
    if (!readState(stream, description, state))
        return kResultFalse;
    panelEffect.restore(state);
    return kResultOk;
}

// Everything worth saving is the processor's; the controller keeps nothing of its own.
tresult Controller::setState(IBStream*) { return kResultOk; }
tresult Controller::getState(IBStream*) { return kResultOk; }

int32 Controller::getParameterCount() { return ids.count(); }

tresult Controller::getParameterInfo(int32 index, ParameterInfo& info)
{
    if (index < 0 || index >= ids.count())
        return kInvalidArgument;
    // Clearing first is what gives the program a default of 0 and the reading a step count of 0;
    // the branches below set only what differs.
    info = {};
    info.id = ids.at(index);
    info.unitId = kRootUnitId;
    const char* title;
    if (const ::ParameterInfo* real = parameter(info.id))
    {
        title = real->name;
        info.stepCount = stepCountOf(*real);
        // Looked up by index while the name comes by ID, so for real parameters the two must be
        // the same number.
        info.defaultNormalizedValue = description.factoryPrograms[0].value(index);
        info.flags = kCanAutomate | (real->numSteps > 0 ? kIsList : 0);
    }
    else if (info.id == ParameterIds::kProgram)
    {
        title = "Program";
        info.stepCount = kNumPrograms - 1;
        info.flags = kCanAutomate | kIsList | kIsProgramChange;
    }
    else
    {
        title = description.readingName;
        info.flags = kIsReadOnly;
    }
    copyText(title, info.title, 128);
    copyText(title, info.shortTitle, 128);
    return kResultOk;
}

tresult Controller::getParamStringByValue(ParamID id, ParamValue value, String128 text)
{
    if (!text)
        return kInvalidArgument;
    char display[kProgramNameSize + 8] = {};
    if (const ::ParameterInfo* real = parameter(id))
        formatParameterValue(*real, parameterValue(value), display);
    else if (id == ParameterIds::kReading)
        formatParameterValue(kReadingText, parameterValue(value), display);
    else if (id != ParameterIds::kProgram || !panelEffect.getProgramNameAt(programOf(value), display))
        return kInvalidArgument;
    copyText(display, text, 128);
    return kResultOk;
}

tresult Controller::getParamValueByString(ParamID id, TChar* text, ParamValue& value)
{
    if (!text)
        return kInvalidArgument;
    char typed[128];
    copyText(text, typed, sizeof typed);
    if (const ::ParameterInfo* real = parameter(id))
    {
        float parsed = 0.0f;
        if (!parseParameterValue(*real, typed, parsed))
            return kResultFalse;
        value = parsed;
        return kResultOk;
    }
    if (id != ParameterIds::kProgram)
        return kInvalidArgument;
    for (int program = 0; program < kNumPrograms; ++program)
    {
        char name[kProgramNameSize + 8] = {};
        // The match is exact, case included, and the first of two equal names wins.
        if (panelEffect.getProgramNameAt(program, name) && std::strcmp(name, typed) == 0)
        {
            value = normalisedProgram(program);
            return kResultOk;
        }
    }
    return kResultFalse;
}

// A list's plain value is its step, counted from 0; a continuous parameter's is its value.
ParamValue Controller::normalizedParamToPlain(ParamID id, ParamValue value)
{
    if (const ::ParameterInfo* real = parameter(id))
    {
        // Any value but exact zero counts as on, so 0.3 gives 1.
        if (real->display == DisplayRule::onOff)
            return value == 0.0 ? 0.0 : 1.0;
        if (real->numSteps > 0)
            return stepIndex(real->steps, real->numSteps, parameterValue(value));
        return value;
    }
    if (id == ParameterIds::kProgram)
        return programOf(value);
    return value;
}

ParamValue Controller::plainParamToNormalized(ParamID id, ParamValue plain)
{
    if (const ::ParameterInfo* real = parameter(id))
    {
        if (real->display == DisplayRule::onOff)
            return plain == 0.0 ? 0.0 : 1.0;
        // The value comes from the step table, not from a division, so the steps need not be
        // evenly spaced. With 3 steps, a plain 1.4 picks steps[1] and 7 picks steps[2].
        if (real->numSteps > 0)
            return real->steps[nearestStep(plain, real->numSteps)].value;
        return plain;
    }
    if (id == ParameterIds::kProgram)
        return normalisedProgram(nearestStep(plain, kNumPrograms));
    return plain;
}

ParamValue Controller::getParamNormalized(ParamID id)
{
    if (parameter(id))
        return panelEffect.getParameter(static_cast<VstInt32>(id));
    if (id == ParameterIds::kProgram)
        return normalisedProgram(panelEffect.getProgram());
    if (id == ParameterIds::kReading)
        return panelEffect.getParameter(description.pseudo.reading);
    return 0.0;
}

// Updates panelEffect and makes no call to the handler itself: the host already knows the value. A
// program value for which programOf gives a negative number is refused like an unknown ID.
tresult Controller::setParamNormalized(ParamID id, ParamValue value)
{
    if (parameter(id))
        panelEffect.parameterChanged(static_cast<int>(id), parameterValue(value));
    else if (id == ParameterIds::kReading)
        panelEffect.readingChanged(parameterValue(value));
    else if (id == ParameterIds::kProgram && programOf(value) >= 0)
        // A program brings its values; the host hears of them from the processor, which applies
        // them (a restart asked for inside this call would have some hosts wait on themselves).
        panelEffect.programChanged(programOf(value));
    else
        return kInvalidArgument;
    return kResultOk;
}

tresult Controller::setComponentHandler(IComponentHandler* newHandler)
{
    // The new reference is taken before the old one is dropped: if the host sets the same handler
    // again, releasing first could destroy it.
    if (newHandler)
        newHandler->addRef();
    if (handler)
        handler->release();
    handler = newHandler;
    return kResultOk;
}

IPlugView* Controller::createView(FIDString name)
{
    // The test itself builds the panel on first use, so no View is made without one to show. Null
    // also comes back when memory runs out.
    if (!name || std::strcmp(name, kEditor) != 0 || !panel())
        return nullptr;
    return new (std::nothrow) View(*this);
}

int32 Controller::getUnitCount() { return 1; }

tresult Controller::getUnitInfo(int32 unitIndex, UnitInfo& info)
{
    if (unitIndex != 0)
        return kInvalidArgument;
    info.id = kRootUnitId;
    info.parentUnitId = kNoParentUnitId;
    copyText("Root", info.name, 128);
    // This ID ties the root unit to the list; getProgramListInfo must report the same one, and
    // getProgramName accepts no other.
    info.programListId = ParameterIds::kProgramList;
    return kResultOk;
}

int32 Controller::getProgramListCount() { return 1; }

tresult Controller::getProgramListInfo(int32 listIndex, ProgramListInfo& info)
{
    if (listIndex != 0)
        return kInvalidArgument;
    info.id = ParameterIds::kProgramList;
    copyText("Programs", info.name, 128);
    info.programCount = kNumPrograms;
    return kResultOk;
}

tresult Controller::getProgramName(ProgramListID listId, int32 programIndex, String128 name)
{
    // The range of programIndex is not tested here: a false from getProgramNameAt is what turns it
    // down.
    char text[kProgramNameSize + 8] = {};
    if (listId != ParameterIds::kProgramList || !name || !panelEffect.getProgramNameAt(programIndex, text))
        return kInvalidArgument;
    copyText(text, name, 128);
    return kResultOk;
}

tresult Controller::getProgramInfo(ProgramListID, int32, const char8*, String128) { return kResultFalse; }
tresult Controller::hasProgramPitchNames(ProgramListID, int32) { return kResultFalse; }
tresult Controller::getProgramPitchName(ProgramListID, int32, int16, String128) { return kResultFalse; }
UnitID Controller::getSelectedUnit() { return kRootUnitId; }
tresult Controller::selectUnit(UnitID unitId) { return unitId == kRootUnitId ? kResultOk : kInvalidArgument; }

tresult Controller::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID& unitId)
{
    unitId = kRootUnitId;
    return kResultOk;
}

tresult Controller::setUnitProgramData(int32, int32, IBStream*) { return kNotImplemented; }

// The other side is not kept, so there is no reference for disconnect to give back.
tresult Controller::connect(IConnectionPoint* other) { return other ? kResultOk : kInvalidArgument; }
tresult Controller::disconnect(IConnectionPoint* other) { return other ? kResultOk : kInvalidArgument; }
tresult Controller::notify(IMessage*) { return kResultFalse; }

AEffGUIEditor* Controller::panel()
{
    // A failed attempt leaves editor null, so the next call tries again. The cast is unchecked:
    // createEditorInstance must return an AEffGUIEditor or null.
    if (!editor)
        editor = static_cast<AEffGUIEditor*>(createEditorInstance(&panelEffect));
    return editor;
}

void Controller::beginEdit(int index) { edit(&IComponentHandler::beginEdit, static_cast<ParamID>(index)); }

void Controller::performEdit(int index, float value)
{
    if (handler)
        handler->performEdit(static_cast<ParamID>(index), value);
}

void Controller::endEdit(int index) { edit(&IComponentHandler::endEdit, static_cast<ParamID>(index)); }

// The whole gesture at once: the host records the choice and sends it to the processor, whose
// output then brings the program's values back to the host.
void Controller::chooseProgram(int program)
{
    if (!handler)
        return;
    handler->beginEdit(ParameterIds::kProgram);
    handler->performEdit(ParameterIds::kProgram, normalisedProgram(program));
    handler->endEdit(ParameterIds::kProgram);
}

bool Controller::resizePanel(int width, int height) { return view && view->resizeTo(width, height); }

// The ID is tested before it indexes the array. Null for the program and the reading lets callers
// use the result as their first branch.
const ::ParameterInfo* Controller::parameter(ParamID id) const
{
    return ids.isParameter(id) ? &description.parameters[id] : nullptr;
}

void Controller::edit(tresult (VST3_METHOD IComponentHandler::*call)(ParamID), ParamID id)
{
    if (handler)
        (handler->*call)(id);
}
} // namespace vst3
