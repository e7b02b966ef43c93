// A tiny effect with a recording host and an editor holding one control of each kind, opened
// offscreen, so tests can click and drag and read back what the host and the listener saw.
#pragma once

#include "AEffGUIEditor.h"
#include "AudioEffect.h"
#include "CFrame.h"
#include "COptionMenu.h"
#include "TestBitmaps.h"

#include <gtest/gtest.h>

#include <vector>

struct HostCall
{
    VstInt32 opcode;
    VstInt32 index;
    bool operator==(const HostCall& other) const { return opcode == other.opcode && index == other.index; }
};

inline std::vector<HostCall>& hostCalls()
{
    static std::vector<HostCall> calls;
    return calls;
}

inline VstIntPtr VST_CALL recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float)
{
    hostCalls().push_back({opcode, index});
    return 0;
}

class FakeEffect : public AudioEffectX
{
public:
    FakeEffect() : AudioEffectX(recordingHost, 10, 4) {}
};

struct Report
{
    long tag;
    float value;
    bool operator==(const Report& other) const { return tag == other.tag && value == other.value; }
};

inline std::ostream& operator<<(std::ostream& out, const Report& r)
{
    return out << "{" << r.tag << ", " << r.value << "}";
}
inline std::ostream& operator<<(std::ostream& out, const HostCall& c)
{
    return out << "{" << c.opcode << ", " << c.index << "}";
}

// The panel of the tests, 64 x 48: knob (tag 0), on/off (1), display (2, 10 of 12 frames),
// kick button (3) and option menu (4) with five entries.
class TestEditor : public AEffGUIEditor, public CControlListener
{
public:
    static constexpr CRect kKnobRect{0, 0, 20, 20};
    static constexpr CRect kOnOffRect{24, 0, 32, 5};
    static constexpr CRect kDisplayRect{36, 0, 42, 3};
    static constexpr CRect kKickRect{24, 10, 32, 15};
    static constexpr CRect kMenuRect{0, 30, 40, 40};

    // A host on a normal screen says so, whatever the desktop the tests run on.
    explicit TestEditor(AudioEffect* effect, float scaleFactor = 1.0f) : AEffGUIEditor(effect)
    {
        rect = {0, 0, testbitmaps::kPanelHeight, testbitmaps::kPanelWidth};
        setScaleFactor(scaleFactor);
    }
    ~TestEditor() override { background->forget(); }

    bool open(void* parent) override
    {
        if (!AEffGUIEditor::open(parent))
            return false;
        using namespace testbitmaps;
        createFrame({0, 0, kPanelWidth, kPanelHeight});
        frame->setBackground(background);

        CBitmap* knobBitmap = new CBitmap(kKnobId, getScale());
        knob = new CAnimKnob(kKnobRect, this, 0, kKnobFrames, kKnobSize, knobBitmap, {0, 0});
        knobBitmap->forget();
        CBitmap* onOffBitmap = new CBitmap(kOnOffId);
        onOff = new COnOffButton(kOnOffRect, this, 1, onOffBitmap);
        onOffBitmap->forget();
        CBitmap* displayBitmap = new CBitmap(kDisplayId);
        display = new CMovieBitmap(kDisplayRect, this, 2, 10, kDisplayHeight, displayBitmap, {0, 0});
        displayBitmap->forget();
        CBitmap* kickBitmap = new CBitmap(kKickId);
        kick = new CKickButton(kKickRect, this, 3, kButtonHeight, kickBitmap, {0, 0});
        kickBitmap->forget();
        CBitmap* fieldBitmap = new CBitmap(kFieldId);
        menu = new COptionMenu(kMenuRect, this, 4, fieldBitmap, fieldBitmap, kCheckStyle);
        fieldBitmap->forget();
        for (const char* entry : {"01: one", "02: two", "03: three", "04: four", "05: five"})
            menu->addEntry(entry, -1);
        for (CView* view : std::initializer_list<CView*>{knob, onOff, display, kick, menu})
            frame->addView(view);
        return true;
    }

    void close() override
    {
        AEffGUIEditor::close();
        knob = nullptr;
        onOff = nullptr;
        display = nullptr;
        kick = nullptr;
        menu = nullptr;
    }

    void valueChanged(CDrawContext*, CControl* control) override
    {
        reports.push_back({control->getTag(), control->getValue()});
    }

    void update() override { ++updates; }

    // Like a panel's, loaded once and shared by every open.
    CBitmap* background = new CBitmap(testbitmaps::kPanelId);
    CAnimKnob* knob = nullptr;
    COnOffButton* onOff = nullptr;
    CMovieBitmap* display = nullptr;
    CKickButton* kick = nullptr;
    COptionMenu* menu = nullptr;
    std::vector<Report> reports;
    int updates = 0;
};

// An open offscreen test panel with both logs cleared.
class KitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(editor->openOffscreen());
        frame = editor->getFrame();
        ASSERT_NE(frame, nullptr);
        hostCalls().clear();
        editor->reports.clear();
    }

    // Which film-strip frame a control shows, read from the pixel at its top-left corner.
    int shownFrame(const CRect& area, int frames)
    {
        editor->idle();
        const CColor shown = frame->getPixel(area.left, area.top);
        for (int i = 0; i < frames; ++i)
            if (shown == testbitmaps::frameColor(i))
                return i;
        return -1;
    }

    void click(const CPoint& where, long buttons = kLButton)
    {
        frame->onMouseDown(where, buttons);
        frame->onMouseUp(where, buttons);
    }

    FakeEffect effect;
    TestEditor* editor = new TestEditor(&effect); // owned by the effect
    CFrame* frame = nullptr;
};
