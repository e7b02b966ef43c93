// The Linux drawing of the kit: an image surface of cairo.
#include "ImageBuffer.h"

#include "CBitmap.h"
#include "StandardFonts.h"

#include <cairo.h>

#include <memory>

// Holds the one reference to the image that its destructor drops; a copy would drop it twice, so
// copying is deleted.
struct ImageBuffer::Surface
{
    explicit Surface(cairo_surface_t* image) : image(image) {}
    ~Surface() { cairo_surface_destroy(image); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    cairo_surface_t* image;
};

namespace
{
constexpr const char* kFontFamily = "Liberation Sans";

void setSource(cairo_t* cr, const CColor& color)
{
    cairo_set_source_rgb(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0);
}

// Colour, font and line width stay set in cr between calls, so each method sets what it uses;
// clips and matrix changes sit between save and restore.
class CairoDrawContext : public CDrawContext
{
public:
    CairoDrawContext(cairo_surface_t* surface, double scale) : cr(cairo_create(surface)), scale(scale)
    {
        // Everything is drawn in panel pixels; at scale 1 the transformation stays the identity.
        // Without antialiasing, a filled rectangle covers the pixels whose middles it holds: at
        // any scale those between the edges toDevice gives.
        if (scale != 1.0)
            cairo_scale(cr, scale, scale);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        // Shape antialiasing does not reach text, which gets its own grey smoothing here. cairo
        // copies the options, so they can be destroyed at once.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        cairo_set_font_options(cr, options);
        cairo_font_options_destroy(options);
    }
    ~CairoDrawContext() override { cairo_destroy(cr); }

    void drawBitmap(const CBitmap& bitmap, const CRect& dest, const CPoint& source) override
    {
        if (!bitmap.isLoaded() || dest.isEmpty())
            return;
        // The pixels are only read: cairo takes them as RGB24 without copying.
        cairo_surface_t* image = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(bitmap.getPixels())), CAIRO_FORMAT_RGB24,
            bitmap.getPixelWidth(), bitmap.getPixelHeight(), bitmap.getPixelWidth() * 4);
        // A clip can only shrink, so without the matching restore all later drawing would stay
        // confined to dest.
        cairo_save(cr);
        if (bitmap.getScale() == scale)
        {
            // Drawn for the image's scale: its pixels from source's copied to dest's, one for one.
            const CRect to = toDevice(dest, scale);
            const CPoint from = bitmap.pixelOf(source);
            // to and from are already image pixels; the scaled matrix would enlarge them again.
            cairo_identity_matrix(cr);
            cairo_rectangle(cr, to.left, to.top, to.getWidth(), to.getHeight());
            cairo_clip(cr);
            // The image's origin goes where its pixel from falls on to: with to.left 15 and from.x
            // 6 it lies at 9.
            cairo_set_source_surface(cr, image, to.left - from.x, to.top - from.y);
        }
        else
        {
            // Drawn for another scale: enlarged or reduced, each pixel to the nearest.
            if (bitmap.getScale() != 1.0)
                cairo_surface_set_device_scale(image, bitmap.getScale(), bitmap.getScale());
            cairo_rectangle(cr, dest.left, dest.top, dest.getWidth(), dest.getHeight());
            cairo_clip(cr);
            // The second clip intersects the first, leaving only the part of dest the bitmap
            // reaches. With dest.left 20 and source.x 30 the bitmap starts at -10, and its column
            // 30 shows at 20.
            cairo_rectangle(cr, dest.left - source.x, dest.top - source.y, bitmap.getWidth(), bitmap.getHeight());
            cairo_clip(cr);
            cairo_set_source_surface(cr, image, dest.left - source.x, dest.top - source.y);
            // Setting the source makes a new pattern, so the filter has to follow it; the default
            // one would blend neighbouring pixels.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        }
        cairo_paint(cr);
        cairo_restore(cr);
        // Restore has already put back the former source, so cr no longer refers to the bitmap's
        // pixels when their wrapper goes.
        cairo_surface_destroy(image);
    }

