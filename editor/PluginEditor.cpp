/*
 * Builds a panel's controls from its description and keeps them in step with the effect while the
 * panel is open. The constructor only measures the background; open makes the bitmaps, the frame
 * and then one control per placement with its starting value. User changes travel from
 * valueChanged to act, which a derived panel supplies, while changes inside the effect are picked
 * up by polling on idle. The control pointers lead into the frame, so they may be used only
 * between open and close.
 */
#include "PluginEditor.h"

#include "AudioEffect.h"
#include "CBitmap.h"
#include "CControls.h"
#include "CFrame.h"
#include "COptionMenu.h"
#include "ProgramLabel.h"

#include <cmath>

namespace
{
// Room for a program name and its terminating zero, so getProgramNameAt may write at most 29
// characters.
constexpr int kNameBufferSize = 30;

// The open list's look.
constexpr CColor kListBackground{243, 244, 248, 0};
constexpr CColor kListHover{200, 200, 205, 0};
constexpr CColor kListText{74, 79, 105, 0};
constexpr CColor kListDisabledText{164, 164, 164, 0};
constexpr CColor kSelectorText{220, 220, 220, 0};

// Value to program number, as everywhere in the editors: truncation toward zero.
long programOf(float value) { return static_cast<long>(value); }

CRect placeOf(const PanelControl& control) { return {control.left, control.top, control.right(), control.bottom()}; }

StripPlace stripOf(const PanelControl& control)
{
    return {control.left, control.top, control.width, control.frameHeight, control.bitmapFrames};
}

// The background counts as a strip of one frame at the panel's origin, so bitmapAt can treat it
// like a control's bitmap.
StripPlace stripOf(const PanelDescription& panel) { return {0, 0, panel.width, panel.height, 1}; }

// The controls that show a parameter, refreshed in this order.
constexpr ControlKind kParameterKinds[] = {ControlKind::knob, ControlKind::onOffButton};
} // namespace

PluginEditor::PluginEditor(AudioEffect* effect, const EffectDescription& description)
    : AEffGUIEditor(effect), description(description), panel(description.panel),
      controls(static_cast<std::size_t>(panel.numControls), nullptr)
{
    // Loaded at scale 1 whatever the screen, because rect is in panel pixels and getRect scales it
    // later.
    const SharedBitmap background(bitmapAt(panel.backgroundId, stripOf(panel), 1.0));
    // The host's window gets a margin of 6 pixels right and 3 below the panel.
    rect.top = 0;
    rect.left = 0;
    rect.bottom = static_cast<std::int16_t>(background->getHeight() + 3);
    rect.right = static_cast<std::int16_t>(background->getWidth() + 6);
}

// Closing here deletes the frame while presetScheme and the kept backgrounds still exist; the base
// destructor runs only after these members are gone.
PluginEditor::~PluginEditor() { close(); }

CBitmap* PluginEditor::bitmapAt(int bitmapId, const StripPlace& place, double scale)
{
    // Scale 1 maps to slot 0 and scale 2 to slot 1; a background at 1.5 or 3 gets no slot and is
    // made anew for each open.
    SharedBitmap* kept = bitmapId == panel.backgroundId && (scale == 1.0 || scale == 2.0)
                             ? &backgrounds[static_cast<int>(scale) - 1]
                             : nullptr;
    if (kept && *kept)
    {
        (*kept)->remember();
        return kept->get();
    }
    // The drawn sets as they are; between them reduced from the next one up.
    CBitmap* bitmap = scale == std::floor(scale) ? new CBitmap(bitmapId, static_cast<int>(scale))
                                                 : new CBitmap(bitmapId, scale, place);
    if (kept)
    {
        // The slot and the caller each release one reference, so a kept bitmap needs a second one
        // besides that of its creation.
        bitmap->remember();
        kept->reset(bitmap);
    }
    return bitmap;
}

bool PluginEditor::open(void* parentWindow)
{
    // Must come first: it closes a panel still open and fixes the scale that getScale returns for
    // the bitmaps below.
    if (!AEffGUIEditor::open(parentWindow))
        return false;

    // Every bitmap for the scale is made here, once per open; the controls and the frame take
    // their own references, so these go when open returns and the bitmaps with the frame at close.
    const double scale = getScale();
    std::vector<SharedBitmap> bitmaps(static_cast<std::size_t>(panel.numControls));
    for (int i = 0; i < panel.numControls; ++i)
        bitmaps[static_cast<std::size_t>(i)].reset(
            bitmapAt(panel.controls[i].bitmapId, stripOf(panel.controls[i]), scale));

    const SharedBitmap background(bitmapAt(panel.backgroundId, stripOf(panel), scale));

    createFrame(CRect(0, 0, panel.width, panel.height));
    frame->setBackground(background.get());
    for (int i = 0; i < panel.numControls; ++i)
    {
        const PanelControl& placement = panel.controls[i];
        CBitmap* bitmap = bitmaps[static_cast<std::size_t>(i)].get();
        if (placement.kind == ControlKind::presetSelector)
        {
            // The selector is added to the frame and given its entry in there, so the common steps
            // below are skipped for it.
            createPresetSelector(placement, bitmap);
            controls[static_cast<std::size_t>(i)] = presetSelector;
            continue;
        }
        CControl* control = createControl(placement, bitmap);
        if (placement.editIndex >= 0)
            control->setEditIndex(placement.editIndex);
        // Set before addView, so the control's first drawing already shows this value.
        control->setValue(placement.initial == InitialValue::parameter
                              ? effect->getParameter(static_cast<VstInt32>(placement.tag))
                              : 0.0f);
        frame->addView(control);
        controls[static_cast<std::size_t>(i)] = control;
    }

    // The frame drew each control as it was added; the selector's entry is set only after that,
    // and a host may never call idle to have it drawn.
    frame->redraw();
    return true;
}

