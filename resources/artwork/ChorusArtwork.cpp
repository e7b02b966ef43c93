// The chorus's panel: red brushed metal, a green modulation LED and four mode keys.
#include "Artwork.h"

namespace artwork
{

namespace
{

const Color kFaceTop{0.62, 0.11, 0.11};
const Color kFaceBottom{0.42, 0.05, 0.07};
const Color kInk{0.98, 0.95, 0.90};
const Color kShadow{0.12, 0, 0};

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
const Color kKeyLampOff{0.30, 0.08, 0.05};
const Color kKeyLampOn{1.0, 0.45, 0.12};

// The LED's centre, on the panel and inside its 15 x 16 bitmap at (78, 13).
constexpr double kLedX = 7.5, kLedY = 8.0, kLedRadius = 5.0;

void knobFrame(cairo_t* cr, int frame, int width) { knob(cr, width / 2.0, 34.0, knobAngle(frame, 55), kKnob); }

void drawSpeed(cairo_t* cr, int frame) { knobFrame(cr, frame, 70); }
void drawDepth(cairo_t* cr, int frame) { knobFrame(cr, frame, 75); }
void drawMix(cairo_t* cr, int frame) { knobFrame(cr, frame, 73); }

void drawLed(cairo_t* cr, int frame)
{
    // Frame 0 is dim rather than dark, so the LED reads as a lamp even when idle.
    lamp(cr, kLedX, kLedY, kLedRadius, kLedDim, kLedLit, 0.1 + 0.9 * frame / 9.0);
}

void drawPresetField(cairo_t* cr, int)
{
    presetStrip(cr, 143, 16, {44 / 255.0, 50 / 255.0, 64 / 255.0}, {24 / 255.0, 27 / 255.0, 36 / 255.0},
                {62 / 255.0, 70 / 255.0, 88 / 255.0});
}

const NamePlateLook kNamePlate{
    {0.80, 0.79, 0.77}, {0.58, 0.57, 0.56}, 0xc40c, 0.03, 0.02,     "chorus", {0.45, 0.04, 0.05}, 30,
    {0.15, 0.12, 0.12}, {0.15, 0.12, 0.12}, 0.35,   0.4,  kLampOff, kLampOn};

void drawNamePlate(cairo_t* cr, int frame) { namePlate(cr, frame, kNamePlate); }

// A mode key: raised in the upper frame; pressed, lower and with its lamp lit, in the lower.
void drawModeKey(cairo_t* cr, int frame, const char* line1, const char* line2)
{
    const bool pressed = frame == 1;
    const double w = 45, h = 37, down = pressed ? 1.0 : 0.0;
    if (!pressed)
    {
        roundedRect(cr, 1.5, 2.5, w - 3, h - 3, 3);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
        cairo_fill(cr);
    }
    cairo_pattern_t* face = cairo_pattern_create_linear(0, 1 + down, 0, h - 2 + down);
    const double top = pressed ? 0.64 : 0.88, bottom = pressed ? 0.52 : 0.66;
    cairo_pattern_add_color_stop_rgb(face, 0, top, top * 0.99, top * 0.97);
    cairo_pattern_add_color_stop_rgb(face, 1, bottom, bottom * 0.99, bottom * 0.97);
    roundedRect(cr, 1.5, 1 + down, w - 3, h - 3, 3);
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    bevel(cr, 1.5, 1 + down, w - 3, h - 3, 3, pressed ? 2 : 1, !pressed, pressed ? 0.35 : 0.55);

    const Color lampColor = pressed ? kKeyLampOn : kKeyLampOff;
    if (pressed)
    {
        roundedRect(cr, 15, 3 + down, 15, 6, 3);
        setColor(cr, kKeyLampOn, 0.35);
        cairo_fill(cr);
    }
    roundedRect(cr, 17, 4.5 + down, 11, 3, 1.5);
    setColor(cr, lampColor);
    cairo_fill(cr);
    roundedRect(cr, 17, 4.5 + down, 11, 3, 1.5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);

    const Color ink{0.10, 0.09, 0.09};
    setColor(cr, ink);
    if (line2 == nullptr)
        text(cr, Font::bold, 9.5, w / 2, 25 + down, line1, Align::centre);
    else
    {
        text(cr, Font::bold, 9.5, w / 2, 20 + down, line1, Align::centre);
        text(cr, Font::bold, 8.5, w / 2, 30 + down, line2, Align::centre);
    }
}

void drawNormal(cairo_t* cr, int frame) { drawModeKey(cr, frame, "Normal", nullptr); }
void drawNormalLowCut(cairo_t* cr, int frame) { drawModeKey(cr, frame, "Normal", "low cut"); }
void drawDual(cairo_t* cr, int frame) { drawModeKey(cr, frame, "Dual", nullptr); }
void drawQuadLowCut(cairo_t* cr, int frame) { drawModeKey(cr, frame, "Quad", "low cut"); }

void drawBackground(Canvas& canvas)
{
    cairo_t* cr = canvas.getContext();
    const double w = canvas.getWidth(), h = canvas.getHeight();
    brushedMetal(canvas, 0, 0, canvas.getWidth(), canvas.getHeight(), kFaceTop, kFaceBottom, 0xc0, 0.04, 0.03);

    cairo_pattern_t* sheen = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(sheen, 0.35, 1, 1, 1, 0.06);
    cairo_pattern_add_color_stop_rgba(sheen, 0.7, 1, 1, 1, 0.0);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, sheen);
    cairo_fill(cr);
    cairo_pattern_destroy(sheen);
    bevel(cr, 0, 0, w, h, 0.5, 3, true, 0.45);
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    screw(cr, 9.5, 9.5, 3, kPi / 5);
    screw(cr, w - 9.5, 9.5, 3, -kPi / 7);

