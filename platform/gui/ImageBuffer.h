// Kit-internal: an in-memory RGB image with a drawing context on it. Frames and open lists draw
// into one; back ends copy it to the screen, tests and screenshots read it. The drawing behind it
// belongs to the platform (cairo on Linux, GDI on Windows); this header names neither.
// The context draws in panel pixels, each scale x scale pixels of the image (at a scale that is
// not whole, with every edge of them on the nearest pixel edge).
#pragma once

#include "CDrawContext.h"

#include <cstdint>
#include <memory>

class ImageBuffer
{
public:
    // panelWidth x panelHeight panel pixels, so scaledLength(panelWidth, scale) pixels wide.
    ImageBuffer(int panelWidth, int panelHeight, double scale = 1.0);
    ~ImageBuffer();
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;

    // In pixels of the image.
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    double getScale() const { return scale; }
    CDrawContext& getContext() { return *context; }
    // Row y, top first, each pixel 0xXXRRGGBB (the top byte means nothing), with everything drawn
    // so far in it.
    const std::uint32_t* getRow(int y) const;
    CColor getPixel(int x, int y) const;
    bool saveToPng(const char* path) const;
#if defined(_WIN32)
    // The memory device context (HDC) holding the image's DIB section, to copy from with BitBlt.
    void* getDeviceContext() const;
#endif

    // What the platform's drawing keeps behind the image; defined with that drawing.
    struct Surface;

private:
    int width;
    int height;
    double scale;
    std::unique_ptr<Surface> surface;
    std::unique_ptr<CDrawContext> context;
};
