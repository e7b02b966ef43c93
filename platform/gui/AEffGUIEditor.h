// The editor base of the plug-ins: an AEffEditor that shows a CFrame of kit views.
#pragma once

#include "AEffEditor.h"

#include <atomic>

class CFrame;

class AEffGUIEditor : public AEffEditor
{
public:
    // Registers the editor with effect, which owns it from then on.
    explicit AEffGUIEditor(AudioEffect* effect);
    // Deletes a frame a derived editor left open.
    ~AEffGUIEditor() override;

    bool getRect(ERect** rect) override;
    // Stores the parent window. A second open first closes the first. Answers false, leaving
    // the editor closed, when parent is not a window the system back end can use (or there is
    // no display to reach it); a derived open must then stop too.
    bool open(void* parentWindow) override;
    // Opens the editor without a window: derived editors build their frame as usual, with a null
    // parent, and it draws only into memory. Used by tests and for screenshots.
    bool openOffscreen();
    // Deletes the frame if a derived close did not, and forgets the parent window; harmless twice.
    void close() override;
    // Consumes the update flag, then lets the frame handle window events and redraw.
    void idle() override;
    bool onKeyDown(VstKeyCode& keyCode) override;
    bool onKeyUp(VstKeyCode& keyCode) override;
    bool setKnobMode(VstInt32 mode) override;
    // Safe from any thread: it only sets a flag for the next idle.
    void postUpdate() override { updateFlag.store(true, std::memory_order_release); }

    // Called from idle when postUpdate was called since; editors poll instead, so nothing here.
    virtual void update() {}
    virtual void setParameter(VstInt32 index, float value);
    // Wheel notches from the host, applied where the pointer was last seen.
    virtual bool onWheel(float distance);
    // Redraws the whole panel.
    virtual void draw(ERect* area);

    // Bracket a user gesture on the parameter index, for the host.
    void beginEdit(long index);
    void endEdit(long index);

    long getKnobMode() const { return knobMode; }
    CFrame* getFrame() const { return frame; }

protected:
    ERect rect{};
    CFrame* frame = nullptr;

private:
    // Written by any thread in postUpdate, read and cleared on the interface thread in idle.
    std::atomic<bool> updateFlag{false};
    bool offscreen = false;
    long knobMode = kCircularMode;
};
