/*
 * Draws the building blocks of the panels with cairo, from single shapes and lines of text up to
 * whole knobs and name plates. Canvas owns an image surface and its context; shapes go through the
 * context in drawing units, while metal and pasted images are written as pixels between
 * beginPixels and endPixels. The fonts are kept in variables shared by all drawing, so loadFonts
 * must succeed before any text is drawn and releaseFonts comes after the last of it. Text and
 * metal are laid out on the pixel grid of a whole density; at a scale in between they follow the
 * next whole one above.
 */
#include "Paint.h"

#include <algorithm>
#include <cairo-ft.h>
#include <cmath>
#include <cstring>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace artwork
{

Color mix(Color a, Color b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Color scale(Color c, double k) { return {c.r * k, c.g * k, c.b * k}; }
void setColor(cairo_t* cr, Color c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// ---- canvas

Canvas::Canvas(int width, int height, double scale) : Canvas(0, 0, width, height, scale) {}

Canvas::Canvas(int left, int top, int width, int height, double scale)
    : width(width), height(height), scale(scale), pixelWidth(scaledSpan(left, width, scale)),
      pixelHeight(scaledSpan(top, height, scale)),
      surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixelWidth, pixelHeight)), context(nullptr)
{
    // Drawing units become pixels through the surface, so a surface painted onto this one from
    // another canvas of the same scale lands pixel for pixel.
    if (scale != 1.0)
        cairo_surface_set_device_scale(surface, scale, scale);
    // This is the part of the place lost by going to a whole pixel: a left of 5 at scale 1.25 is
    // 6.25, so if the strip starts at pixel 6 the drawing moves 0.25 pixel right. At a whole scale
    // both offsets are zero.
    const double offsetX = left * scale - scaledLength(left, scale), offsetY = top * scale - scaledLength(top, scale);
    if (offsetX != 0.0 || offsetY != 0.0)
        cairo_surface_set_device_offset(surface, offsetX, offsetY);
    context = cairo_create(surface);
    cairo_font_options_t* options = cairo_font_options_create();
    // Fixed here so that the text does not depend on the machine's font settings.
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    cairo_set_font_options(context, options);
    cairo_font_options_destroy(options);
    cairo_set_source_rgb(context, 0, 0, 0);
    cairo_paint(context);
}

Canvas::~Canvas()
{
    cairo_destroy(context);
    cairo_surface_destroy(surface);
}

void Canvas::beginPixels() { cairo_surface_flush(surface); }
// Tells cairo that the pixels changed without it, so that it does not go on using what it
// remembered of them.
void Canvas::endPixels() { cairo_surface_mark_dirty(surface); }

// y counts pixels, not drawing units, and must lie within pixelHeight. The stride is in bytes and
// may exceed the row's pixels, so it is applied before the cast.
std::uint32_t* Canvas::row(int y)
{
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                            static_cast<std::size_t>(y) *
                                                static_cast<std::size_t>(cairo_image_surface_get_stride(surface)));
}

RgbImage Canvas::rgb()
{
    beginPixels();
    RgbImage image{pixelWidth, pixelHeight, {}};
    image.pixels.reserve(static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight));
    // RGB24 leaves the top eight bits of a pixel unused; masking them lets two copies be compared
    // as plain numbers.
    for (int y = 0; y < pixelHeight; ++y)
        for (int x = 0; x < pixelWidth; ++x)
            image.pixels.push_back(row(y)[x] & 0xffffff);
    return image;
}

// All arguments are in pixels. Reading past an edge of from repeats the edge pixel, so with a
// width of 300 column 302 reads 299. Writing is not limited: toY + rows must fit the canvas, and
// from must not be empty.
void Canvas::paste(const RgbImage& from, int fromX, int fromY, int toY, int rows)
{
    beginPixels();
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < pixelWidth; ++x)
        {
            const int sx = std::clamp(fromX + x, 0, from.width - 1);
            const int sy = std::clamp(fromY + y, 0, from.height - 1);
            row(toY + y)[x] = from.at(sx, sy);
        }
    endPixels();
}

