/*
 * Holds the window, scale and frame of an open panel and passes host calls on to that frame.
 * Opening settles the scale before a derived class calls createFrame, and closing resets it to 0,
 * which makes getScale work it out afresh. When the host grants a new size, the panel is closed
 * and reopened through the virtual calls, so a derived editor's bitmaps and controls are rebuilt
 * too. Key, wheel and draw calls do nothing without a frame.
 */
#include "AEffGUIEditor.h"

#include "AudioEffect.h"
#include "PanelScale.h"

namespace
{
std::int16_t scaled(std::int16_t coordinate, double scale)
{
    return static_cast<std::int16_t>(scaledLength(coordinate, scale));
}
} // namespace

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect)
{
    if (effect)
        effect->setEditor(this);
}

AEffGUIEditor::~AEffGUIEditor() { delete frame; }

bool AEffGUIEditor::getRect(ERect** area)
{
    const double scale = getScale();
    scaledRect = {scaled(rect.top, scale), scaled(rect.left, scale), scaled(rect.bottom, scale),
                  scaled(rect.right, scale)};
    *area = &scaledRect;
    return true;
}

double AEffGUIEditor::getScale() { return shownScale > 0.0 ? shownScale : scaleFor(nullptr); }

double AEffGUIEditor::scaleFor(void* parent)
{
    if (hostFactor > 0.0f)
        return panelScaleOf(hostFactor);
    // Kept only when above 0, so a desktop that gave no factor is asked again on the next call.
    if (desktopFactor <= 0.0)
        desktopFactor = desktopScaleFactor(parent);
    // A desktop that says nothing a scale can be made of gets the normal size.
    const double scale = panelScaleOf(desktopFactor);
    return scale > 0.0 ? scale : 1.0;
}

bool AEffGUIEditor::setScaleFactor(float factor)
{
    const double scale = panelScaleOf(factor);
    // Refused before hostFactor changes, so an unusable factor leaves the earlier one in force.
    if (scale == 0.0)
        return false;
    // Stored before reopen, because open takes its scale from hostFactor.
    hostFactor = factor;
    if (frame && scale != shownScale &&
        effect->callHost(audioMasterSizeWindow, scaledLength(rect.right - rect.left, scale),
                         scaledLength(rect.bottom - rect.top, scale)))
        reopen();
    return true;
}

void AEffGUIEditor::reopen()
{
    // Both are copied first, since close clears the parent window and the offscreen flag.
    void* parent = systemWindow;
    const bool wasOffscreen = offscreen;
    close();
    if (wasOffscreen)
        openOffscreen();
    else
        open(parent);
}

bool AEffGUIEditor::open(void* parentWindow)
{
    if (frame || systemWindow)
        close();
    if (!offscreen && !isSystemParentUsable(parentWindow))
        return false;
    AEffEditor::open(parentWindow);
    shownScale = scaleFor(parentWindow);
    return true;
}

bool AEffGUIEditor::openOffscreen()
{
    close();
    // Set after close, which clears it, and before open, which would otherwise test the null
    // parent.
    offscreen = true;
    if (open(nullptr))
        return true;
    offscreen = false;
    return false;
}

void AEffGUIEditor::createFrame(const CRect& size)
{
    frame = new CFrame(size, systemWindow, this, shownScale);
    frame->setKnobMode(knobMode);
}

void AEffGUIEditor::close()
{
    delete frame;
    frame = nullptr;
    offscreen = false;
    shownScale = 0.0;
    AEffEditor::close();
}

void AEffGUIEditor::idle()
{
    // Cleared before update runs, so a postUpdate arriving during it is kept for the next idle;
    // several before one idle lead to a single update.
    if (updateFlag.exchange(false, std::memory_order_acquire))
        update();
    if (frame)
        frame->idle();
}

bool AEffGUIEditor::onKeyDown(VstKeyCode& keyCode)
{
    CKeyCode key;
    key.character = keyCode.character;
    key.virt = static_cast<CVirtualKey>(keyCode.virt);
    return frame && frame->onKeyDown(key);
}

bool AEffGUIEditor::onKeyUp(VstKeyCode&) { return false; }

bool AEffGUIEditor::setKnobMode(VstInt32 mode)
{
    // The kit's knobs know two ways; relative circular is followed as circular.
    knobMode = mode == kLinearMode ? CKnobMode::linear : CKnobMode::circular;
    if (frame)
        frame->setKnobMode(knobMode);
    return true;
}

void AEffGUIEditor::setParameter(VstInt32, float) { postUpdate(); }

bool AEffGUIEditor::onWheel(float distance) { return frame && frame->onWheel(distance); }

void AEffGUIEditor::draw(ERect*)
{
    if (frame)
        frame->redraw();
}

void AEffGUIEditor::beginEdit(long index) { effect->beginEdit(static_cast<VstInt32>(index)); }

void AEffGUIEditor::endEdit(long index) { effect->endEdit(static_cast<VstInt32>(index)); }
