// Draws the icon of a standalone program's desktop entry at build time: the effect's own panel as
// it opens, drawn at 2x and fitted into a square of transparency.
//   <program>_icon <output.png> <size>
#include "AEffGUIEditor.h"
#include "CFrame.h"
#include "ImageBuffer.h"
#include "PluginEntry.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Stands in for a host while the icon is drawn: the effect gets kVstVersion for the version
// question and 0 for every other opcode.
VstIntPtr VST_CALL answer(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

bool writeIcon(const ImageBuffer& panel, int size, const char* path)
{
    // RGB24 keeps four bytes a pixel but ignores the top one, so the panel comes out opaque
    // whatever that byte holds.
    cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_RGB24, panel.getWidth(), panel.getHeight());
    cairo_surface_flush(source);
    // Copied row by row because cairo's stride may be longer than width * 4.
    for (int y = 0; y < panel.getHeight(); ++y)
        std::memcpy(cairo_image_surface_get_data(source) + y * cairo_image_surface_get_stride(source), panel.getRow(y),
                    static_cast<std::size_t>(panel.getWidth()) * 4);
    cairo_surface_mark_dirty(source);

    cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(icon);
    // The smaller ratio keeps the whole panel inside the square. A 1000 x 500 panel in a 100 pixel
    // icon gives 0.1 and 0.2, so it is drawn at 0.1, as 100 x 50.
    const double fit =
        std::min(static_cast<double>(size) / panel.getWidth(), static_cast<double>(size) / panel.getHeight());
    // Moved before scaling, so the offsets count icon pixels: 0 and 25 in that example, which
    // leaves transparent bands above and below.
    cairo_translate(cr, (size - panel.getWidth() * fit) / 2, (size - panel.getHeight() * fit) / 2);
    cairo_scale(cr, fit, fit);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(icon, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(icon);
    cairo_surface_destroy(source);
    return written;
}
} // namespace

int main(int argc, char** argv)
{
    // A wrong argument count, or text that atoi reads as 0, ends in the usage message.
    const int size = argc == 3 ? std::atoi(argv[2]) : 0;
    if (size <= 0)
    {
        std::fprintf(stderr, "usage: %s <output.png> <size>\n", argv[0]);
        return 1;
    }
    AudioEffect* effect = createEffectInstance(answer);
    auto* editor = effect ? static_cast<AEffGUIEditor*>(effect->getEditor()) : nullptr;
    if (!editor || !editor->setScaleFactor(2.0f) || !editor->openOffscreen())
    {
        std::fprintf(stderr, "%s: the panel does not open\n", argv[0]);
        return 1;
    }
    const bool written = writeIcon(editor->getFrame()->getImage(), size, argv[1]);
    effect->dispatcher(effClose, 0, 0, nullptr, 0.0f);
    if (!written)
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return written ? 0 : 1;
}
