/*
 * Draws a signal's input and output as a PNG, using cairo on an in-memory image that is written to
 * disk at the end. The waveforms share one time scale, so input and output line up column by
 * column, while the spectra share a logarithmic frequency axis and a decibel axis. Both halves
 * work by pixel column, reducing the samples or bins a column covers to what can be seen there.
 * The drawing helpers share the cairo context, whose colour, line width and current path carry
 * over from one call to the next, so the order of calls matters.
 */
#include "Plot.h"

#include "Failure.h"
#include "FrequencyAnalysis.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace demo
{
namespace
{
constexpr int kWidth = 960;
constexpr int kHeight = 640;
constexpr double kLeft = 64.0, kRight = kWidth - 24.0;
// Must stay a power of two, as the FFT requires. At 44100 Hz it gives bins about 10.8 Hz apart.
constexpr int kFrameSize = 4096;
constexpr double kLowestHz = 20.0, kTopDb = 0.0, kBottomDb = -120.0;

struct Colour
{
    double r, g, b, a;
};
// The alpha values below 1 let curves drawn earlier show through those drawn over them.
constexpr Colour kInputColour{0.45, 0.45, 0.45, 0.9};
constexpr Colour kLeftColour{0.12, 0.42, 0.75, 0.85};
constexpr Colour kRightColour{0.95, 0.50, 0.08, 0.75};

// Pixel coordinates with y growing downwards, so top is the smaller number.
struct Box
{
    double left, top, right, bottom;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

void setColour(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// y is the baseline. align is the share of the text's width that lies left of x: 0 starts the text
// at x, 0.5 centres it and 1 ends it there. The colour is whatever source the caller has set.
void text(cairo_t* cr, double x, double y, const std::string& s, double size, bool bold = false, double align = 0.0)
{
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, s.c_str(), &extents);
    cairo_move_to(cr, x - align * extents.x_advance, y);
    cairo_show_text(cr, s.c_str());
}

void frameBox(cairo_t* cr, const Box& box)
{
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.97);
    cairo_rectangle(cr, box.left, box.top, box.width(), box.height());
    // Keeps the rectangle as the current path so that the stroke below can outline it.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

// Each pixel column shows the smallest and largest sample it covers.
void drawWaveform(cairo_t* cr, const Box& box, const std::vector<float>& samples, std::size_t total,
                  const Colour& colour)
{
    // The 2 pixels taken off keep full-scale peaks clear of the frame.
    const double middle = (box.top + box.bottom) / 2.0, half = box.height() / 2.0 - 2.0;
    setColour(cr, colour);
    const int columns = static_cast<int>(box.width());
    for (int x = 0; x < columns; ++x)
    {
        // One column's end is the next one's start, so no sample is skipped or counted twice.
        // Multiplying before dividing spreads the remainder over the columns.
        const std::size_t from = total * static_cast<std::size_t>(x) / static_cast<std::size_t>(columns);
        const std::size_t to =
            std::min(samples.size(), total * static_cast<std::size_t>(x + 1) / static_cast<std::size_t>(columns));
        // Happens past the end of a signal shorter than total, and in some columns when there are
        // fewer samples than columns.
        if (from >= to)
            continue;
        const auto [low, high] =
            std::minmax_element(samples.begin() + static_cast<long>(from), samples.begin() + static_cast<long>(to));
        const double top = middle - std::clamp(static_cast<double>(*high), -1.0, 1.0) * half;
        const double bottom = middle - std::clamp(static_cast<double>(*low), -1.0, 1.0) * half;
        // At least one pixel high, so that silence still shows as a line. The rectangles gather in
        // one path that is filled once after the loop.
        cairo_rectangle(cr, box.left + x, top, 1.0, std::max(1.0, bottom - top));
    }
    cairo_fill(cr);
}

void drawWaveforms(cairo_t* cr, const Box& box, const PlotSignals& signals)
{
    // One length for all three waveforms, so that equal x means equal time even when the output
    // runs on after the input.
    const std::size_t total = std::max(signals.input.size(), signals.left.size());
    const double gap = 10.0, rowHeight = (box.height() - gap) / 2.0;
    const Box inputRow{box.left, box.top, box.right, box.top + rowHeight};
    const Box outputRow{box.left, box.bottom - rowHeight, box.right, box.bottom};
    for (const Box& row : {inputRow, outputRow})
    {
        frameBox(cr, row);
        cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
        cairo_move_to(cr, row.left, (row.top + row.bottom) / 2.0);
        cairo_line_to(cr, row.right, (row.top + row.bottom) / 2.0);
        cairo_stroke(cr);
    }
    drawWaveform(cr, inputRow, signals.input, total, kInputColour);
    drawWaveform(cr, outputRow, signals.left, total, kLeftColour);
    drawWaveform(cr, outputRow, signals.right, total, kRightColour);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    text(cr, box.left - 8.0, (inputRow.top + inputRow.bottom) / 2.0 + 4.0, "in", 11.0, false, 1.0);
    text(cr, box.left - 8.0, (outputRow.top + outputRow.bottom) / 2.0 + 4.0, "out", 11.0, false, 1.0);

    const double seconds = static_cast<double>(total) / signals.rate;
    // Labels whole seconds only: 4.375 s gets 0 to 4, with the 4 at about 91% of the width.
    for (int s = 0; s <= static_cast<int>(seconds); ++s)
    {
        const double x = box.left + box.width() * s / seconds;
        char label[16];
        std::snprintf(label, sizeof(label), "%d s", s);
        text(cr, x, box.bottom + 14.0, label, 10.0, false, 0.5);
    }
}

void drawSpectra(cairo_t* cr, const Box& box, const PlotSignals& signals)
{
    const double highestHz = std::min(20000.0, signals.rate / 2.0);
    const double span = std::log(highestHz / kLowestHz);
    // Equal frequency ratios take equal widths. With 20000 Hz at the right edge, 1000 Hz lies at
    // ln(50) / ln(1000), about 57% of the way across.
    auto xOf = [&](double hz) { return box.left + box.width() * std::log(hz / kLowestHz) / span; };
    auto yOf = [&](double db) {
        // Levels outside the range stick to the nearest edge; -60 dB falls halfway down.
        return box.top + box.height() * (kTopDb - std::clamp(db, kBottomDb, kTopDb)) / (kTopDb - kBottomDb);
    };

    frameBox(cr, box);
    cairo_set_line_width(cr, 1.0);
    for (double hz : {20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0})
    {
        // The list must stay in ascending order, since the first frequency above the limit ends
        // the loop.
        if (hz > highestHz)
            break;
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_move_to(cr, xOf(hz), box.top);
        cairo_line_to(cr, xOf(hz), box.bottom);
        cairo_stroke(cr);
        char label[16];
        std::snprintf(label, sizeof(label), hz >= 1000.0 ? "%gk" : "%g", hz >= 1000.0 ? hz / 1000.0 : hz);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        text(cr, xOf(hz), box.bottom + 14.0, label, 10.0, false, 0.5);
    }
    for (double db = kBottomDb; db <= kTopDb; db += 20.0)
    {
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_move_to(cr, box.left, yOf(db));
        cairo_line_to(cr, box.right, yOf(db));
        cairo_stroke(cr);
        char label[16];
        std::snprintf(label, sizeof(label), "%g dB", db);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        text(cr, box.left - 6.0, yOf(db) + 4.0, label, 10.0, false, 1.0);
    }
    text(cr, box.right, box.bottom + 28.0, "Hz", 10.0, false, 1.0);

    // Per pixel column the loudest bin it covers; between sparse low bins, a straight line.
    const double binHz = signals.rate / kFrameSize;
    auto curve = [&](const std::vector<float>& samples, const Colour& colour) {
        const std::vector<double> db = spectrumDb(samples, kFrameSize);
        setColour(cr, colour);
        cairo_set_line_width(cr, 1.3);
        // The label drawn before leaves a current point behind, and without this the curve would
        // begin with a line from there. On an empty path the first cairo_line_to only sets the
        // starting point.
        cairo_new_path(cr);
        const int columns = static_cast<int>(box.width());
        for (int x = 0; x <= columns; ++x)
        {
            const double from = kLowestHz * std::exp(span * x / columns);
            const double to = kLowestHz * std::exp(span * (x + 1) / columns);
            // Bins whose centres lie within the column. At 44100 Hz the first column spans 20 to
            // 20.16 Hz, or bins 1.86 to 1.87, so first = 2 and last = 1 and the level is
            // interpolated; the last column inside the box takes the loudest of bins 1843 to 1857.
            const std::size_t first = static_cast<std::size_t>(std::ceil(from / binHz));
            const std::size_t last = std::min(db.size() - 1, static_cast<std::size_t>(std::floor(to / binHz)));
            double level;
            if (first <= last)
                level =
                    *std::max_element(db.begin() + static_cast<long>(first), db.begin() + static_cast<long>(last) + 1);
            else
            {
                // The limits here and on above keep both indices inside db when the axis ends at
                // half the sample rate, where the last column reaches the final bin.
                const double bin = std::min(from / binHz, static_cast<double>(db.size() - 1));
                const std::size_t below = static_cast<std::size_t>(bin);
                const std::size_t above = std::min(below + 1, db.size() - 1);
                level = db[below] + (db[above] - db[below]) * (bin - below);
            }
            cairo_line_to(cr, box.left + x, yOf(level));
        }
        cairo_stroke(cr);
    };
    // The clip cuts off whatever part of a stroke would spill over the box, and cairo_restore
    // lifts it again.
    cairo_save(cr);
    cairo_rectangle(cr, box.left, box.top, box.width(), box.height());
    cairo_clip(cr);
    curve(signals.input, kInputColour);
    curve(signals.left, kLeftColour);
    curve(signals.right, kRightColour);
    cairo_restore(cr);

    const struct
    {
        const char* name;
        Colour colour;
    } kLegend[] = {{"input", kInputColour}, {"output left", kLeftColour}, {"output right", kRightColour}};
    // Drawn after the curves so that they cannot cover the legend.
    double y = box.top + 16.0;
    for (const auto& entry : kLegend)
    {
        setColour(cr, entry.colour);
        cairo_rectangle(cr, box.right - 110.0, y - 8.0, 14.0, 8.0);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        text(cr, box.right - 90.0, y, entry.name, 11.0);
        y += 16.0;
    }
}
} // namespace

void drawPlot(const std::string& path, const std::string& title, const std::string& subtitle,
              const PlotSignals& signals)
{
    // Declared before the context so that it is destroyed after it.
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight), cairo_surface_destroy);
    std::unique_ptr<cairo_t, void (*)(cairo_t*)> context(cairo_create(surface.get()), cairo_destroy);
    cairo_t* cr = context.get();
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_paint(cr);

    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    text(cr, kLeft, 28.0, title, 17.0, true);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
    text(cr, kLeft, 48.0, subtitle, 12.0);

    drawWaveforms(cr, {kLeft, 66.0, kRight, 280.0}, signals);
    drawSpectra(cr, {kLeft, 310.0, kRight, kHeight - 40.0}, signals);

    // Completes any pending drawing before the pixels are read for the PNG.
    cairo_surface_flush(surface.get());
    if (cairo_surface_write_to_png(surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw render::Failure(render::kProcessingFailure, "cannot write " + path);
}
} // namespace demo
