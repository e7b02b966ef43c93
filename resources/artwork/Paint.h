// Drawing helpers shared by both panels: a cairo canvas that converts to and from
// the quantiser's pictures, fonts loaded by file path, metal, seats, knobs, lamps.
#pragma once

#include "PanelScale.h"
#include "Quantise.h"

#include <cairo.h>
#include <string>

namespace artwork
{

struct Color
{
    double r, g, b;
};

Color mix(Color a, Color b, double t);
Color scale(Color c, double k);
void setColor(cairo_t* cr, Color c, double alpha = 1.0);

// A picture drawn in drawing units, each scale x scale pixels: the same drawing code makes the
// bitmaps for screens of normal density (scale 1), double (2) and triple (3), and pictures of a
// panel at any scale between; a length in units becomes the nearest whole number of pixels.
// Between whole densities, what is made pixel by pixel (brushed metal, the glyphs' places and
// hinting) is that of the whole density above, so that such a picture shows what the bitmaps
// drawn for that density show, only drawn at its own scale.
class Canvas
{
public:
    Canvas(int width, int height, double scale = 1.0);
    // The part of a panel at (left, top), width x height units: as many pixels as it spans at
    // scale (scaledSpan), its units counted from its own corner, which lies the fraction of a
    // pixel off the first pixel that rounding its place leaves.
    Canvas(int left, int top, int width, int height, double scale);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* getContext() const { return context; }
    cairo_surface_t* getSurface() const { return surface; }
    // In drawing units.
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    double getScale() const { return scale; }
    int getPixelWidth() const { return pixelWidth; }
    int getPixelHeight() const { return pixelHeight; }

    RgbImage rgb();
    // Copies the part of `from` at pixel (fromX, fromY), as wide as the canvas and rows high, to
    // pixel row toY.
    void paste(const RgbImage& from, int fromX, int fromY, int toY, int rows);
    bool savePng(const std::string& path);

    // Per-pixel access; call begin before and end after touching the pixels.
    void beginPixels();
    std::uint32_t* row(int y);
    void endPixels();

private:
    int width, height;
    double scale;
    int pixelWidth, pixelHeight;
    cairo_surface_t* surface;
    cairo_t* context;
};

enum class Font
{
    regular,
    bold,
    boldItalic
};

// Loads Liberation Sans from `directory`; false if a file is missing.
bool loadFonts(const std::string& directory);
void releaseFonts();

enum class Align
{
    left,
    centre,
    right
};

// Draws one line at baseline y with `tracking` extra pixels between letters; returns its width.
double text(cairo_t* cr, Font font, double size, double x, double y, const std::string& s, Align align,
            double tracking = 0.0);
double textWidth(cairo_t* cr, Font font, double size, const std::string& s, double tracking = 0.0);
// A printed label: light letters with a faint dark shadow below, as silk screen on metal.
void printedLabel(cairo_t* cr, double x, double y, const std::string& s, Color ink, Color shadow, Align align,
                  double size = 10.0, double tracking = 1.0, Font font = Font::bold);

// Deterministic noise: same seed, same numbers on every machine.
class Noise
{
public:
    explicit Noise(std::uint64_t seed) : state(seed) {}
    double next(); // in [-1, 1)

private:
    std::uint64_t state;
};

// Fills a rectangle (in drawing units) with brushed metal: a vertical shade from top to bottom
// colour, horizontal streaks and a fine grain, pixel by pixel.
void brushedMetal(Canvas& canvas, int x0, int y0, int x1, int y1, Color top, Color bottom, std::uint64_t seed,
                  double streaks, double grain);

// Brushed metal inside a rounded rectangle, drawn through the current transformation.
void brushedPlate(cairo_t* cr, double x, double y, double w, double h, double r, Color top, Color bottom,
                  std::uint64_t seed, double streaks, double grain);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Light on the upper and left edges, shadow on the lower and right: raised when
// `raised`, sunk otherwise.
void bevel(cairo_t* cr, double x, double y, double w, double h, double r, int width, bool raised, double strength);
void screw(cairo_t* cr, double cx, double cy, double r, double slotAngle);

struct KnobLook
{
    Color skirtLight, skirtDark;
    Color capLight, capDark;
    Color pointer;
    Color tick;
};

constexpr double kPi = 3.14159265358979323846;
// Pointer angle in radians clockwise from twelve o'clock for a film-strip frame.
double knobAngle(int frame, int frames);
// What the panel itself shows around a knob: a recess and the scale.
void knobSeat(cairo_t* cr, double cx, double cy, const KnobLook& look);
void knob(cairo_t* cr, double cx, double cy, double angle, const KnobLook& look);

// A round lamp of radius r behind a bezel; `level` 0 is unlit, 1 fully lit.
void lamp(cairo_t* cr, double cx, double cy, double r, Color dark, Color lit, double level);

// The strip behind the preset selector's text: a plain fill between a darker top line and a
// lighter bottom line, so the light text over it reads well.
void presetStrip(cairo_t* cr, int width, int height, Color fill, Color topLine, Color bottomLine);

// The on/off button, w x h: a screwed name plate with the product's and the maker's names, and the ON
// lamp in a field of its own at the right, dark in frame 0 and lit in frame 1.
struct NamePlateLook
{
    Color plateTop, plateBottom;
    std::uint64_t seed;
    double streaks, grain;
    Color productInk;
    double productSize;
    Color makerInk;
    Color lampLabelInk;
    double dividerShadow, dividerLight;
    Color lampOff, lampOn;
};
void namePlate(cairo_t* cr, double w, double h, int frame, const char* product, const char* maker,
               const NamePlateLook& look);

} // namespace artwork
