/*
 * Renders a panel as one background image plus, for each control, an image with its frames stacked
 * downwards. The background is drawn first; each strip then starts from the background's pixels at
 * the control's place, and a copy is kept from before and after drawing. drawPanel makes
 * palettised bitmaps of these, comparing the two copies to find the pixels a control left alone,
 * while drawPanelPictures keeps the drawn copy in full colour. The other functions are pieces for
 * the looks to call, in panel coordinates for the background and from the frame's corner for a
 * control.
 */
#include "Artwork.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace artwork
{

namespace
{

// A control's strip at scale over the background at its place: the pixels before the control is
// drawn over them and after, each frame a whole number of rows.
struct Strip
{
    RgbImage under, drawn;
    int frameRows;
};

// One frame of a control over what the canvas holds, the frame's top-left corner at the origin.
void drawFrame(cairo_t* cr, const PanelLook& look, const PanelControl& control, int frame)
{
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, control.width, control.frameHeight);
    cairo_clip(cr);
    look.drawControl(cr, control, frame);
    cairo_restore(cr);
}

// The background must have been drawn at this same scale, because left and top are pixel positions
// in it, while the control's own sizes stay in drawing units.
Strip drawStrip(const PanelLook& look, const PanelControl& control, const RgbImage& background, double scale)
{
    const int left = scaledLength(control.left, scale), top = scaledLength(control.top, scale);
    const int frameRows = scaledSpan(control.top, control.frameHeight, scale);
    if (scale == std::ceil(scale))
    {
        // At a whole density the control's place is a whole pixel, and the frames are drawn down
        // one canvas.
        Canvas canvas(control.width, control.bitmapHeight(), scale);
        // The background goes under all frames before the first rgb(), so that under holds the
        // whole strip untouched. With 40 rows a frame, frames 0, 1 and 2 start at rows 0, 40 and
        // 80.
        for (int frame = 0; frame < control.bitmapFrames; ++frame)
            canvas.paste(background, left, top, frame * frameRows, frameRows);
        Strip strip{canvas.rgb(), {}, frameRows};
        cairo_t* cr = canvas.getContext();
        for (int frame = 0; frame < control.bitmapFrames; ++frame)
        {
            cairo_save(cr);
            // The shift is in drawing units, which the canvas turns into pixels: at scale 2, frame
            // 2 of a control 40 high moves 80 units, or 160 rows.
            cairo_translate(cr, 0, frame * control.frameHeight);
            drawFrame(cr, look, control, frame);
            cairo_restore(cr);
        }
        strip.drawn = canvas.rgb();
        return strip;
    }
    // Between them each frame is drawn on its own canvas, whose pixels the density above would
    // have (see Canvas), with the control where it lies on the panel, the fraction of a pixel
    // off the whole pixel the strip starts at.
    const int width = scaledSpan(control.left, control.width, scale);
    // The heights already count every frame while the pixel lists start empty; each pass of the
    // loop has to append width times frameRows pixels to make them agree.
    Strip strip{
        {width, frameRows * control.bitmapFrames, {}}, {width, frameRows * control.bitmapFrames, {}}, frameRows};
    for (int frame = 0; frame < control.bitmapFrames; ++frame)
    {
        Canvas canvas(control.left, control.top, control.width, control.frameHeight, scale);
        canvas.paste(background, left, top, 0, frameRows);
        const RgbImage under = canvas.rgb();
        drawFrame(canvas.getContext(), look, control, frame);
        const RgbImage drawn = canvas.rgb();
        strip.under.pixels.insert(strip.under.pixels.end(), under.pixels.begin(), under.pixels.end());
        strip.drawn.pixels.insert(strip.drawn.pixels.end(), drawn.pixels.begin(), drawn.pixels.end());
    }
    return strip;
}

IndexedImage quantiseStrip(const Strip& strip)
{
    const RgbImage& drawn = strip.drawn;
    const RgbImage& under = strip.under;
    // Pixels the control left alone keep the background's exact colours, so the
    // control's edges meet the panel without a seam in the dithering.
    QuantiseOptions options;
    options.frameHeight = strip.frameRows;
    options.fixedIndex.assign(drawn.pixels.size(), -1);
    // The map drops duplicates and orders by colour value, so the numbering does not depend on
    // where a colour is met: 0x101010 gets index 0 and 0x203040 index 1 even if the second comes
    // first.
    std::map<std::uint32_t, int> reservedIndex;
    for (std::size_t i = 0; i < drawn.pixels.size(); ++i)
        if (drawn.pixels[i] == under.pixels[i])
            reservedIndex.emplace(drawn.pixels[i], 0);
    for (auto& [color, index] : reservedIndex)
    {
        index = static_cast<int>(options.reserved.size());
        options.reserved.push_back(color);
    }
    // An equal pixel was entered in the map by the first pass, so the lookup finds it and adds
    // nothing; a changed pixel keeps -1.
    for (std::size_t i = 0; i < drawn.pixels.size(); ++i)
        if (drawn.pixels[i] == under.pixels[i])
            options.fixedIndex[i] = reservedIndex[drawn.pixels[i]];
    return quantise(drawn, options);
}

RgbImage drawBackground(const PanelLook& look, double scale)
{
    Canvas canvas(look.plugin.panel.width, look.plugin.panel.height, scale);
    look.drawBackground(canvas, look.plugin.panel);
    return canvas.rgb();
}

} // namespace

