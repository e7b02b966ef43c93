#include "PluginEditor.h"

#include "AudioEffect.h"
#include "CBitmap.h"
#include "CControls.h"
#include "CFrame.h"
#include "COptionMenu.h"
#include "ProgramLabel.h"

namespace
{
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
} // namespace

PluginEditor::PluginEditor(AudioEffect* effect, const PanelDescription& panel) : AEffGUIEditor(effect), panel(panel)
{
    const CBitmap* background = backgroundAt(1);
    // The host's window gets a margin of 6 pixels right and 3 below the panel.
    rect.top = 0;
    rect.left = 0;
    rect.bottom = static_cast<std::int16_t>(background->getHeight() + 3);
    rect.right = static_cast<std::int16_t>(background->getWidth() + 6);
}

PluginEditor::~PluginEditor()
{
    close();
    for (CBitmap* background : backgrounds)
        if (background)
            background->forget();
}

CBitmap* PluginEditor::backgroundAt(int scale)
{
    CBitmap*& background = backgrounds[scale - 1];
    if (!background)
        background = new CBitmap(panel.backgroundId, scale);
    return background;
}

bool PluginEditor::open(void* parentWindow)
{
    if (!AEffGUIEditor::open(parentWindow))
        return false;

    const int scale = getScale();
    CBitmap* bitmaps[16] = {};
    for (int i = 0; i < panel.numControls; ++i)
        bitmaps[i] = new CBitmap(panel.controls[i].bitmapId, scale);

    createFrame(CRect(0, 0, panel.width, panel.height));
    frame->setBackground(backgroundAt(scale));
    for (int i = 0; i < panel.numControls; ++i)
    {
        const PanelControl& placement = panel.controls[i];
        if (placement.kind == ControlKind::presetSelector)
        {
            createPresetSelector(placement, bitmaps[i]);
            continue;
        }
        CControl* control = createControl(placement, bitmaps[i]);
        if (placement.editIndex >= 0)
            control->setEditIndex(placement.editIndex);
        control->setValue(placement.initial == InitialValue::parameter
                              ? effect->getParameter(static_cast<VstInt32>(placement.tag))
                              : 0.0f);
        frame->addView(control);
    }

    for (int i = 0; i < panel.numControls; ++i)
        bitmaps[i]->forget();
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
        knobs[placement.tag] = knob;
        return knob;
    }
    case ControlKind::onOffButton:
        return onOffButton = new COnOffButton(place, this, placement.tag, bitmap);
    case ControlKind::display:
        return indicator = new CMovieBitmap(place, this, placement.tag, placement.frames, placement.frameHeight, bitmap,
                                            origin);
    case ControlKind::modeButton:
    {
        auto* button = new CKickButton(place, this, placement.tag, placement.frameHeight, bitmap, origin);
        int slot = 0;
        while (modeButtons[slot])
            ++slot;
        return modeButtons[slot] = button;
    }
    case ControlKind::presetSelector:
        break;
    }
    return nullptr;
}

void PluginEditor::createPresetSelector(const PanelControl& placement, CBitmap* bitmap)
{
    presetScheme = new COptionMenuScheme;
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
    selector->setScheme(presetScheme);
    presetSelector = selector;
    fillPresetList();
    frame->addView(selector);
    selector->setCurrent(effect->getProgram());
}

void PluginEditor::fillPresetList()
{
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
    forgetControls();
    presetScheme->forget();
    presetScheme = nullptr;
}

void PluginEditor::forgetControls()
{
    for (auto& knob : knobs)
        knob = nullptr;
    for (auto& button : modeButtons)
        button = nullptr;
    onOffButton = nullptr;
    indicator = nullptr;
    presetSelector = nullptr;
}

void PluginEditor::idle()
{
    if (!frame)
        return;
    poll();
    AEffGUIEditor::idle();
}

void PluginEditor::valueChanged(CDrawContext*, CControl* control)
{
    act(control->getTag(), control->getValue());
    control->setDirty(true);
}

void PluginEditor::refreshControls()
{
    for (int i = 0; i < kNumKnobs; ++i)
    {
        const float value = effect->getParameter(i);
        if (value != knobs[i]->getOldValue())
            knobs[i]->setValue(value);
    }
    const float onOff = effect->getParameter(static_cast<VstInt32>(onOffButton->getTag()));
    if (onOff != onOffButton->getOldValue())
        onOffButton->setValue(onOff);
    followProgram(effect->getProgram());
    refreshPanelControls();
}

void PluginEditor::followProgram(long program)
{
    if (program != presetSelector->getCurrent())
        presetSelector->setCurrent(program);
}

void PluginEditor::choosePreset(float value)
{
    effect->setProgram(static_cast<VstInt32>(programOf(value)));
    refreshControls();
}

void PluginEditor::lightModeButton(int index)
{
    for (CKickButton* button : modeButtons)
        button->setValue(0.0f);
    modeButtons[index]->setValue(1.0f);
}
