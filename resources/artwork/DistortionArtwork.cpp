// The distortion's panel: dark brushed metal, a glowing tube as level meter.
#include "Artwork.h"
#include "DistortionDescription.h"

#include <cmath>

namespace artwork
{

namespace
{

// The face colours run from a lighter top to a darker bottom, and drawBackground hands both to
// drawFace together with the noise settings.
const Color kFaceTop{0.235, 0.24, 0.255};
const Color kFaceBottom{0.15, 0.155, 0.17};
const Color kInk{0.90, 0.90, 0.87};
const Color kAccent{0.96, 0.56, 0.16};
const Color kShadow{0, 0, 0};

// One look serves both the seats in the background and the frames drawn by drawKnob, so a change
// here reaches the printed scale and the moving part together.
const KnobLook kKnob{
    {0.30, 0.30, 0.32},
    {0.05, 0.05, 0.06}, // skirt
    {0.46, 0.46, 0.48},
    {0.10, 0.10, 0.11}, // cap
    {0.97, 0.96, 0.92}, // pointer
    kInk,               // scale ticks
};

// Glow colours of the tube, from the outer halo to the hot core.
const Color kGlowOuter{1.0, 0.25, 0.04};
const Color kGlowMid{1.0, 0.55, 0.12};
const Color kGlowCore{1.0, 0.92, 0.65};
const Color kLampOff{0.22, 0.05, 0.04};
const Color kLampOn{1.0, 0.18, 0.10};

// These labels go into the background through drawKnobSeats, not into the knob frames, so they
// stay put while a knob turns.
const std::vector<KnobLabel> kKnobLabels = {
    {kFreqLow, "LOW", kInk, 0, -5},
    {kFreqHigh, "HIGH", kInk, 0, -5},
    {kDrive, "DRIVE", kAccent, 0, -4},
};

// Fills a unit circle under a scaled transformation, which stretches circle and gradient together
// into an ellipse. The opacity falls to 55 percent at 0.45 of the radius and to nothing at the
// rim, so no edge shows. Both radii must be above zero, as cairo cannot invert a zero scale.
void glowEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, Color c, double alpha)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.45, c.r, c.g, c.b, alpha * 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// A glass tube lying in the meter window; the glow around its electrode grows with the level.
void drawMeter(cairo_t* cr, const PanelControl& meter, int frame)
{
    const double w = meter.width, h = meter.frameHeight, cy = h / 2;
    // Frame 0 gives 0 and the last frame gives 1: with 31 frames, frame 15 gives 15 / 30.0 = 0.5.
    // The strip needs at least two frames, and the 1.0 keeps the division in floating point.
    const double level = frame / (meter.bitmapFrames - 1.0);

    cairo_pattern_t* glass = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(glass, 0, 0.015, 0.015, 0.02);
    cairo_pattern_add_color_stop_rgb(glass, 1, 0.05, 0.045, 0.05);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, glass);
    cairo_fill(cr);
    cairo_pattern_destroy(glass);

    // End caps and pins
    for (int side = 0; side < 2; ++side)
    {
        // The caps mirror each other: the left one spans 5 to 17, the right one w - 17 to w - 5.
        const double x = side == 0 ? 5 : w - 17;
        cairo_pattern_t* metal = cairo_pattern_create_linear(0, cy - 10, 0, cy + 10);
        cairo_pattern_add_color_stop_rgb(metal, 0, 0.62, 0.60, 0.56);
        cairo_pattern_add_color_stop_rgb(metal, 0.35, 0.85, 0.83, 0.78);
        cairo_pattern_add_color_stop_rgb(metal, 1, 0.22, 0.21, 0.20);
        roundedRect(cr, x, cy - 10, 12, 20, 2);
        cairo_set_source(cr, metal);
        cairo_fill(cr);
        cairo_pattern_destroy(metal);
        for (int band = 1; band < 4; ++band)
        {
            // The three bands, 3, 6 and 9 units into the 12-unit cap, gather in one path that the
            // single stroke after the loop draws.
            cairo_move_to(cr, x + band * 3, cy - 10);
            cairo_line_to(cr, x + band * 3, cy + 10);
        }
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }

    // Glass envelope
    roundedRect(cr, 14, cy - 14, w - 28, 28, 14);
    // The envelope starts at 14 while the left cap ends at 17, so it covers the inner 3 units of
    // both caps. It has to be painted after them for the caps to look fitted over the ends.
    cairo_set_source_rgba(cr, 0.10, 0.09, 0.09, 1);
    cairo_fill(cr);

    // Electrodes: two plates and the wire between them.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (double y : {cy - 5.5, cy + 5.5})
    {
        cairo_rectangle(cr, 24, y - 0.9, w - 48, 1.8);
        cairo_set_source_rgb(cr, 0.30, 0.29, 0.28);
        cairo_fill(cr);
    }
    cairo_move_to(cr, 18, cy);
    cairo_line_to(cr, w - 18, cy);
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgb(cr, 0.42, 0.40, 0.38);
    cairo_stroke(cr);

