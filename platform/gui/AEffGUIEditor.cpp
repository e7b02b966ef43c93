/*
 * Keeps the state shared by the plug-ins' editors and routes host calls to the frame. Key, wheel
 * and draw calls do nothing while there is no frame, and edit gestures go on to the effect.
 */
#include "AEffGUIEditor.h"

#include "AudioEffect.h"
#include "CFrame.h"
#include "PlatformWindow.h"

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect)
{
    if (effect)
        effect->setEditor(this);
}

AEffGUIEditor::~AEffGUIEditor() { delete frame; }

bool AEffGUIEditor::getRect(ERect** area)
{
    *area = &rect;
    return true;
}

bool AEffGUIEditor::open(void* parentWindow)
{
    if (frame || systemWindow)
        close();
    if (!offscreen && !isSystemParentUsable(parentWindow))
        return false;
    AEffEditor::open(parentWindow);
    return true;
}

bool AEffGUIEditor::openOffscreen()
{
    close();
    // Set after close, which clears it; the flag lets the null parent past the window check in
    // open.
    offscreen = true;
    if (open(nullptr))
        return true;
    offscreen = false;
    return false;
}

void AEffGUIEditor::close()
{
    delete frame;
    frame = nullptr;
    offscreen = false;
    AEffEditor::close();
}

void AEffGUIEditor::idle()
{
    // The exchange reads and clears in one step, so several posts give one update, and a post made
    // during update waits for the next idle.
    if (updateFlag.exchange(false, std::memory_order_acquire))
        update();
    if (frame)
        frame->idle();
}

bool AEffGUIEditor::onKeyDown(VstKeyCode& keyCode) { return frame && frame->onKeyDown(keyCode); }

bool AEffGUIEditor::onKeyUp(VstKeyCode&) { return false; }

bool AEffGUIEditor::setKnobMode(VstInt32 mode)
{
    knobMode = mode;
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
