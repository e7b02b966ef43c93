// Drawing helpers shared by both panels: a cairo canvas that converts to and from
// the quantiser's pictures, fonts loaded by file path, metal, seats, knobs, lamps.
#pragma once

#include "quantise.h"

#include <cairo.h>
#include <string>

namespace artwork
{

struct Colour
{
    double r, g, b;
};

Colour mix(Colour a, Colour b, double t);
Colour scale(Colour c, double k);
void setColour(cairo_t* cr, Colour c, double alpha = 1.0);

class Canvas
{
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    RgbImage rgb();
    // Copies the part of `from` at (fromX, fromY), as big as the canvas allows, to (0, toY).
    void paste(const RgbImage& from, int fromX, int fromY, int toY, int rows);
    bool savePng(const std::string& path);

    // Per-pixel access; call begin before and end after touching the pixels.
    void beginPixels();
    uint32_t* row(int y);
    void endPixels();

private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

enum class Font
{
    Regular,
    Bold,
    BoldItalic
};

// Loads Liberation Sans from `directory`; false if a file is missing.
bool loadFonts(const std::string& directory);
void releaseFonts();

enum class Align
{
    Left,
    Centre,
    Right
};

// Draws one line at baseline y with `tracking` extra pixels between letters; returns its width.
double text(cairo_t* cr, Font font, double size, double x, double y, const std::string& s, Align align,
            double tracking = 0.0);
double textWidth(cairo_t* cr, Font font, double size, const std::string& s, double tracking = 0.0);
// A printed label: light letters with a faint dark shadow below, as silk screen on metal.
void printedLabel(cairo_t* cr, double x, double y, const std::string& s, Colour ink, Colour shadow, Align align,
                  double size = 10.0, double tracking = 1.0, Font font = Font::Bold);

// Deterministic noise: same seed, same numbers on every machine.
class Noise
{
public:
    explicit Noise(uint64_t seed) : state_(seed) {}
    double next(); // in [-1, 1)

private:
    uint64_t state_;
};

// Fills a rectangle with brushed metal: a vertical shade from top to bottom colour,
// horizontal streaks and a fine grain.
void brushedMetal(Canvas& canvas, int x0, int y0, int x1, int y1, Colour top, Colour bottom, uint64_t seed,
                  double streaks, double grain);

// Brushed metal inside a rounded rectangle, drawn through the current transformation.
void brushedPlate(cairo_t* cr, double x, double y, double w, double h, double r, Colour top, Colour bottom,
                  uint64_t seed, double streaks, double grain);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Light on the upper and left edges, shadow on the lower and right: raised when
// `raised`, sunk otherwise.
void bevel(cairo_t* cr, double x, double y, double w, double h, double r, int width, bool raised, double strength);
void screw(cairo_t* cr, double cx, double cy, double r, double slotAngle);

struct KnobLook
{
    Colour skirtLight, skirtDark;
    Colour capLight, capDark;
    Colour pointer;
    Colour tick;
};

constexpr double kPi = 3.14159265358979323846;
// Pointer angle in radians clockwise from twelve o'clock for a film-strip frame.
double knobAngle(int frame, int frames);
// What the panel itself shows around a knob: a recess and the scale.
void knobSeat(cairo_t* cr, double cx, double cy, const KnobLook& look);
void knob(cairo_t* cr, double cx, double cy, double angle, const KnobLook& look);

// A round lamp of radius r behind a bezel; `level` 0 is unlit, 1 fully lit.
void lamp(cairo_t* cr, double cx, double cy, double r, Colour dark, Colour lit, double level);

// The strip behind the preset selector's text: a plain fill between a darker top line and a
// lighter bottom line, so the light text over it reads well.
void presetStrip(cairo_t* cr, int width, int height, Colour fill, Colour topLine, Colour bottomLine);

// The on/off button: a screwed name plate with the product name and the maker, and the ON lamp
// in a field of its own, dark in frame 0 and lit in frame 1.
struct NamePlateLook
{
    Colour plateTop, plateBottom;
    uint64_t seed;
    double streaks, grain;
    const char* product;
    Colour productInk;
    double productSize;
    Colour makerInk;
    Colour lampLabelInk;
    double dividerShadow, dividerLight;
    Colour lampOff, lampOn;
};
void namePlate(cairo_t* cr, int frame, const NamePlateLook& look);

} // namespace artwork
