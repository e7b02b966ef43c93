// draw_artwork OUTPUT_DIR [--preview PREVIEW_DIR]
//
// Draws every bitmap of both panels and writes OUTPUT_DIR/<plug-in>/<id>.bmp, and the same
// drawn at twice and three times the size, for screens of those densities, as
// OUTPUT_DIR/<plug-in>/2x/<id>.bmp and OUTPUT_DIR/<plug-in>/3x/<id>.bmp. With
// --preview it also writes each bitmap as PNG and a picture of each panel with its
// controls in place, for looking at while changing the artwork.
#include "Artwork.h"
#include "BmpFile.h"
#include "ProgramLabel.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#ifndef ARTWORK_FONT_DIR
#define ARTWORK_FONT_DIR "/usr/share/fonts/truetype/liberation2"
#endif

namespace fs = std::filesystem;
using namespace artwork;

namespace
{

void savePng(const IndexedImage& image, const fs::path& path)
{
    Canvas canvas(image.width, image.height);
    canvas.paste(image.toRgb(), 0, 0, 0, image.height);
    canvas.savePng(path.string());
}

// The panel as the editor shows it, once per chosen frame of each control.
void savePanelPreview(const PanelLook& look, const std::vector<DrawnBitmap>& drawn, const fs::path& dir)
{
    const PanelDescription& panel = look.plugin.panel;
    const std::string name = look.plugin.productName;
    const int shots = 3;
    const IndexedImage& background = drawn.front().image;
    const int gap = 8;
    Canvas sheet(shots * (background.width + gap), background.height);
    cairo_t* cr = sheet.getContext();
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_paint(cr);
    for (int shot = 0; shot < shots; ++shot)
    {
        const int left = shot * (background.width + gap);
        Canvas frame(background.width, background.height);
        frame.paste(background.toRgb(), 0, 0, 0, background.height);
        int modeKey = 0;
        for (int i = 0; i < panel.numControls; ++i)
        {
            const PanelControl& control = panel.controls[i];
            const IndexedImage& image = drawn[static_cast<std::size_t>(i) + 1].image;
            // Shot 0 the lowest frames, shot 1 the middle, shot 2 the highest shown.
            const int lastShown = control.frames - 1;
            int f = shot == 0 ? 0 : shot == 1 ? (lastShown + 1) / 2 : lastShown;
            // The mode keys work as one group: one lit key per shot.
            if (control.kind == ControlKind::modeButton)
                f = modeKey++ == (shot == 0 ? 0 : shot + 1) ? 1 : 0;
            const RgbImage rgb = image.toRgb();
            frame.beginPixels();
            for (int y = 0; y < control.frameHeight; ++y)
                for (int x = 0; x < control.width; ++x)
                    frame.row(control.top + y)[control.left + x] = rgb.at(x, f * control.frameHeight + y);
            frame.endPixels();
        }
        // The selector's text as the editor draws it, on the first program.
        const PanelControl& selector = controlOf(panel, ControlKind::presetSelector);
        cairo_t* fcr = frame.getContext();
        cairo_set_source_rgb(fcr, 220 / 255.0, 220 / 255.0, 220 / 255.0);
        text(fcr, Font::regular, 9 * 1.15, selector.left + 1, centreY(selector) + 3.5,
             programLabel(0, look.plugin.factoryPrograms[0].name), Align::left);
        cairo_set_source_surface(cr, frame.getSurface(), left, 0);
        cairo_paint(cr);
    }
    sheet.savePng((dir / (name + "_panel.png")).string());

    // The same at twice the size, for checking details.
    Canvas zoom(sheet.getWidth() * 2, sheet.getHeight() * 2);
    cairo_scale(zoom.getContext(), 2, 2);
    cairo_set_source_surface(zoom.getContext(), sheet.getSurface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(zoom.getContext()), CAIRO_FILTER_NEAREST);
    cairo_paint(zoom.getContext());
    zoom.savePng((dir / (name + "_panel_x2.png")).string());
}

// Chosen frames of every strip side by side at three times the size.
void saveStripsPreview(const PanelLook& look, const std::vector<DrawnBitmap>& drawn, const fs::path& dir)
{
    const PanelDescription& panel = look.plugin.panel;
    const int zoom = 3, shown = 7, gap = 4;
    int width = 0, height = 0;
    for (const PanelControl& control : panel)
    {
        width = std::max(width, std::min(shown, control.bitmapFrames) * (control.width * zoom + gap));
        height += control.frameHeight * zoom + gap;
    }
    Canvas sheet(width, height);
    cairo_t* cr = sheet.getContext();
    cairo_set_source_rgb(cr, 0.3, 0.6, 0.3);
    cairo_paint(cr);
    int top = 0;
    for (int i = 0; i < panel.numControls; ++i)
    {
        const PanelControl& control = panel.controls[i];
        Canvas strip(control.width, control.bitmapHeight());
        strip.paste(drawn[static_cast<std::size_t>(i) + 1].image.toRgb(), 0, 0, 0, control.bitmapHeight());
        const int n = std::min(shown, control.bitmapFrames);
        for (int k = 0; k < n; ++k)
        {
            const int f = n == 1 ? 0 : k * (control.bitmapFrames - 1) / (n - 1);
            cairo_save(cr);
            cairo_rectangle(cr, k * (control.width * zoom + gap), top, control.width * zoom,
                            control.frameHeight * zoom);
            cairo_clip(cr);
            cairo_translate(cr, k * (control.width * zoom + gap), top - f * control.frameHeight * zoom);
            cairo_scale(cr, zoom, zoom);
            cairo_set_source_surface(cr, strip.getSurface(), 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        top += control.frameHeight * zoom + gap;
    }
    sheet.savePng((dir / (std::string(look.plugin.productName) + "_strips_x3.png")).string());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview"))
    {
        std::fprintf(stderr, "usage: draw_artwork OUTPUT_DIR [--preview PREVIEW_DIR]\n");
        return 2;
    }
    if (!loadFonts(ARTWORK_FONT_DIR))
    {
        std::fprintf(stderr, "draw_artwork: cannot load Liberation Sans from %s\n", ARTWORK_FONT_DIR);
        return 1;
    }
    const fs::path output = argv[1];
    const fs::path preview = argc == 4 ? fs::path(argv[3]) : fs::path();
    int status = 0;
    for (const PanelLook* look : {&distortionLook(), &chorusLook()})
    {
        const std::string name = look->plugin.productName;
        // The normal set is drawn last and stays in `drawn` for the previews.
        std::vector<DrawnBitmap> drawn;
        for (int scale : {3, 2, 1})
        {
            drawn = drawPanel(*look, scale);
            const fs::path folder = scale == 1 ? output / name : output / name / (std::to_string(scale) + "x");
            std::error_code error;
            fs::create_directories(folder, error);
            for (const DrawnBitmap& bitmap : drawn)
            {
                const fs::path path = folder / (std::to_string(bitmap.id) + ".bmp");
                if (!writeBmp(path.string(), bitmap.image))
                {
                    std::fprintf(stderr, "draw_artwork: cannot write %s\n", path.string().c_str());
                    status = 1;
                }
            }
        }
        std::error_code error;
        if (!preview.empty())
        {
            fs::create_directories(preview / name, error);
            for (const DrawnBitmap& bitmap : drawn)
                savePng(bitmap.image, preview / name / (std::to_string(bitmap.id) + ".png"));
            savePanelPreview(*look, drawn, preview);
            saveStripsPreview(*look, drawn, preview);
        }
    }
    releaseFonts();
    return status;
}
