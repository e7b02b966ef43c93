/*
 * Draws all of a panel's bitmaps once, in the constructor, and keeps the strips by bitmap id.
 * Single frames are then copied out of a strip by offset. The scoring function uses no stored
 * state and takes two such frames of equal size.
 */
#include "PanelPictures.h"

#include "Artwork.h"
#include "PanelScale.h"

#include <cmath>
#include <cstdlib>
#include <limits>

PanelPictures::PanelPictures(const EffectDescription& plugin, double scale) : plugin(plugin), scale(scale)
{
    // The look is matched by the description's address, so an equal copy of a description finds
    // none and aborts.
    const artwork::PanelLook* look = nullptr;
    for (const artwork::PanelLook* candidate : {&artwork::distortionLook(), &artwork::chorusLook()})
        if (&candidate->plugin == &plugin)
            look = candidate;
    // The fonts stay loaded for the program's life: releasing them resets cairo's caches, which
    // the program's editors still use.
    static const bool fonts = artwork::loadFonts(ARTWORK_FONT_DIR);
    if (!look || !fonts)
        std::abort();
    for (artwork::DrawnPicture& picture : artwork::drawPanelPictures(*look, scale))
        strips[picture.id] = {picture.image.width, picture.image.height, std::move(picture.image.pixels)};
}

PanelFrame PanelPictures::frame(int bitmapId, int frame) const
{
    const Strip& strip = strips.at(bitmapId);
    // The background belongs to no control and keeps these values: one frame, as high as the
    // panel.
    int top = 0, frameHeight = plugin.panel.height;
    for (const PanelControl& control : plugin.panel)
        if (control.bitmapId == bitmapId)
            top = control.top, frameHeight = control.frameHeight;
    // Callers must derive their rows from the same top and height, since a differing size scores
    // 0.
    const int rows = scaledSpan(top, frameHeight, scale);
    PanelFrame picture{strip.width, rows, {}};
    const auto first = strip.pixels.begin() + static_cast<std::ptrdiff_t>(frame) * rows * strip.width;
    picture.pixels.assign(first, first + static_cast<std::ptrdiff_t>(rows) * strip.width);
    return picture;
}

double peakSignalToNoise(const PanelFrame& shown, const PanelFrame& expected)
{
    if (shown.width != expected.width || shown.height != expected.height || expected.pixels.empty())
        return 0.0;
    double squares = 0.0;
    for (std::size_t i = 0; i < expected.pixels.size(); ++i)
        for (int shift : {0, 8, 16})
        {
            const double difference = static_cast<double>((shown.pixels[i] >> shift) & 0xff) -
                                      static_cast<double>((expected.pixels[i] >> shift) & 0xff);
            squares += difference * difference;
        }
    // Equal pictures would otherwise divide by zero below.
    if (squares == 0.0)
        return std::numeric_limits<double>::infinity();
    // Three channels per pixel: if each is off by 1, the mean square is 1 and the result about
    // 48.1 dB.
    const double meanSquare = squares / (3.0 * static_cast<double>(expected.pixels.size()));
    return 10.0 * std::log10(255.0 * 255.0 / meanSquare);
}
