// What the artwork program draws for a panel at any scale, in full colour and not committed: the
// pictures a panel shown between the drawn sets is held to, frame by frame, by their peak
// signal-to-noise ratio.
#pragma once

#include "EffectDescription.h"

#include <cstdint>
#include <map>
#include <vector>

// Pixels rows top first, each 0xXXRRGGBB; the top byte means nothing.
struct PanelFrame
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

class PanelPictures
{
public:
    // Draws every bitmap of plugin's panel at scale.
    PanelPictures(const EffectDescription& plugin, double scale);

    // A frame of a bitmap (the background has frame 0 only), as many pixels as its place on the
    // panel spans at the scale.
    PanelFrame frame(int bitmapId, int frame) const;

private:
    struct Strip
    {
        int width, height;
        std::vector<std::uint32_t> pixels;
    };
    const EffectDescription& plugin;
    double scale;
    std::map<int, Strip> strips;
};

// Peak signal-to-noise ratio of shown against expected, of the same size, in dB over the red,
// green and blue of every pixel; infinity when they are equal.
double peakSignalToNoise(const PanelFrame& shown, const PanelFrame& expected);