bool Canvas::savePng(const std::string& path)
{
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// ---- fonts

namespace
{

// Entry i of faces and of cairoFaces comes from kFontFiles[i], and a Font's number is used as that
// index, so the three orders must agree.
FT_Library library = nullptr;
FT_Face faces[3] = {};
cairo_font_face_t* cairoFaces[3] = {};

void selectFont(cairo_t* cr, Font font, double size)
{
    cairo_set_font_face(cr, cairoFaces[static_cast<int>(font)]);
    cairo_set_font_size(cr, size);
}

} // namespace

bool loadFonts(const std::string& directory)
{
    static const char* const kFontFiles[3] = {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                                              "LiberationSans-BoldItalic.ttf"};
    if (FT_Init_FreeType(&library) != 0)
        return false;
    for (int i = 0; i < 3; ++i)
    {
        const std::string path = directory + "/" + kFontFiles[i];
        if (FT_New_Face(library, path.c_str(), 0, &faces[i]) != 0)
            return false;
        cairoFaces[i] = cairo_ft_font_face_create_for_ft_face(faces[i], 0);
    }
    return true;
}

// The order matters: cairo's faces use the FreeType faces, which in turn need the library.
// Canvases must be gone by then, as cairo's reset expects none of its objects to be alive. Nulling
// the pointers keeps a second call from freeing anything twice.
void releaseFonts()
{
    for (int i = 0; i < 3; ++i)
    {
        if (cairoFaces[i])
            cairo_font_face_destroy(cairoFaces[i]);
        cairoFaces[i] = nullptr;
    }
    // The faces may still be referenced by cairo's caches until it is reset.
    cairo_debug_reset_static_data();
    for (FT_Face& face : faces)
    {
        if (face)
            FT_Done_Face(face);
        face = nullptr;
    }
    if (library)
        FT_Done_FreeType(library);
    library = nullptr;
}

// Adds up single letters, one byte each, so the text is taken as ASCII. Tracking goes between
// letters but not after the last: three letters 6 wide with tracking 2.5 make 18 + 5 = 23. The
// font stays selected, which text relies on.
double textWidth(cairo_t* cr, Font font, double size, const std::string& s, double tracking)
{
    selectFont(cr, font, size);
    double width = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        cairo_text_extents_t e;
        const char letter[2] = {s[i], 0};
        cairo_text_extents(cr, letter, &e);
        width += e.x_advance + (i + 1 < s.size() ? tracking : 0.0);
    }
    return width;
}

namespace
{

// The density a picture at scale takes its pixel-made parts from: its own where it is whole, the
// next whole one above otherwise.
double wholeScaleOf(double scale) { return std::ceil(scale); }

double deviceScaleOf(cairo_t* cr)
{
    double scale = 1.0;
    cairo_surface_get_device_scale(cairo_get_target(cr), &scale, nullptr);
    return scale;
}

// One line of text with its pen at (x, y). At a whole density the rasteriser sets each glyph on a
// whole pixel, hinted to that pixel grid. Between densities the text is what the density above
// sets, glyph for glyph: the same places and the same hinted outlines, filled at the finer scale.
void showText(cairo_t* cr, double x, double y, const char* utf8)
{
    cairo_move_to(cr, x, y);
    const double scale = deviceScaleOf(cr);
    const double whole = wholeScaleOf(scale);
    if (scale == whole)
    {
        cairo_show_text(cr, utf8);
        return;
    }
    // Nothing is drawn on it: it only lends its pixel grid, without bounds.
    cairo_surface_t* grid = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
    cairo_surface_set_device_scale(grid, whole, whole);
    cairo_t* above = cairo_create(grid);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // With the same matrix, font and options, this context places and hints glyphs as cr would at
    // the whole density; a difference in one of them would change places or outlines.
    cairo_set_matrix(above, &matrix);
    cairo_set_font_face(above, cairo_get_font_face(cr));
    cairo_get_font_matrix(cr, &matrix);
    cairo_set_font_matrix(above, &matrix);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_get_font_options(cr, options);
    cairo_set_font_options(above, options);
    cairo_font_options_destroy(options);

    // The density above holds the pen in 1/256 of its pixels, and rounds each glyph's place to
    // a whole pixel, halves up.
    const auto pixelOf = [whole](double unit) { return unit * whole; };
    // cairo_user_to_device leaves out the surface's device scale, so these two put it in and take
    // it out.
    const auto unitOf = [whole](double pixel) { return pixel / whole; };
    cairo_user_to_device(above, &x, &y);
    // At a whole density of 2, x = 10.3 is pixel 20.6, which times 256 is 5273.6, rounded to 5274;
    // back in units that is about 10.3008.
    x = unitOf(std::nearbyint(pixelOf(x) * 256) / 256);
    y = unitOf(std::nearbyint(pixelOf(y) * 256) / 256);
    cairo_device_to_user(above, &x, &y);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(above), x, y, utf8, -1, &glyphs, &count, nullptr, nullptr,
                                     nullptr);
    for (int i = 0; i < count; ++i)
    {
        cairo_user_to_device(above, &glyphs[i].x, &glyphs[i].y);
        // Adding a half and taking the floor sends 20.5 to 21, where nearbyint would normally give
        // 20. A glyph at 20.6 also goes to 21, which is 10.5 units at density 2.
        glyphs[i].x = unitOf(std::floor(pixelOf(glyphs[i].x) + 0.5));
        glyphs[i].y = unitOf(std::floor(pixelOf(glyphs[i].y) + 0.5));
        cairo_device_to_user(above, &glyphs[i].x, &glyphs[i].y);
    }
    cairo_glyph_path(above, glyphs, count);
    cairo_glyph_free(glyphs);
    // The outlines are copied in user coordinates, and both contexts share the matrix, so they
    // land in the same place on cr. cairo_new_path first drops the point set by cairo_move_to
    // above.
    cairo_path_t* outlines = cairo_copy_path(above);
    cairo_new_path(cr);
    cairo_append_path(cr, outlines);
    cairo_fill(cr);
    cairo_path_destroy(outlines);
    cairo_destroy(above);
    cairo_surface_destroy(grid);
}

} // namespace

