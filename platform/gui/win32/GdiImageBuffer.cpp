// The Windows drawing of the kit: a 32-bit top-down DIB section selected into a memory device
// context. Bitmaps, fills and lines are written into its pixels directly (the kit's bitmaps are
// opaque, so a blit is a copy); only text goes through GDI, which then has to be flushed before
// the pixels are read.
#include "ImageBuffer.h"

#include "CBitmap.h"
#include "StandardFonts.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

struct ImageBuffer::Surface
{
    Surface(int width, int height)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height; // rows top first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (dc && bitmap)
        {
            pixels = static_cast<std::uint32_t*>(bits);
            previous = SelectObject(dc, bitmap);
        }
        else
        {
            // Without GDI objects (the process is out of them) the kit still draws into memory.
            fallback.assign(static_cast<std::size_t>(width) * height, 0);
            pixels = fallback.data();
        }
    }

    ~Surface()
    {
        for (HFONT font : fonts)
            if (font)
                DeleteObject(font);
        if (previous)
            SelectObject(dc, previous);
        if (bitmap)
            DeleteObject(bitmap);
        if (dc)
            DeleteDC(dc);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Selects font, at scale times its size, into the device context, creating it on first use.
    bool select(CFont font, double scale)
    {
        if (!dc || !bitmap)
            return false;
        const int index = font >= 0 && font < kNumStandardFonts ? font : kNormalFont;
        if (!fonts[index])
        {
            const StandardFont& face = standardFontOf(static_cast<CFont>(index));
            // A negative height asks for that character height rather than that cell height.
            fonts[index] = CreateFontA(-scaledLength(face.pixels, scale), 0, 0, 0, face.bold ? FW_BOLD : FW_NORMAL,
                                       FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                       ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
        }
        if (!fonts[index])
            return false;
        SelectObject(dc, fonts[index]);
        return true;
    }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    std::uint32_t* pixels = nullptr;
    std::vector<std::uint32_t> fallback;
    HFONT fonts[kNumStandardFonts] = {};
};

namespace
{
std::uint32_t pixelOf(const CColor& color)
{
    return (static_cast<std::uint32_t>(color.red) << 16) | (static_cast<std::uint32_t>(color.green) << 8) | color.blue;
}

// Draws in panel pixels, each scale x scale pixels of the image, every edge on the nearest pixel
// edge.
class GdiDrawContext : public CDrawContext
{
public:
    GdiDrawContext(ImageBuffer::Surface& surface, int width, int height, double scale)
        : surface(surface), width(width), height(height), scale(scale)
    {
    }

    void drawBitmap(const CBitmap& bitmap, const CRect& dest, const CPoint& source) override
    {
        if (!bitmap.isLoaded())
            return;
        // dest, the bitmap placed with source at dest's corner, and the image, all at once, in
        // the image's pixels.
        const bool sameScale = bitmap.getScale() == scale;
        const CRect to = toDevice(dest, scale);
        const CPoint from =
            sameScale ? bitmap.pixelOf(source) : CPoint(scaledLength(source.x, scale), scaledLength(source.y, scale));
        const int dx = to.left - from.x;
        const int dy = to.top - from.y;
        const int shownWidth = sameScale ? bitmap.getPixelWidth() : scaledLength(bitmap.getWidth(), scale);
        const int shownHeight = sameScale ? bitmap.getPixelHeight() : scaledLength(bitmap.getHeight(), scale);
        const CRect part(std::max({to.left, dx, 0}), std::max({to.top, dy, 0}),
                         std::min({to.right, dx + shownWidth, width}), std::min({to.bottom, dy + shownHeight, height}));
        if (part.isEmpty())
            return;
        GdiFlush();
        const std::uint32_t* pixels = bitmap.getPixels();
        const auto stride = static_cast<std::size_t>(bitmap.getPixelWidth());
        if (sameScale)
        {
            for (int y = part.top; y < part.bottom; ++y)
                std::memcpy(row(y) + part.left, pixels + static_cast<std::size_t>(y - dy) * stride + (part.left - dx),
                            static_cast<std::size_t>(part.getWidth()) * sizeof(std::uint32_t));
            return;
        }
        // A bitmap drawn for another scale: the nearest of its pixels.
        const double ratio = bitmap.getScale() / scale;
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x)
                row(y)[x] = pixels[static_cast<std::size_t>(std::floor((y - dy) * ratio)) * stride +
                                   static_cast<std::size_t>(std::floor((x - dx) * ratio))];
    }

    void fillRect(const CRect& rect, const CColor& color) override
    {
        GdiFlush();
        fillPixels(toDevice(rect, scale), pixelOf(color));
    }

    void drawLine(const CPoint& from, const CPoint& to, const CColor& color) override
    {
        GdiFlush();
        // Bresenham's walk over panel pixels, every step one of them, both ends drawn.
        const std::uint32_t pixel = pixelOf(color);
        const int stepX = from.x < to.x ? 1 : -1;
        const int stepY = from.y < to.y ? 1 : -1;
        const int distanceX = std::abs(to.x - from.x);
        const int distanceY = -std::abs(to.y - from.y);
        int error = distanceX + distanceY;
        CPoint at = from;
        for (;;)
        {
            fillPixels(toDevice(CRect(at.x, at.y, at.x + 1, at.y + 1), scale), pixel);
            if (at == to)
                break;
            const int twice = 2 * error;
            if (twice >= distanceY)
            {
                error += distanceY;
                at.x += stepX;
            }
            if (twice <= distanceX)
            {
                error += distanceX;
                at.y += stepY;
            }
        }
    }

    void drawString(const char* text, const CRect& rect, CFont font, const CColor& color, CHoriTxtAlign align) override
    {
        if (!text || !*text || rect.isEmpty() || !surface.select(font, scale))
            return;
        // Left and right aligned text keeps a panel pixel from the edge; DrawText clips to the
        // rectangle.
        const CRect to = toDevice(rect, scale);
        RECT area{to.left, to.top, to.right, to.bottom};
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
        if (align == kCenterText)
            format |= DT_CENTER;
        else if (align == kRightText)
        {
            format |= DT_RIGHT;
            area.right = scaledLength(rect.right - 1, scale);
        }
        else
        {
            format |= DT_LEFT;
            area.left = scaledLength(rect.left + 1, scale);
        }
        SetBkMode(surface.dc, TRANSPARENT);
        SetTextColor(surface.dc, RGB(color.red, color.green, color.blue));
        DrawTextA(surface.dc, text, -1, &area, format);
        GdiFlush();
    }

    int getStringWidth(const char* text, CFont font) override
    {
        SIZE extent{};
        if (!text || !surface.select(font, scale) ||
            !GetTextExtentPoint32A(surface.dc, text, static_cast<int>(std::strlen(text)), &extent))
            return 0;
        return static_cast<int>(std::ceil(extent.cx / scale));
    }

private:
    std::uint32_t* row(int y) { return surface.pixels + static_cast<std::size_t>(y) * width; }

    // area in the image's pixels, clipped to the image.
    void fillPixels(const CRect& area, std::uint32_t pixel)
    {
        const CRect part(std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, width),
                         std::min(area.bottom, height));
        for (int y = part.top; y < part.bottom; ++y)
            std::fill(row(y) + part.left, row(y) + std::max(part.left, part.right), pixel);
    }

    ImageBuffer::Surface& surface;
    int width;
    int height;
    double scale;
};
} // namespace

ImageBuffer::ImageBuffer(int panelWidth, int panelHeight, double scale)
    : width(scaledLength(panelWidth, scale)), height(scaledLength(panelHeight, scale)), scale(scale),
      surface(std::make_unique<Surface>(width, height)),
      context(std::make_unique<GdiDrawContext>(*surface, width, height, scale))
{
}

ImageBuffer::~ImageBuffer() { context.reset(); }

const std::uint32_t* ImageBuffer::getRow(int y) const
{
    GdiFlush();
    return surface->pixels + static_cast<std::size_t>(y) * width;
}

void* ImageBuffer::getDeviceContext() const { return surface->dc; }
