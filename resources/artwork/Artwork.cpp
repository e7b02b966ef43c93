#include "Artwork.h"

#include <algorithm>
#include <map>

namespace artwork
{

namespace
{

IndexedImage drawControl(const BitmapEntry& entry, const RgbImage& background)
{
    Canvas canvas(entry.width, entry.height);
    for (int frame = 0; frame < entry.frames; ++frame)
        canvas.paste(background, entry.x, entry.y, frame * entry.frameHeight, entry.frameHeight);
    const RgbImage under = canvas.rgb();
    cairo_t* cr = canvas.getContext();
    for (int frame = 0; frame < entry.frames; ++frame)
    {
        cairo_save(cr);
        cairo_translate(cr, 0, frame * entry.frameHeight);
        cairo_rectangle(cr, 0, 0, entry.width, entry.frameHeight);
        cairo_clip(cr);
        entry.draw(cr, frame);
        cairo_restore(cr);
    }
    const RgbImage drawn = canvas.rgb();

    // Pixels the control left alone keep the background's exact colours, so the
    // control's edges meet the panel without a seam in the dithering.
    QuantiseOptions options;
    options.frameHeight = entry.frameHeight;
    options.fixedIndex.assign(drawn.pixels.size(), -1);
    std::map<std::uint32_t, int> reservedIndex;
    for (std::size_t i = 0; i < drawn.pixels.size(); ++i)
        if (drawn.pixels[i] == under.pixels[i])
            reservedIndex.emplace(drawn.pixels[i], 0);
    for (auto& [color, index] : reservedIndex)
    {
        index = static_cast<int>(options.reserved.size());
        options.reserved.push_back(color);
    }
    for (std::size_t i = 0; i < drawn.pixels.size(); ++i)
        if (drawn.pixels[i] == under.pixels[i])
            options.fixedIndex[i] = reservedIndex[drawn.pixels[i]];
    return quantise(drawn, options);
}

} // namespace

std::vector<DrawnBitmap> drawPanel(const Panel& panel)
{
    std::vector<DrawnBitmap> out;
    Canvas canvas(panel.background.width, panel.background.height);
    panel.drawBackground(canvas);
    QuantiseOptions options;
    out.push_back({panel.background.id, quantise(canvas.rgb(), options)});
    const RgbImage background = out.front().image.toRgb();
    for (const BitmapEntry& entry : panel.controls)
        out.push_back({entry.id, drawControl(entry, background)});
    return out;
}

} // namespace artwork