// x is the left edge, middle or right edge of the line according to align, and y its baseline: a
// width of 23 centred on 100 puts the pen at 88.5. The result is the width, not the end position.
double text(cairo_t* cr, Font font, double size, double x, double y, const std::string& s, Align align, double tracking)
{
    const double width = textWidth(cr, font, size, s, tracking);
    double pen = align == Align::left ? x : align == Align::centre ? x - width / 2 : x - width;
    if (tracking == 0.0)
    {
        // Whole strings keep the font's kerning.
        showText(cr, pen, y, s.c_str());
        return width;
    }
    for (char c : s)
    {
        const char letter[2] = {c, 0};
        cairo_text_extents_t e;
        cairo_text_extents(cr, letter, &e);
        showText(cr, pen, y, letter);
        pen += e.x_advance + tracking;
    }
    return width;
}

void printedLabel(cairo_t* cr, double x, double y, const std::string& s, Color ink, Color shadow, Align align,
                  double size, double tracking, Font font)
{
    setColor(cr, shadow, 0.55);
    text(cr, font, size, x, y + 1, s, align, tracking);
    setColor(cr, ink);
    text(cr, font, size, x, y, s, align, tracking);
}

// ---- noise and metal

double Noise::next()
{
    // splitmix64
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 53 bits divided by 2^52 give 0 to just under 2, so the result runs from -1 up to but
    // not including 1. Each call moves the state on, so the seed and the number of calls decide
    // the value.
    return static_cast<double>(z >> 11) / static_cast<double>(1ull << 52) - 1.0;
}