    knobSeat(cr, 56, 63, kKnob);
    knobSeat(cr, 178.5, 62, kKnob);
    knobSeat(cr, 116.5, 132, kKnob);
    printedLabel(cr, 52, 24, "SPEED", kInk, kShadow, Align::centre);
    printedLabel(cr, 178.5, 23, "DEPTH", kInk, kShadow, Align::centre);
    printedLabel(cr, 116.5, 94, "MIX", kInk, kShadow, Align::centre);

    // The LED's seat, right of SPEED: the LED bitmap at (78, 13) lies over its middle.
    lamp(cr, 78 + kLedX, 13 + kLedY, kLedRadius, kLedDim, kLedLit, 0.0);

    // MODE over the row of keys (27, 197) to (207, 234), with rules out to the row's ends.
    const double labelWidth = textWidth(cr, Font::bold, 10, "MODE", 1.0);
    printedLabel(cr, 117, 190, "MODE", kInk, kShadow, Align::centre);
    for (int side = 0; side < 2; ++side)
    {
        const double x0 = side == 0 ? 28 : 117 + labelWidth / 2 + 6;
        const double x1 = side == 0 ? 117 - labelWidth / 2 - 6 : 206;
        cairo_rectangle(cr, x0, 186, x1 - x0, 1);
        setColor(cr, kShadow, 0.5);
        cairo_fill(cr);
        cairo_rectangle(cr, x0, 185, x1 - x0, 1);
        setColor(cr, kInk, 0.8);
        cairo_fill(cr);
    }
    roundedRect(cr, 25, 195, 184, 41, 3);
    cairo_set_source_rgb(cr, 0.07, 0.03, 0.03);
    cairo_fill(cr);
    bevel(cr, 24, 194, 186, 43, 4, 2, false, 0.6);

    // Preset field (65, 244) to (208, 260).
    bevel(cr, 63, 242, 147, 20, 1, 2, false, 0.6);
    printedLabel(cr, 58, 256, "Preset", kInk, kShadow, Align::right, 10, 0.3);

    // Name plate seat (8, 270) to (223, 342).
    roundedRect(cr, 6, 268, 219, 76, 6);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_fill(cr);
    bevel(cr, 5, 267, 221, 78, 7, 1, false, 0.5);
}

} // namespace

const Panel& chorusPanel()
{
    static const Panel panel{
        "chorus",
        // id  width height frames frame height  x    y
        {128, 234, 355, 1, 355, 0, 0, nullptr},
        {
            {129, 143, 16, 1, 16, 65, 244, drawPresetField},
            {130, 215, 144, 2, 72, 8, 270, drawNamePlate},
            {131, 15, 160, 10, 16, 78, 13, drawLed},
            {132, 70, 3740, 55, 68, 21, 29, drawSpeed},
            {133, 75, 3740, 55, 68, 141, 28, drawDepth},
            {134, 73, 3740, 55, 68, 80, 98, drawMix},
            {135, 45, 74, 2, 37, 27, 197, drawNormal},
            {136, 45, 74, 2, 37, 72, 197, drawNormalLowCut},
            {137, 45, 74, 2, 37, 117, 197, drawDual},
            {138, 45, 74, 2, 37, 162, 197, drawQuadLowCut},
        },
        drawBackground,
    };
    return panel;
}

} // namespace artwork
