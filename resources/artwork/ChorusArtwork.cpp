// The chorus's panel: red brushed metal, a green modulation LED and four mode keys.
#include "Artwork.h"
#include "ChorusDescription.h"

#include <algorithm>
#include <string>

namespace artwork
{

namespace
{

// Components run from 0 to 1, as cairo takes them.
const Color kFaceTop{0.62, 0.11, 0.11};
const Color kFaceBottom{0.42, 0.05, 0.07};
const Color kInk{0.98, 0.95, 0.90};
const Color kShadow{0.12, 0, 0};

// Copies kInk while it is initialised, so it has to stay below it: constants in one file are set
// up from top to bottom.
const KnobLook kKnob{
    {0.30, 0.29, 0.29},
    {0.05, 0.04, 0.04}, // skirt
    {0.47, 0.46, 0.46},
    {0.10, 0.09, 0.09}, // cap
    {0.98, 0.97, 0.94}, // pointer
    kInk,               // scale ticks
};

const Color kLedDim{0.03, 0.16, 0.04};
const Color kLedLit{0.45, 1.0, 0.35};
const Color kLampOff{0.22, 0.05, 0.04};
const Color kLampOn{1.0, 0.18, 0.10};
// The mode keys have a lamp pair of their own; kLampOff and kLampOn go to the name plate.
const Color kKeyLampOff{0.30, 0.08, 0.05};
const Color kKeyLampOn{1.0, 0.45, 0.12};

// Shared by the LED's frames and the seat painted on the background, so that the two circles
// coincide.
constexpr double kLedRadius = 5.0;

// Each entry finds its knob by comparing the parameter with the control's tag. A negative vertical
// offset puts the text above the knob's top edge.
const std::vector<KnobLabel> kKnobLabels = {
    {kSpeed, "SPEED", kInk, -4, -5}, // left of the middle, to leave the LED room
    {kDepth, "DEPTH", kInk, 0, -5},
    {kMix, "MIX", kInk, 0, -4},
};

// The LED in the middle of its bitmap; frame 0 is dim rather than dark, so it reads as a lamp
// even when idle.
void drawLed(cairo_t* cr, const PanelControl& led, int frame)
{
    // Brightness rises evenly from 0.1 in the first frame to 1.0 in the last: with 11 frames,
    // frame 5 gets 0.55. The strip needs at least two frames, as the divisor is the frame count
    // less one.
    lamp(cr, led.width / 2.0, led.frameHeight / 2.0, kLedRadius, kLedDim, kLedLit,
         0.1 + 0.9 * frame / (led.bitmapFrames - 1.0));
}

void drawPresetField(cairo_t* cr, const PanelControl& field)
{
    // Takes no frame number, so the strip looks the same in every frame.
    presetStrip(cr, field.width, field.frameHeight, {44 / 255.0, 50 / 255.0, 64 / 255.0},
                {24 / 255.0, 27 / 255.0, 36 / 255.0}, {62 / 255.0, 70 / 255.0, 88 / 255.0});
}

// The values are matched to NamePlateLook's members by position, so a change of order there has to
// be repeated here.
const NamePlateLook kNamePlate{{0.80, 0.79, 0.77},
                               {0.58, 0.57, 0.56},
                               0xc40c,
                               0.03,
                               0.02,
                               {0.45, 0.04, 0.05},
                               30,
                               {0.15, 0.12, 0.12},
                               {0.15, 0.12, 0.12},
                               0.35,
                               0.4,
                               kLampOff,
                               kLampOn};

// A mode key: raised in the upper frame; pressed, lower and with its lamp lit, in the lower. The
// mode's name goes on it in one line, or its first word over the rest.
void drawModeKey(cairo_t* cr, const PanelControl& key, int frame, const std::string& name)
{
    const bool pressed = frame == 1;
    // A pressed key is drawn one unit lower: down is added to its face, lamp and text alike.
    const double w = key.width, h = key.frameHeight, down = pressed ? 1.0 : 0.0;
    // Only a raised key casts a shadow. It is painted first and ends at h - 0.5, while the face
    // ends at h - 2, so a strip of 1.5 units shows below the key.
    if (!pressed)
    {
        roundedRect(cr, 1.5, 2.5, w - 3, h - 3, 3);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
        cairo_fill(cr);
    }
    // Runs from the face's top edge to its bottom edge and moves down with it, so the shading
    // stays fixed to the key.
    cairo_pattern_t* face = cairo_pattern_create_linear(0, 1 + down, 0, h - 2 + down);
    const double top = pressed ? 0.64 : 0.88, bottom = pressed ? 0.52 : 0.66;
    // Green and blue are a little below red, which warms the grey: 0.88 becomes about 0.88, 0.87,
    // 0.85.
    cairo_pattern_add_color_stop_rgb(face, 0, top, top * 0.99, top * 0.97);
    cairo_pattern_add_color_stop_rgb(face, 1, bottom, bottom * 0.99, bottom * 0.97);
    roundedRect(cr, 1.5, 1 + down, w - 3, h - 3, 3);
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    bevel(cr, 1.5, 1 + down, w - 3, h - 3, 3, pressed ? 2 : 1, !pressed, pressed ? 0.35 : 0.55);

    const Color lampColor = pressed ? kKeyLampOn : kKeyLampOff;
    // The glow round a lit lamp, 2 units wider on each side and 1.5 taller above and below. It
    // goes under the lamp, which is painted next.
    if (pressed)
    {
        roundedRect(cr, 15, 3 + down, 15, 6, 3);
        setColor(cr, kKeyLampOn, 0.35);
        cairo_fill(cr);
    }
    roundedRect(cr, 17, 4.5 + down, 11, 3, 1.5);
    setColor(cr, lampColor);
    // Keeps the path so that the stroke below can outline the same shape.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);

    const Color ink{0.10, 0.09, 0.09};
    setColor(cr, ink);
    // Splits at the first space only: a name of three words puts one above and two below. A single
    // word sits at 25, midway between the two-line baselines of 20 and 30.
    const std::size_t space = name.find(' ');
    if (space == std::string::npos)
        text(cr, Font::bold, 9.5, w / 2, 25 + down, name, Align::centre);
    else
    {
        text(cr, Font::bold, 9.5, w / 2, 20 + down, name.substr(0, space), Align::centre);
        text(cr, Font::bold, 8.5, w / 2, 30 + down, name.substr(space + 1), Align::centre);
    }
}

void drawControl(cairo_t* cr, const PanelControl& control, int frame)
{
    // Leaving out a default case lets compilers that check switches over enums warn when a kind is
    // not handled.
    switch (control.kind)
    {
    case ControlKind::knob:
        drawKnob(cr, control, frame, kKnob);
        break;
    case ControlKind::onOffButton:
        drawNamePlate(cr, control, frame, kChorusDescription, kNamePlate);
        break;
    case ControlKind::display:
        drawLed(cr, control, frame);
        break;
    case ControlKind::modeButton:
        // Mode keys must be tagged consecutively in the order of kChorusModes: the first tag plus
        // 2 selects entry 2. The index is not range-checked here.
        drawModeKey(cr, control, frame, kChorusModes[control.tag - kFirstModeButtonTag].name);
        break;
    case ControlKind::presetSelector:
        drawPresetField(cr, control);
        break;
    }
}

void drawBackground(Canvas& canvas, const PanelDescription& panel)
{
    // Comes first because the metal covers the whole canvas and would hide anything painted
    // earlier.
    drawFace(canvas, {kFaceTop, kFaceBottom, 0xc0, 0.04, 0.03, 0.06});
    cairo_t* cr = canvas.getContext();
    drawKnobSeats(cr, panel, kKnob, kKnobLabels, kShadow);

    // The LED's seat: the LED's bitmap lies over its middle.
    const PanelControl& led = controlOf(panel, ControlKind::display);
    // Level 0.0 is darker than the 0.1 of the LED's dimmest frame.
    lamp(cr, centreX(led), centreY(led), kLedRadius, kLedDim, kLedLit, 0.0);

    // MODE over the row of keys, with rules out to the row's ends, and the row's dark bed.
    const PanelControl& firstKey = controlOf(panel, ControlKind::modeButton);
    // Starting from a real key gives the minimum and maximum valid values, and the loop then
    // widens them whatever order the keys are listed in. The top and height come from this key
    // alone, so the keys must form one row of equal height.
    int left = firstKey.left, right = firstKey.right();
    for (const PanelControl& control : panel)
        if (control.kind == ControlKind::modeButton)
        {
            left = std::min(left, control.left);
            right = std::max(right, control.right());
        }
    const int top = firstKey.top, height = firstKey.frameHeight;
    const double middle = (left + right) / 2.0;
    // The width sets the gap in the rules, so font, size and spacing must agree with how
    // printedLabel draws the word.
    const double labelWidth = textWidth(cr, Font::bold, 10, "MODE", 1.0);
    printedLabel(cr, middle, top - 7, "MODE", kInk, kShadow, Align::centre);
    for (int side = 0; side < 2; ++side)
    {
        // Each rule stops 6 units short of the word and 1 short of the row's end. With left 20,
        // right 220 and a label 40 wide, the rules run from 21 to 94 and from 146 to 219.
        const double x0 = side == 0 ? left + 1 : middle + labelWidth / 2 + 6;
        const double x1 = side == 0 ? middle - labelWidth / 2 - 6 : right - 1;
        // A faint dark line directly under the light one gives the rule some depth.
        cairo_rectangle(cr, x0, top - 11, x1 - x0, 1);
        setColor(cr, kShadow, 0.5);
        cairo_fill(cr);
        cairo_rectangle(cr, x0, top - 12, x1 - x0, 1);
        setColor(cr, kInk, 0.8);
        cairo_fill(cr);
    }
    // The bed reaches 2 units beyond the keys and the bevel 3, so both remain visible round the
    // key bitmaps.
    roundedRect(cr, left - 2, top - 2, right - left + 4, height + 4, 3);
    cairo_set_source_rgb(cr, 0.07, 0.03, 0.03);
    cairo_fill(cr);
    bevel(cr, left - 3, top - 3, right - left + 6, height + 6, 4, 2, false, 0.6);

    drawPresetFieldSeat(cr, controlOf(panel, ControlKind::presetSelector), kInk, kShadow);
    drawNamePlateSeat(cr, controlOf(panel, ControlKind::onOffButton), 0.5);
}

} // namespace

const PanelLook& chorusLook()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. It refers to the description rather than copying it.
    static const PanelLook look{kChorusDescription, drawBackground, drawControl};
    return look;
}

} // namespace artwork
