// The editor base of the plug-ins: an AEffEditor that shows a CFrame of kit views. It stands
// between the two: the host's editor calls reach the frame as kit calls and values (keys, knob
// mode, scale), and the frame's gestures reach the host through the effect.
//
// On a screen of higher density the panel is shown larger: at 2 every panel pixel as 2 x 2 device
// pixels, drawn from bitmaps made at that size, and likewise at 3; between them from bitmaps
// reduced from the next set up. The factor comes from the host when it says (setScaleFactor,
// which a VST 2 host reaches through effVendorSpecific, an LV2 UI from its options and the other
// formats from their own calls), otherwise from the desktop, read once, the first time the
// rectangle is asked for or the editor opens; either goes through the one rule of PanelScale.h.
#pragma once

#include "AEffEditor.h"
#include "CFrame.h"

#include <atomic>

class AEffGUIEditor : public AEffEditor, public CEditListener
{
public:
    // Registers the editor with effect, which owns it from then on.
    explicit AEffGUIEditor(AudioEffect* effect);
    // Deletes a frame a derived editor left open.
    ~AEffGUIEditor() override;

    // The panel's rectangle at the scale it is shown at (open) or will be (closed).
    bool getRect(ERect** rect) override;
    // Takes any finite factor above 0, as the scale rule makes it. While open, a change of scale
    // asks the host to resize its window (audioMasterSizeWindow) and rebuilds the panel at once
    // when it does; otherwise the next open shows the new scale.
    bool setScaleFactor(float factor) override;
    // Device pixels per panel pixel, 1 to 3: the open panel's, or the one the next open shows.
    double getScale();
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
    void beginEdit(long index) override;
    void endEdit(long index) override;

    CFrame* getFrame() const { return frame; }

protected:
    // Makes frame: size (in panel pixels) in the window open was given, at the scale open chose,
    // following this editor's knob mode and reporting gestures to it.
    void createFrame(const CRect& size);

    // The panel's rectangle in panel pixels.
    ERect rect{};
    CFrame* frame = nullptr;

private:
    // The scale of the host's factor, or else of the desktop's (read for parent's screen the
    // first time).
    double scaleFor(void* parent);
    void reopen();

    // Written by any thread in postUpdate, read and cleared on the interface thread in idle.
    std::atomic<bool> updateFlag{false};
    bool offscreen = false;
    CKnobMode knobMode = CKnobMode::circular;
    float hostFactor = 0.0f;    // 0 until the host says
    double desktopFactor = 0.0; // 0 until read
    double shownScale = 0.0;    // of the open panel; 0 while closed
    ERect scaledRect{};         // what getRect hands out
};
