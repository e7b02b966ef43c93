// How one plug-in's panel looks. Its description says what bitmaps there are, how big, and where
// each control sits; the look draws the background and every frame of every control to that.
#pragma once

#include "EffectDescription.h"
#include "Paint.h"

#include <vector>

namespace artwork
{

struct PanelLook
{
    const EffectDescription& plugin; // its product name is the folder of the bitmaps
    void (*drawBackground)(Canvas& canvas, const PanelDescription& panel);
    // Draws one frame of a control; the cairo context is moved to the frame's top-left corner
    // and clipped to it, and already holds the background under the control.
    void (*drawControl)(cairo_t* cr, const PanelControl& control, int frame);
};

const PanelLook& distortionLook();
const PanelLook& chorusLook();

struct DrawnBitmap
{
    int id;
    IndexedImage image;
};

// Background first, then every control over the quantised background at its place; at scale 2
// or 3 every bitmap is drawn at that many times the size, for screens of that density.
std::vector<DrawnBitmap> drawPanel(const PanelLook& look, int scale = 1);

struct DrawnPicture
{
    int id;
    RgbImage image;
};

// The same drawing at any scale in full colour, every control over the full-colour background:
// what a panel shown at that scale ought to look like, each control as wide and each frame of its
// strip as high as its place on the panel spans at that scale (PanelScale.h).
std::vector<DrawnPicture> drawPanelPictures(const PanelLook& look, double scale);

// Pieces both panels are made of, placed by their controls.

// The middle of a control on the panel.
inline double centreX(const PanelControl& control) { return control.left + control.width / 2.0; }
inline double centreY(const PanelControl& control) { return control.top + control.frameHeight / 2.0; }
// The first control of a kind.
const PanelControl& controlOf(const PanelDescription& panel, ControlKind kind);

// The panel's face: brushed metal under a diagonal sheen, a raised edge and two screws at the top.
struct FaceLook
{
    Color top, bottom;
    std::uint64_t seed;
    double streaks, grain;
    double sheen;
};
void drawFace(Canvas& canvas, const FaceLook& look);

// Each knob's seat, then the label printed over each knob, placed from the middle of its top edge.
struct KnobLabel
{
    long parameter;
    const char* text;
    Color ink;
    double dx, dy;
};
void drawKnobSeats(cairo_t* cr, const PanelDescription& panel, const KnobLook& knob,
                   const std::vector<KnobLabel>& labels, Color shadow);

// One frame of a knob's strip: the pointer turns through the frames from seven to five o'clock.
void drawKnob(cairo_t* cr, const PanelControl& knob, int frame, const KnobLook& look);
// A sunk frame round the preset field and the label Preset left of it.
void drawPresetFieldSeat(cairo_t* cr, const PanelControl& field, Color ink, Color shadow);
// The shadowed recess the name plate sits in.
void drawNamePlateSeat(cairo_t* cr, const PanelControl& plate, double shadow);
// The on/off button: the plug-in's name plate.
void drawNamePlate(cairo_t* cr, const PanelControl& plate, int frame, const EffectDescription& plugin,
                   const NamePlateLook& look);

} // namespace artwork
