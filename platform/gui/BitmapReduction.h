// Artwork for a panel shown between the scales it is drawn at: a film strip drawn at a whole
// scale (2 or 3), reduced to what the panel at a smaller scale shows.
//
// The reduction is a Lanczos filter of two lobes, widened by the ratio of the scales, applied
// to the stored colour values as they are (not to linear light): the artwork's anti-aliased
// edges are mixed in those values when it is drawn, so filtering in them keeps the edges and the
// lettering as the drawing at the smaller scale has them (tests/gui/BitmapReductionTest.cpp and
// the PSNR figures of the editor tests hold it to that).
#pragma once

#include <cstdint>
#include <vector>

// Where a film strip sits on the panel, in panel pixels.
struct StripPlace
{
    int left, top;
    int width, frameHeight;
    int frames;
};

// source: the strip as drawn at drawnScale, rows top first, each pixel 0xffRRGGBB,
// place.width x drawnScale wide and place.frames x place.frameHeight x drawnScale high.
// Returns its pixels on a panel shown at scale (at most drawnScale), in the same form: as wide and
// each frame as high as the place spans at scale (scaledSpan), filtered from its own frame only,
// and the picture
// sampled where the panel at that scale has it, so that a strip whose first pixel is a fraction
// of a pixel off its place still lines up with the panel around it.
std::vector<std::uint32_t> reduceStrip(const std::uint32_t* source, int drawnScale, const StripPlace& place,
                                       double scale);