// A missing control ends the program with a message, so callers get a reference and have no null
// to handle.
const PanelControl& controlOf(const PanelDescription& panel, ControlKind kind)
{
    if (const PanelControl* control = panel.first(kind))
        return *control;
    std::fprintf(stderr, "draw_artwork: a panel without the control it is drawn for\n");
    std::abort();
}

void drawFace(Canvas& canvas, const FaceLook& look)
{
    cairo_t* cr = canvas.getContext();
    const double w = canvas.getWidth(), h = canvas.getHeight();
    brushedMetal(canvas, 0, 0, canvas.getWidth(), canvas.getHeight(), look.top, look.bottom, look.seed, look.streaks,
                 look.grain);

    cairo_pattern_t* sheen = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(sheen, 0.35, 1, 1, 1, look.sheen);
    cairo_pattern_add_color_stop_rgba(sheen, 0.7, 1, 1, 1, 0.0);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, sheen);
    cairo_fill(cr);
    cairo_pattern_destroy(sheen);
    bevel(cr, 0, 0, w, h, 0.5, 3, true, 0.45);
    // Half a unit in, the one-unit line covers the outermost unit of the panel and darkens the
    // bevel's first ring, which lies there too.
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    screw(cr, 9.5, 9.5, 3, kPi / 5);
    screw(cr, w - 9.5, 9.5, 3, -kPi / 7);
}

void drawKnobSeats(cairo_t* cr, const PanelDescription& panel, const KnobLook& knob,
                   const std::vector<KnobLabel>& labels, Color shadow)
{
    for (const PanelControl& control : panel)
        if (control.kind == ControlKind::knob)
            knobSeat(cr, centreX(control), centreY(control), knob);
    // Labels wait until every seat is drawn, so a neighbour's ticks or recess cannot cover them. A
    // knob whose tag matches no label gets none.
    for (const PanelControl& control : panel)
        for (const KnobLabel& label : labels)
            if (control.kind == ControlKind::knob && control.tag == label.parameter)
                printedLabel(cr, centreX(control) + label.dx, control.top + label.dy, label.text, label.ink, shadow,
                             Align::centre);
}

void drawKnob(cairo_t* cr, const PanelControl& knob, int frame, const KnobLook& look)
{
    // The qualifier is needed because the parameter knob hides the function of that name.
    artwork::knob(cr, knob.width / 2.0, knob.frameHeight / 2.0, knobAngle(frame, knob.bitmapFrames), look);
}

void drawPresetFieldSeat(cairo_t* cr, const PanelControl& field, Color ink, Color shadow)
{
    bevel(cr, field.left - 2, field.top - 2, field.width + 4, field.frameHeight + 4, 1, 2, false, 0.6);
    printedLabel(cr, field.left - 7, centreY(field) + 4, "Preset", ink, shadow, Align::right, 10, 0.3);
}

void drawNamePlateSeat(cairo_t* cr, const PanelControl& plate, double shadow)
{
    roundedRect(cr, plate.left - 2, plate.top - 2, plate.width + 4, plate.frameHeight + 4, 6);
    cairo_set_source_rgba(cr, 0, 0, 0, shadow);
    cairo_fill(cr);
    bevel(cr, plate.left - 3, plate.top - 3, plate.width + 6, plate.frameHeight + 6, 7, 1, false, 0.5);
}

void drawNamePlate(cairo_t* cr, const PanelControl& plate, int frame, const EffectDescription& plugin,
                   const NamePlateLook& look)
{
    namePlate(cr, plate.width, plate.frameHeight, frame, plugin.productName, kVendorName, look);
}

std::vector<DrawnBitmap> drawPanel(const PanelLook& look, int scale)
{
    std::vector<DrawnBitmap> out;
    out.push_back({look.plugin.panel.backgroundId, quantise(drawBackground(look, scale))});
    // The strips are laid over the colours left after quantising, not those first drawn, so pixels
    // a control leaves alone match the stored background. It is a separate image, since out grows
    // below and may move its elements.
    const RgbImage background = out.front().image.toRgb();
    for (const PanelControl& control : look.plugin.panel)
        out.push_back({control.bitmapId, quantiseStrip(drawStrip(look, control, background, scale))});
    return out;
}

std::vector<DrawnPicture> drawPanelPictures(const PanelLook& look, double scale)
{
    std::vector<DrawnPicture> out;
    out.push_back({look.plugin.panel.backgroundId, drawBackground(look, scale)});
    // The strip is finished before push_back runs, so the reference to the first picture is no
    // longer in use when the vector may move it.
    for (const PanelControl& control : look.plugin.panel)
        out.push_back({control.bitmapId, drawStrip(look, control, out.front().image, scale).drawn});
    return out;
}

} // namespace artwork