// The rectangle is in drawing units, with x1 and y1 just outside it. At a whole density the pixels
// are overwritten directly, so the context's clip and transformation have no effect.
void brushedMetal(Canvas& canvas, int x0, int y0, int x1, int y1, Color top, Color bottom, std::uint64_t seed,
                  double streaks, double grain)
{
    const double scale = canvas.getScale();
    if (scale != wholeScaleOf(scale))
    {
        // The grain is made pixel by pixel, at whole densities only: between them the metal is
        // that of the density above, reduced.
        Canvas whole(x1 - x0, y1 - y0, wholeScaleOf(scale));
        brushedMetal(whole, 0, 0, x1 - x0, y1 - y0, top, bottom, seed, streaks, grain);
        cairo_t* cr = canvas.getContext();
        cairo_save(cr);
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairo_clip(cr);
        cairo_set_source_surface(cr, whole.getSurface(), x0, y0);
        cairo_paint(cr);
        cairo_restore(cr);
        return;
    }
    // The order of the calls is part of the look: each row takes w + run values and one offset,
    // and the grain follows after the last row. One more call in between changes the metal for the
    // same seed.
    Noise noise(seed);
    x0 = scaledLength(x0, scale), y0 = scaledLength(y0, scale);
    x1 = scaledLength(x1, scale), y1 = scaledLength(y1, scale);
    const int w = x1 - x0, h = y1 - y0;
    // Streaks: white noise smeared along each row, plus a per-row offset, the mark a
    // brush leaves; grain is left unsmeared. A brush stroke is as long at every scale.
    std::vector<double> streak(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const int run = scaledLength(24, scale);
    for (int y = 0; y < h; ++y)
    {
        std::vector<double> raw(static_cast<std::size_t>(w + run));
        for (double& v : raw)
            v = noise.next();
        const double rowOffset = noise.next() * 0.6;
        double sum = 0;
        for (int i = 0; i < run; ++i)
            sum += raw[i];
        for (int x = 0; x < w; ++x)
        {
            // sum holds raw[x] to raw[x + run - 1]; the step below adds the value entering and
            // drops the one leaving, instead of summing again. The mean lies within 1 of zero, so
            // a streak stays within 0.6 + 2.2 = 2.8.
            streak[pixelIndex(x, y, w)] = rowOffset + sum / run * 2.2;
            sum += raw[x + run] - raw[x];
        }
    }
    canvas.beginPixels();
    for (int y = 0; y < h; ++y)
    {
        const Color base = mix(top, bottom, h > 1 ? static_cast<double>(y) / (h - 1) : 0.0);
        std::uint32_t* row = canvas.row(y0 + y);
        for (int x = 0; x < w; ++x)
        {
            // One factor for the three channels changes brightness rather than hue. With streaks
            // 0.05, a streak of 0.4, grain 0.02 and noise -0.5 it is 1 + 0.02 - 0.01 = 1.01, so a
            // channel of 0.6 becomes 154.53, stored as 155.
            const double k = 1.0 + streaks * streak[pixelIndex(x, y, w)] + grain * noise.next();
            auto byte = [k](double v) {
                return static_cast<std::uint32_t>(std::clamp(std::lround(v * k * 255.0), 0l, 255l));
            };
            row[x0 + x] = byte(base.r) << 16 | byte(base.g) << 8 | byte(base.b);
        }
    }
    canvas.endPixels();
}

void brushedPlate(cairo_t* cr, double x, double y, double w, double h, double r, Color top, Color bottom,
                  std::uint64_t seed, double streaks, double grain)
{
    // Made at a whole density (see brushedMetal) and reduced, if need be, as it is painted.
    Canvas metal(static_cast<int>(std::ceil(w)) + 2, static_cast<int>(std::ceil(h)) + 2,
                 wholeScaleOf(deviceScaleOf(cr)));
    brushedMetal(metal, 0, 0, metal.getWidth(), metal.getHeight(), top, bottom, seed, streaks, grain);
    cairo_save(cr);
    roundedRect(cr, x, y, w, h, r);
    cairo_clip(cr);
    // Starting a unit early, with the two extra units of size, covers the plate at a fractional
    // place too: x = 1.9 and w = 10 end at 11.9, and the metal runs from 0 to 12.
    cairo_set_source_surface(cr, metal.getSurface(), std::floor(x) - 1, std::floor(y) - 1);
    cairo_paint(cr);
    cairo_restore(cr);
}

// ---- shapes

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Keeps the first arc from being joined to a point left by earlier drawing. The arcs run
    // clockwise from the upper right, and cairo adds the straight sides between them.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// The box given is the outer edge, and width counts rings of one unit going inwards. Raised puts
// the light on the upper-left half, sunk on the lower-right.
void bevel(cairo_t* cr, double x, double y, double w, double h, double r, int width, bool raised, double strength)
{
    // Each ring is stroked twice, clipped to the upper-left and lower-right halves.
    for (int i = 0; i < width; ++i)
    {
        // With strength 0.6 and three rings the values are 0.6, 0.4 and 0.2 going inwards.
        const double fade = strength * (1.0 - static_cast<double>(i) / width);
        for (int half = 0; half < 2; ++half)
        {
            cairo_save(cr);
            cairo_new_path(cr);
            if (half == 0)
            {
                // The halves part along 45-degree lines through the upper-right and lower-left
                // corners. For a 100 by 40 box at the origin the inner points are (80, 20) and
                // (20, 20), so the box should be at least as wide as it is high.
                cairo_move_to(cr, x - 1, y - 1);
                cairo_line_to(cr, x + w + 1, y - 1);
                cairo_line_to(cr, x + w - h / 2, y + h / 2);
                cairo_line_to(cr, x + h / 2, y + h / 2);
                cairo_line_to(cr, x - 1, y + h + 1);
            }
            else
            {
                cairo_move_to(cr, x + w + 1, y - 1);
                cairo_line_to(cr, x + w + 1, y + h + 1);
                cairo_line_to(cr, x - 1, y + h + 1);
                cairo_line_to(cr, x + h / 2, y + h / 2);
                cairo_line_to(cr, x + w - h / 2, y + h / 2);
            }
            cairo_close_path(cr);
            cairo_clip(cr);
            const bool light = (half == 0) == raised;
            cairo_set_source_rgba(cr, light ? 1 : 0, light ? 1 : 0, light ? 1 : 0, light ? fade * 0.6 : fade);
            // Half a unit in centres the line on its ring: in a box 100 wide, ring 1 starts at 1.5
            // and is 97 wide. The radius stops at 0.5 so that inner rings keep a positive one.
            roundedRect(cr, x + i + 0.5, y + i + 0.5, w - 2 * i - 1, h - 2 * i - 1, std::max(0.5, r - i));
            cairo_set_line_width(cr, 1.0);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
    }
}

void screw(cairo_t* cr, double cx, double cy, double r, double slotAngle)
{
    cairo_arc(cr, cx + 0.4, cy + 0.8, r + 0.6, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.86, 0.86, 0.84);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.36, 0.36, 0.37);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    const double dx = std::cos(slotAngle) * r * 0.75, dy = std::sin(slotAngle) * r * 0.75;
    cairo_move_to(cr, cx - dx, cy - dy);
    cairo_line_to(cr, cx + dx, cy + dy);
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, 0.8);
    cairo_stroke(cr);
}

