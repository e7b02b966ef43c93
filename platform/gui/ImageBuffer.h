// Kit-internal: an in-memory RGB image with a drawing context on it. Frames and open lists draw
// into one; back ends copy it to the screen, tests and screenshots read it.
#pragma once

#include "CDrawContext.h"

#include <cairo.h>

#include <memory>

class ImageBuffer
{
  public:
    ImageBuffer(int width, int height);
    ~ImageBuffer();
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    CDrawContext& getContext() { return *context; }
    // Flushed, ready to be used as a cairo source.
    cairo_surface_t* getSurface() const;
    CColor getPixel(int x, int y) const;
    bool saveToPng(const char* path) const;

  private:
    int width;
    int height;
    cairo_surface_t* surface;
    std::unique_ptr<CDrawContext> context;
};
