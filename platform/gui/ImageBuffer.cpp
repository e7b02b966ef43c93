#include "ImageBuffer.h"

#include "CBitmap.h"

#include <memory>

namespace
{
struct FontSpec
{
    double size;
    bool bold;
};

// Indexed by CFont; kNormalFontVerySmall is the 9-pixel face of the preset list.
constexpr FontSpec kFontSpecs[kNumStandardFonts] = {
    {12, true}, {18, false}, {16, false}, {14, false}, {12, false}, {11, false}, {9, false}, {12, false},
};
constexpr const char* kFontFamily = "Liberation Sans";

void setSource(cairo_t* cr, const CColor& color)
{
    cairo_set_source_rgb(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0);
}

class CairoDrawContext : public CDrawContext
{
  public:
    explicit CairoDrawContext(cairo_surface_t* surface) : cr(cairo_create(surface))
    {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        cairo_set_font_options(cr, options);
        cairo_font_options_destroy(options);
    }
    ~CairoDrawContext() override { cairo_destroy(cr); }

    void drawBitmap(const CBitmap& bitmap, const CRect& dest, const CPoint& source) override
    {
        if (!bitmap.isLoaded() || dest.isEmpty()) return;
        // The pixels are only read: cairo takes them as RGB24 without copying.
        cairo_surface_t* image = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(bitmap.getPixels())),
            CAIRO_FORMAT_RGB24, bitmap.getWidth(), bitmap.getHeight(), bitmap.getWidth() * 4);
        cairo_save(cr);
        cairo_rectangle(cr, dest.left, dest.top, dest.getWidth(), dest.getHeight());
        cairo_clip(cr);
        cairo_rectangle(cr, dest.left - source.x, dest.top - source.y, bitmap.getWidth(), bitmap.getHeight());
        cairo_clip(cr);
        cairo_set_source_surface(cr, image, dest.left - source.x, dest.top - source.y);
        cairo_paint(cr);
        cairo_restore(cr);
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
        cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
        cairo_line_to(cr, to.x + 0.5, to.y + 0.5);
        cairo_stroke(cr);
    }

    void drawString(const char* text, const CRect& rect, CFont font, const CColor& color,
                    CHoriTxtAlign align) override
    {
        if (!text || !*text || rect.isEmpty()) return;
        selectFont(font);
        cairo_font_extents_t metrics;
        cairo_font_extents(cr, &metrics);
        const int textWidth = measure(text);
        double x = rect.left + 1;
        if (align == kCenterText)
            x = rect.left + (rect.getWidth() - textWidth) / 2.0;
        else if (align == kRightText)
            x = rect.right - 1 - textWidth;
        const double baseline =
            rect.top + (rect.getHeight() - (metrics.ascent + metrics.descent)) / 2.0 + metrics.ascent;
        cairo_save(cr);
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
        const FontSpec& spec = kFontSpecs[font >= 0 && font < kNumStandardFonts ? font : kNormalFont];
        cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                               spec.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, spec.size);
    }

    int measure(const char* text)
    {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, text, &extents);
        return static_cast<int>(extents.x_advance + 0.5);
    }

    cairo_t* cr;
};
} // namespace

ImageBuffer::ImageBuffer(int width, int height)
    : width(width), height(height), surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
      context(std::make_unique<CairoDrawContext>(surface))
{
}

ImageBuffer::~ImageBuffer()
{
    context.reset();
    cairo_surface_destroy(surface);
}

cairo_surface_t* ImageBuffer::getSurface() const
{
    cairo_surface_flush(surface);
    return surface;
}

CColor ImageBuffer::getPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const unsigned char* row =
        cairo_image_surface_get_data(getSurface()) + y * cairo_image_surface_get_stride(surface);
    const auto pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
    return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
            static_cast<std::uint8_t>(pixel), 0};
}

bool ImageBuffer::saveToPng(const char* path) const
{
    return cairo_surface_write_to_png(getSurface(), path) == CAIRO_STATUS_SUCCESS;
}