    void fillRect(const CRect& rect, const CColor& color) override
    {
        setSource(cr, color);
        cairo_rectangle(cr, rect.left, rect.top, rect.getWidth(), rect.getHeight());
        cairo_fill(cr);
    }

    void drawLine(const CPoint& from, const CPoint& to, const CColor& color) override
    {
        setSource(cr, color);
        cairo_set_line_width(cr, 1.0);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        // The half pixel puts the path on pixel middles, and the square caps add half a pixel at
        // each end: a level line from 3 to 7 runs from 3.5 to 7.5 and covers pixels 3 to 7.
        cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
        cairo_line_to(cr, to.x + 0.5, to.y + 0.5);
        cairo_stroke(cr);
    }

    void drawString(const char* text, const CRect& rect, CFont font, const CColor& color, CHoriTxtAlign align) override
    {
        if (!text || !*text || rect.isEmpty())
            return;
        selectFont(font);
        cairo_font_extents_t metrics;
        cairo_font_extents(cr, &metrics);
        // Measures with the font selected above, so selectFont has to come first.
        const int textWidth = measure(text);
        double x = rect.left + 1;
        if (align == kCenterText)
            x = rect.left + (rect.getWidth() - textWidth) / 2.0;
        else if (align == kRightText)
            x = rect.right - 1 - textWidth;
        // cairo places text by its baseline. In a height of 20 with ascent 11 and descent 3, it
        // lies 3 + 11 = 14 below the top.
        const double baseline =
            rect.top + (rect.getHeight() - (metrics.ascent + metrics.descent)) / 2.0 + metrics.ascent;
        cairo_save(cr);
        // Text wider than rect is cut at its edges: centred, 60 pixels in 40 start 10 left of it
        // and lose both ends.
        cairo_rectangle(cr, rect.left, rect.top, rect.getWidth(), rect.getHeight());
        cairo_clip(cr);
        setSource(cr, color);
        cairo_move_to(cr, x, baseline);
        cairo_show_text(cr, text);
        cairo_restore(cr);
    }

    int getStringWidth(const char* text, CFont font) override
    {
        selectFont(font);
        return measure(text);
    }

private:
    void selectFont(CFont font)
    {
        const StandardFont& face = standardFontOf(font);
        cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                               face.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        // The size is in panel pixels, which the matrix enlarges: 12 at scale 1.5 is drawn 18
        // high.
        cairo_set_font_size(cr, face.pixels);
    }

    int measure(const char* text)
    {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, text, &extents);
        // The advance, unlike the inked width, counts trailing spaces; adding a half rounds 41.5
        // to 42.
        return static_cast<int>(extents.x_advance + 0.5);
    }

    cairo_t* cr;
    double scale;
};
} // namespace

// Members are initialised in declaration order, which must put width and height before surface,
// and surface before context.
ImageBuffer::ImageBuffer(int panelWidth, int panelHeight, double scale)
    : width(scaledLength(panelWidth, scale)), height(scaledLength(panelHeight, scale)), scale(scale),
      surface(std::make_unique<Surface>(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height))),
      context(std::make_unique<CairoDrawContext>(surface->image, scale))
{
}

ImageBuffer::~ImageBuffer()
{
    // The drawing context holds the surface until it ends.
    context.reset();
}

const std::uint32_t* ImageBuffer::getRow(int y) const
{
    // Completes pending drawing before the pixels are read directly.
    cairo_surface_flush(surface->image);
    const unsigned char* pixels = cairo_image_surface_get_data(surface->image);
    // The stride is in bytes and may exceed four per pixel of width, so rows are found by it. y is
    // not checked and must lie within the image.
    return reinterpret_cast<const std::uint32_t*>(pixels + y * cairo_image_surface_get_stride(surface->image));
}