    if (level > 0)
    {
        // The exponent holds the glow back at low levels: level 0.5 gives about 0.44, while 1
        // stays 1.
        const double i = std::pow(level, 1.2);
        cairo_save(cr);
        // Adding makes the three overlapping glows brighten each other and the metal below.
        // glowEllipse inherits the operator through its own save, and the restore below ends it
        // before the plates and the glass outline are drawn.
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
        glowEllipse(cr, w / 2, cy, 62, 22 + 6 * i, kGlowOuter, 0.55 * i);
        glowEllipse(cr, w / 2, cy, 46 + 4 * i, 9 + 5 * i, kGlowMid, 0.85 * i);
        // The core's opacity climbs later than the halos': at i = 0.5 it is about 0.35 against
        // 0.43 for the middle glow, yet it reaches 1 at full level.
        glowEllipse(cr, w / 2, cy, 38 + 6 * i, 2.0 + 2.5 * i, kGlowCore, std::pow(i, 1.5));
        cairo_restore(cr);
        // Inside the glass the plates catch the light.
        for (double y : {cy - 5.5, cy + 5.5})
        {
            // Same rectangles as the unlit plates above, so the tint covers them exactly; keep the
            // two loops in step.
            cairo_rectangle(cr, 24, y - 0.9, w - 48, 1.8);
            setColor(cr, kGlowMid, 0.5 * i);
            cairo_fill(cr);
        }
    }

    // Glass outline and a fixed reflection along the top.
    roundedRect(cr, 14.5, cy - 13.5, w - 29, 27, 13.5);
    // The path lies half a unit inside the envelope, so the one-unit stroke covers 14 to 15 and
    // stays within its edge.
    cairo_set_source_rgba(cr, 0.75, 0.75, 0.8, 0.35);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    roundedRect(cr, 24, cy - 11.5, w - 48, 3.5, 1.75);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
    cairo_fill(cr);

    // The window's own inner shadow: the face is thicker than the glass.
    bevel(cr, 0, 0, w, h, 1, 3, false, 0.5);
}

void drawPresetField(cairo_t* cr, const PanelControl& field)
{
    presetStrip(cr, field.width, field.frameHeight, {24 / 255.0, 32 / 255.0, 72 / 255.0},
                {12 / 255.0, 16 / 255.0, 40 / 255.0}, {40 / 255.0, 50 / 255.0, 98 / 255.0});
}

// The values are matched to NamePlateLook by position. Several neighbours have the same type, so
// swapping two colours or two strengths still compiles.
const NamePlateLook kNamePlate{{0.60, 0.60, 0.60},
                               {0.42, 0.42, 0.43},
                               0x0d15ce,
                               0.035,
                               0.02,
                               {0.08, 0.08, 0.09},
                               27,
                               {0.12, 0.12, 0.13},
                               {0.08, 0.08, 0.09},
                               0.45,
                               0.3,
                               kLampOff,
                               kLampOn};

void drawControl(cairo_t* cr, const PanelControl& control, int frame)
{
    switch (control.kind)
    {
    case ControlKind::knob:
        drawKnob(cr, control, frame, kKnob);
        break;
    case ControlKind::onOffButton:
        drawNamePlate(cr, control, frame, kDistortionDescription, kNamePlate);
        break;
    case ControlKind::display:
        drawMeter(cr, control, frame);
        break;
    case ControlKind::presetSelector:
        drawPresetField(cr, control);
        break;
    case ControlKind::modeButton:
        // This kind draws nothing here.
        break;
    }
}

void drawBackground(Canvas& canvas, const PanelDescription& panel)
{
    // The face goes down first because everything after it is painted on top.
    drawFace(canvas, {kFaceTop, kFaceBottom, 0xd157, 0.045, 0.03, 0.05});
    cairo_t* cr = canvas.getContext();
    drawKnobSeats(cr, panel, kKnob, kKnobLabels, kShadow);

    // The meter's window: a dark bezel round the glass.
    const PanelControl& meter = controlOf(panel, ControlKind::display);
    // The gradient spans the whole bezel, 6 units beyond the window above and below, so its end
    // colours fall on the outer edges.
    cairo_pattern_t* bezel = cairo_pattern_create_linear(0, meter.top - 6, 0, meter.bottom() + 6);
    cairo_pattern_add_color_stop_rgb(bezel, 0, 0.42, 0.42, 0.44);
    cairo_pattern_add_color_stop_rgb(bezel, 1, 0.10, 0.10, 0.11);
    roundedRect(cr, meter.left - 6, meter.top - 6, meter.width + 12, meter.frameHeight + 12, 6);
    cairo_set_source(cr, bezel);
    cairo_fill(cr);
    cairo_pattern_destroy(bezel);
    bevel(cr, meter.left - 6, meter.top - 6, meter.width + 12, meter.frameHeight + 12, 6, 2, true, 0.5);
    // The dark opening reaches 1 unit past the window on each side, which leaves 5 of the bezel's
    // 6 units visible and a thin dark line round the meter.
    cairo_rectangle(cr, meter.left - 1, meter.top - 1, meter.width + 2, meter.frameHeight + 2);
    cairo_set_source_rgb(cr, 0.02, 0.02, 0.02);
    cairo_fill(cr);

    drawPresetFieldSeat(cr, controlOf(panel, ControlKind::presetSelector), kInk, kShadow);
    drawNamePlateSeat(cr, controlOf(panel, ControlKind::onOffButton), 0.55);
}

} // namespace

const PanelLook& distortionLook()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The two drawing functions are local to this file and reach callers only through this
    // object.
    static const PanelLook look{kDistortionDescription, drawBackground, drawControl};
    return look;
}

} // namespace artwork