CControl* PluginEditor::createControl(const PanelControl& placement, CBitmap* bitmap)
{
    const CRect place = placeOf(placement);
    const CPoint origin(0, 0);
    switch (placement.kind)
    {
    case ControlKind::knob:
    {
        auto* knob = new CAnimKnob(place, this, placement.tag, placement.frames, placement.frameHeight, bitmap, origin);
        knob->setDefaultValue(effect->getParameterDefault(static_cast<VstInt32>(placement.tag), 0));
        return knob;
    }
    case ControlKind::onOffButton:
        return new COnOffButton(place, this, placement.tag, bitmap);
    case ControlKind::display:
        return new CMovieBitmap(place, this, placement.tag, placement.frames, placement.frameHeight, bitmap, origin);
    case ControlKind::modeButton:
        return new CKickButton(place, this, placement.tag, placement.frameHeight, bitmap, origin);
    // Built by createPresetSelector, which open calls instead of this method for that kind.
    case ControlKind::presetSelector:
        break;
    }
    return nullptr;
}

void PluginEditor::createPresetSelector(const PanelControl& placement, CBitmap* bitmap)
{
    // The editor holds its own reference to the scheme, which close gives up only after the frame
    // and its selector are gone.
    presetScheme.reset(new COptionMenuScheme);
    presetScheme->setBackgroundColor(kListBackground);
    presetScheme->setSelectionColor(kListHover);
    presetScheme->setTextColor(kListText);
    presetScheme->setSelectedTextColor(kListText);
    presetScheme->setDisabledTextColor(kListDisabledText);
    presetScheme->setFont(kNormalFontVerySmall);

    auto* selector = new COptionMenu(placeOf(placement), this, placement.tag, bitmap, bitmap, kCheckStyle);
    selector->setFont(kNormalFontVerySmall);
    selector->setFontColor(kSelectorText);
    selector->setHoriAlign(kLeftText);
    selector->setTextTransparency(true);
    selector->setScheme(presetScheme.get());
    presetSelector = selector;
    fillPresetList();
    frame->addView(selector);
    selector->setCurrent(effect->getProgram());
}

void PluginEditor::fillPresetList()
{
    // With no programs the loop adds nothing and the list is left as it is.
    const VstInt32 count = effect->getNumPrograms();
    if (count > 0)
        presetSelector->removeAllEntry();
    for (VstInt32 i = 0; i < count; ++i)
    {
        char name[kNameBufferSize] = {};
        effect->getProgramNameAt(i, name);
        presetSelector->addEntry(programLabel(i, name).c_str(), -1);
    }
}

void PluginEditor::close()
{
    if (!frame)
        return;
    AEffGUIEditor::close();
    // Only the entries are nulled; the vector keeps its size, which open relies on when it stores
    // controls by index.
    for (CControl*& control : controls)
        control = nullptr;
    presetSelector = nullptr;
    presetScheme.reset();
}

void PluginEditor::idle()
{
    // While closed the entries of controls and presetSelector are null, and poll uses them without
    // a test.
    if (!frame)
        return;
    poll();
    AEffGUIEditor::idle();
}

void PluginEditor::poll()
{
    // Displays are read on every idle, whichever refresh mode the panel has, because they show
    // readings that no refresh request announces.
    forEachControl([this](CControl& control, const PanelControl& placement) {
        if (placement.kind == ControlKind::display)
            control.setValue(effect->getParameter(static_cast<VstInt32>(placement.tag)));
    });
    // The program number arrives as a float parameter, so 3.0 selects entry 3. The selector moves
    // at once; the result tells an onRequest panel that its other controls need refreshing too.
    const bool programChanged = followProgram(programOf(effect->getParameter(description.pseudo.program)));
    switch (panel.refresh)
    {
    case PanelRefresh::everyIdle:
        refreshControls();
        break;
    case PanelRefresh::onRequest:
        if (programChanged)
            refreshControls();
        // Cleared before the redraw reads the targets: automation the audio thread sets meanwhile
        // raises the request again and is drawn on the next idle, instead of being cleared unseen.
        if (effect->getParameter(description.pseudo.refresh) != 0.0f)
        {
            effect->setParameter(description.pseudo.refresh, 0.0f);
            refreshControls();
        }
        break;
    }
}

void PluginEditor::valueChanged(CDrawContext*, CControl* control)
{
    // The tag decides what the change means; the control is marked for redrawing only afterwards,
    // when act has finished with the effect.
    act(control->getTag(), control->getValue());
    control->setDirty(true);
}

void PluginEditor::refreshControls()
{
    // The outer loop runs over kinds, so the knobs are all brought into line before the buttons,
    // wherever they stand in the description.
    for (ControlKind kind : kParameterKinds)
        forEachControl([this, kind](CControl& control, const PanelControl& placement) {
            if (placement.kind != kind)
                return;
            const float value = effect->getParameter(static_cast<VstInt32>(placement.tag));
            if (value != control.getOldValue())
                control.setValue(value);
        });
    followProgram(effect->getProgram());
    refreshPanelControls();
}

bool PluginEditor::followProgram(long program)
{
    // An unchanged program returns early, so polling does not set the selector again on each idle.
    // The panel's description must include a preset selector, as the pointer is used directly.
    if (program == presetSelector->getCurrent())
        return false;
    presetSelector->setCurrent(program);
    return true;
}

void PluginEditor::choosePreset(float value)
{
    // The program is switched first, so the refresh reads the new program's parameters into the
    // knobs and button without waiting for the next idle.
    effect->setProgram(static_cast<VstInt32>(programOf(value)));
    refreshControls();
}