// ---- knobs

namespace
{

constexpr double kSweep = 300.0 / 180.0 * kPi; // seven o'clock to five o'clock
constexpr double kSkirt = 23.5;
constexpr double kCap = 17.5;

// Angle 0 points up and angles grow clockwise: a quarter turn gives s = 1 and c = 0, a line to the
// right. This only adds to the path; the caller strokes it.
void radialLine(cairo_t* cr, double cx, double cy, double angle, double r0, double r1)
{
    const double s = std::sin(angle), c = -std::cos(angle);
    cairo_move_to(cr, cx + s * r0, cy + c * r0);
    cairo_line_to(cr, cx + s * r1, cy + c * r1);
}

} // namespace

// The first and last frames are the ends of the sweep: with 101 frames the step is 3 degrees,
// frame 0 stands at -150, frame 50 at 0 and frame 100 at 150. There must be at least two frames,
// as the division is by frames - 1.
double knobAngle(int frame, int frames) { return -kSweep / 2 + kSweep * frame / (frames - 1); }

void knobSeat(cairo_t* cr, double cx, double cy, const KnobLook& look)
{
    // The scale: eleven ticks, the ends and the middle longer.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i <= 10; ++i)
    {
        // The spacing matches knobAngle, so that the pointer meets a tick at each tenth of its
        // travel, 30 degrees apart.
        const double a = -kSweep / 2 + kSweep * i / 10;
        const bool major = i == 0 || i == 5 || i == 10;
        radialLine(cr, cx, cy + 1, a, 27.5, major ? 32.0 : 30.5);
        cairo_set_line_width(cr, major ? 1.6 : 1.1);
        setColor(cr, {0, 0, 0}, 0.5);
        cairo_stroke(cr);
        radialLine(cr, cx, cy, a, 27.5, major ? 32.0 : 30.5);
        setColor(cr, look.tick, major ? 0.95 : 0.75);
        cairo_stroke(cr);
    }
    // A shallow recess the knob stands in.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, kSkirt - 1, cx, cy, kSkirt + 3.5);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.75);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.0);
    cairo_arc(cr, cx, cy, kSkirt + 3.5, 0, 2 * kPi);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_arc(cr, cx, cy, kSkirt + 1.5, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

void knob(cairo_t* cr, double cx, double cy, double angle, const KnobLook& look)
{
    // Everything but the pointer and the grip ridges is round, so light and shadow
    // stay where they are while the knob turns.
    for (int i = 6; i >= 1; --i)
    {
        // Six discs, largest first, overlap into a soft edge: a single layer at the rim has alpha
        // 0.12, and all six together come to 1 - 0.88^6, about 0.54.
        cairo_arc(cr, cx + 1.2, cy + 2.2, kSkirt + i * 0.5, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.12);
        cairo_fill(cr);
    }
    cairo_pattern_t* skirt = cairo_pattern_create_linear(cx - 16, cy - 18, cx + 14, cy + 20);
    cairo_pattern_add_color_stop_rgb(skirt, 0, look.skirtLight.r, look.skirtLight.g, look.skirtLight.b);
    cairo_pattern_add_color_stop_rgb(skirt, 1, look.skirtDark.r, look.skirtDark.g, look.skirtDark.b);
    cairo_arc(cr, cx, cy, kSkirt, 0, 2 * kPi);
    cairo_set_source(cr, skirt);
    cairo_fill(cr);
    cairo_pattern_destroy(skirt);

    // Grip ridges turn with the knob; each is shaded by where it faces the light.
    const int ridges = 36;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (int i = 0; i < ridges; ++i)
    {
        const double a = angle + 2 * kPi * (i + 0.5) / ridges;
        const double facing = std::cos(a + kPi / 4); // light from the upper left
        radialLine(cr, cx, cy, a, kCap + 1.8, kSkirt - 0.6);
        cairo_set_line_width(cr, 1.1);
        // facing is 1 at the upper left and -1 opposite, so the groove's alpha runs from 0.35 to
        // 0.55 and its highlight's from 0.18 down to 0.04.
        cairo_set_source_rgba(cr, 0, 0, 0, 0.35 + 0.2 * (1 - facing) / 2);
        cairo_stroke(cr);
        radialLine(cr, cx, cy, a + 0.045, kCap + 1.8, kSkirt - 0.6);
        cairo_set_line_width(cr, 0.6);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.04 + 0.14 * (1 + facing) / 2);
        cairo_stroke(cr);
    }
    cairo_arc(cr, cx, cy, kSkirt - 0.5, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);

    // Cap: a chamfer ring, then the face lit from the upper left with fine turning rings.
    cairo_pattern_t* chamfer = cairo_pattern_create_linear(cx - kCap, cy - kCap, cx + kCap, cy + kCap);
    cairo_pattern_add_color_stop_rgba(chamfer, 0, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(chamfer, 0.5, 1, 1, 1, 0.05);
    cairo_pattern_add_color_stop_rgba(chamfer, 1, 0, 0, 0, 0.6);
    cairo_arc(cr, cx, cy, kCap + 1.4, 0, 2 * kPi);
    cairo_set_source(cr, chamfer);
    cairo_fill(cr);
    cairo_pattern_destroy(chamfer);

    cairo_pattern_t* face = cairo_pattern_create_radial(cx - 6, cy - 8, 1.0, cx, cy, kCap + 6);
    cairo_pattern_add_color_stop_rgb(face, 0, look.capLight.r, look.capLight.g, look.capLight.b);
    cairo_pattern_add_color_stop_rgb(face, 1, look.capDark.r, look.capDark.g, look.capDark.b);
    cairo_arc(cr, cx, cy, kCap, 0, 2 * kPi);
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    for (double r = 2.0; r < kCap; r += 1.5)
    {
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        const bool lightRing = static_cast<int>(r * 2) % 3 == 0;
        cairo_set_source_rgba(cr, lightRing ? 1 : 0, lightRing ? 1 : 0, lightRing ? 1 : 0, 0.035);
        cairo_set_line_width(cr, 0.7);
        cairo_stroke(cr);
    }

    // Pointer: a bright line with a dark edge, from near the centre across the skirt.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Comes last so that it lies over cap and ridges. Both strokes follow the same line; 4.2 under
    // 2.4 leaves a dark edge of 0.9 on each side.
    radialLine(cr, cx, cy, angle, 6.0, kSkirt - 2.0);
    cairo_set_line_width(cr, 4.2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
    cairo_stroke(cr);
    radialLine(cr, cx, cy, angle, 6.0, kSkirt - 2.0);
    cairo_set_line_width(cr, 2.4);
    setColor(cr, look.pointer);
    cairo_stroke(cr);
}

// ---- lamps

void lamp(cairo_t* cr, double cx, double cy, double r, Color dark, Color lit, double level)
{
    // Bezel
    cairo_pattern_t* ring = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    cairo_pattern_add_color_stop_rgb(ring, 0, 0.85, 0.85, 0.83);
    cairo_pattern_add_color_stop_rgb(ring, 1, 0.25, 0.25, 0.26);
    cairo_arc(cr, cx, cy, r + 2.0, 0, 2 * kPi);
    cairo_set_source(cr, ring);
    cairo_fill(cr);
    cairo_pattern_destroy(ring);
    cairo_arc(cr, cx, cy, r + 0.6, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
    cairo_fill(cr);

    // Lens: darker rim, colour from unlit to lit, a hot centre when bright.
    const Color body = mix(dark, lit, level);
    // The share of near-white grows with the square of level: none at 0, 0.1375 at 0.5 and 0.55 at
    // 1.
    const Color core = mix(body, {1, 1, 0.92}, 0.55 * level * level);
    cairo_pattern_t* lens = cairo_pattern_create_radial(cx - r * 0.2, cy - r * 0.2, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(lens, 0, core.r, core.g, core.b);
    cairo_pattern_add_color_stop_rgb(lens, 0.6, body.r, body.g, body.b);
    const Color rim = scale(body, 0.55);
    cairo_pattern_add_color_stop_rgb(lens, 1, rim.r, rim.g, rim.b);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, lens);
    cairo_fill(cr);
    cairo_pattern_destroy(lens);

    // Glow spilling over the bezel when lit.
    if (level > 0)
    {
        cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, r * 0.6, cx, cy, r + 3.0);
        cairo_pattern_add_color_stop_rgba(glow, 0, lit.r, lit.g, lit.b, 0.35 * level);
        cairo_pattern_add_color_stop_rgba(glow, 1, lit.r, lit.g, lit.b, 0);
        cairo_arc(cr, cx, cy, r + 3.0, 0, 2 * kPi);
        cairo_set_source(cr, glow);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    }

    // Fixed reflection of the room light on the lens.
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.32, cy - r * 0.42);
    cairo_scale(cr, r * 0.45, r * 0.28);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    // The path keeps the shape it was given under the scaling, so after the restore the fill still
    // paints an ellipse with radii of 0.45 r and 0.28 r.
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_fill(cr);
}

// ---- shared controls

void presetStrip(cairo_t* cr, int width, int height, Color fill, Color topLine, Color bottomLine)
{
    cairo_rectangle(cr, 0, 0, width, height);
    setColor(cr, fill);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, width, 1);
    setColor(cr, topLine);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, height - 1, width, 1);
    setColor(cr, bottomLine);
    cairo_fill(cr);
}

