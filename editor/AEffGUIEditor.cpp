#include "AEffGUIEditor.h"

#include "AudioEffect.h"

#include <cmath>

namespace
{
int scaleOf(double factor) { return factor >= AEffGUIEditor::kDoubleScaleFrom ? 2 : 1; }

std::int16_t scaled(std::int16_t coordinate, int scale) { return static_cast<std::int16_t>(coordinate * scale); }
} // namespace

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect)
{
    if (effect)
        effect->setEditor(this);
}

AEffGUIEditor::~AEffGUIEditor() { delete frame; }

bool AEffGUIEditor::getRect(ERect** area)
{
    const int scale = getScale();
    scaledRect = {scaled(rect.top, scale), scaled(rect.left, scale), scaled(rect.bottom, scale),
                  scaled(rect.right, scale)};
    *area = &scaledRect;
    return true;
}

int AEffGUIEditor::getScale() { return shownScale ? shownScale : scaleOf(scaleFactor(nullptr)); }

double AEffGUIEditor::scaleFactor(void* parent)
{
    if (hostFactor > 0.0f)
        return hostFactor;
    if (desktopFactor <= 0.0)
        desktopFactor = desktopScaleFactor(parent);
    return desktopFactor;
}

bool AEffGUIEditor::setScaleFactor(float factor)
{
    if (!(factor > 0.0f) || !std::isfinite(factor))
        return false;
    hostFactor = factor;
    const int scale = scaleOf(factor);
    if (frame && scale != shownScale &&
        effect->callHost(audioMasterSizeWindow, (rect.right - rect.left) * scale, (rect.bottom - rect.top) * scale))
        reopen();
    return true;
}

void AEffGUIEditor::reopen()
{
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
    shownScale = scaleOf(scaleFactor(parentWindow));
    return true;
}

bool AEffGUIEditor::openOffscreen()
{
    close();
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
    shownScale = 0;
    AEffEditor::close();
}

void AEffGUIEditor::idle()
{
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
