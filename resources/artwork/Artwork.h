// The bitmaps of one plug-in's panel and how they are drawn.
#pragma once

#include "Paint.h"

#include <string>
#include <vector>

namespace artwork
{

struct BitmapEntry
{
    int id;
    int width;
    int height;
    int frames; // frames stacked in the strip, top first
    int frameHeight;
    int x, y; // where the control sits on the background; ignored for the background
    // Draws one frame; the cairo context is moved to the frame's top-left corner and
    // clipped to it, and already holds the background under the control.
    void (*draw)(cairo_t* cr, int frame);
};

struct Panel
{
    std::string name; // folder of the bitmaps
    BitmapEntry background;
    std::vector<BitmapEntry> controls;
    void (*drawBackground)(Canvas& canvas);
};

const Panel& distortionPanel();
const Panel& chorusPanel();

struct DrawnBitmap
{
    int id;
    IndexedImage image;
};

// Background first, then every control over the quantised background at its place.
std::vector<DrawnBitmap> drawPanel(const Panel& panel);

} // namespace artwork