// Many places are fixed distances from an edge, so the plate needs room for them. The metal has
// the same seed in each frame, so frames of one look differ only in the lamp.
void namePlate(cairo_t* cr, double w, double h, int frame, const char* product, const char* maker,
               const NamePlateLook& look)
{
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    roundedRect(cr, 1.5, 2.5, w - 2.5, h - 3, 5);
    cairo_fill(cr);
    brushedPlate(cr, 1, 1, w - 3, h - 3, 5, look.plateTop, look.plateBottom, look.seed, look.streaks, look.grain);
    bevel(cr, 1, 1, w - 3, h - 3, 5, 2, true, 0.5);
    for (double x : {8.0, w - 10.0})
        for (double y : {8.0, h - 10.0})
            screw(cr, x, y, 2.5, kPi / 4);

    printedLabel(cr, 20, 41, product, look.productInk, {1, 1, 1}, Align::left, look.productSize, 0, Font::boldItalic);
    printedLabel(cr, 22, 57, maker, look.makerInk, {1, 1, 1}, Align::left, 9, 2.5);

    // The lamp sits in its own field right of a divider.
    cairo_move_to(cr, w - 54.5, 12);
    cairo_line_to(cr, w - 54.5, h - 13);
    cairo_set_source_rgba(cr, 0, 0, 0, look.dividerShadow);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The light line lies directly beside the dark one, one unit to the right, and the two read as
    // a groove.
    cairo_move_to(cr, w - 53.5, 12);
    cairo_line_to(cr, w - 53.5, h - 13);
    cairo_set_source_rgba(cr, 1, 1, 1, look.dividerLight);
    cairo_stroke(cr);
    // Frame 1 is the lit state; any other number shows the lamp dark.
    lamp(cr, w - 30, 30, 6.5, look.lampOff, look.lampOn, frame == 1 ? 1.0 : 0.0);
    printedLabel(cr, w - 30, 54, "ON", look.lampLabelInk, {1, 1, 1}, Align::centre, 9, 1);
}

} // namespace artwork
