/*
 * Shrinks a film strip with a separable filter. tapsOf works out, once for each axis, which source
 * pixels an output pixel draws on and how much each counts; reduceStrip applies one table along
 * the rows and the other down the columns. Both tables serve all frames, because each frame is
 * shown at the same place on the panel. Values stay floating point between the two passes and
 * become bytes only at the end, so what the first pass overshoots is not cut off before the
 * second.
 */
#include "BitmapReduction.h"

#include "PanelScale.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr int kLobes = 2;
constexpr int kChannels = 3;

// The filter's weight at distance x from the middle: 1 at 0, 0 at 1, and negative between 1 and 2,
// for example about -0.064 at 1.5. Those negative weights keep edges crisp and are why a sum can
// leave 0..255.
double lanczos(double x)
{
    x = std::fabs(x);
    // The formula below would divide zero by zero here.
    if (x < 1e-9)
        return 1.0;
    if (x >= kLobes)
        return 0.0;
    return kLobes * std::sin(kPi * x) * std::sin(kPi * x / kLobes) / (kPi * kPi * x * x);
}

// The source pixels one output pixel of a row (or column) takes, and their weights.
struct Taps
{
    // Index of the source pixel that weights[0] applies to; the others follow it without gaps.
    int first;
    std::vector<float> weights;
};

// For count output pixels starting at whole pixel `start` of the panel at scale, over a source
// line of `length` pixels drawn at drawnScale whose first pixel lies at `place` panel pixels.
// Source pixels beyond the ends repeat the end ones.
std::vector<Taps> tapsOf(int count, int start, double place, int length, int drawnScale, double scale)
{
    // Source pixels per output pixel. Drawn at 2 and shown at 1.25 it is 1.6, so the filter
    // reaches 3.2 source pixels to either side of the middle.
    const double ratio = drawnScale / scale;
    const double reach = kLobes * std::max(ratio, 1.0);
    std::vector<Taps> taps(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        // The output pixel's middle, in source pixels.
        const double middle = ((start + i + 0.5) / scale - place) * drawnScale;
        // With those scales and start and place 0, output pixel 1 has its middle at 1.5 / 1.25 * 2
        // = 2.4, so from is -1 and to is 6.
        const int from = static_cast<int>(std::floor(middle - reach));
        const int to = static_cast<int>(std::ceil(middle + reach));
        Taps& tap = taps[static_cast<std::size_t>(i)];
        // first and the size of weights cover only pixels that exist, so reduceStrip can read them
        // without bounds checks. This needs a length of at least 1.
        tap.first = std::clamp(from, 0, length - 1);
        std::vector<double> weights(static_cast<std::size_t>(std::clamp(to, 0, length - 1) - tap.first + 1), 0.0);
        double sum = 0.0;
        for (int j = from; j <= to; ++j)
        {
            const double w = lanczos((j + 0.5 - middle) / std::max(ratio, 1.0));
            // Weights that fall outside the line pile up on its end pixel: in the example j = -1
            // and j = 0 both add to weights[0].
            weights[static_cast<std::size_t>(std::clamp(j, 0, length - 1) - tap.first)] += w;
            sum += w;
        }
        // Dividing by the sum makes the weights add up to 1, so an area of one colour keeps that
        // colour, also at the ends.
        for (double w : weights)
            tap.weights.push_back(static_cast<float>(w / sum));
    }
    return taps;
}

// The nearest byte; the filter's lobes may overshoot either end.
std::uint32_t channelByte(float value) { return static_cast<std::uint32_t>(std::clamp(value + 0.5f, 0.0f, 255.0f)); }
} // namespace

std::vector<std::uint32_t> reduceStrip(const std::uint32_t* source, int drawnScale, const StripPlace& place,
                                       double scale)
{
    // The sizes here are those of a single frame, which keeps the taps of down inside the frame
    // and stops neighbouring frames from bleeding into each other.
    const int sourceWidth = place.width * drawnScale;
    const int sourceRows = place.frameHeight * drawnScale;
    const int width = scaledSpan(place.left, place.width, scale);
    const int rows = scaledSpan(place.top, place.frameHeight, scale);
    const std::vector<Taps> across =
        tapsOf(width, scaledLength(place.left, scale), place.left, sourceWidth, drawnScale, scale);
    const std::vector<Taps> down =
        tapsOf(rows, scaledLength(place.top, scale), place.top, sourceRows, drawnScale, scale);

    std::vector<std::uint32_t> reduced(static_cast<std::size_t>(width) * rows * place.frames);
    // One frame at a time, across its rows first and then down its columns, each pass over rows
    // of red, green and blue values side by side.
    const std::size_t narrowStride = static_cast<std::size_t>(width) * kChannels;
    // Holds one frame at its final width but still at its source height. It is reused, as the
    // first pass overwrites all of it for each frame.
    std::vector<float> narrowed(narrowStride * sourceRows);
    std::vector<float> sourceRow(static_cast<std::size_t>(sourceWidth) * kChannels);
    std::vector<float> sum(narrowStride);
    for (int frame = 0; frame < place.frames; ++frame)
    {
        const std::uint32_t* frameSource = source + static_cast<std::size_t>(frame) * sourceRows * sourceWidth;
        for (int y = 0; y < sourceRows; ++y)
        {
            const std::uint32_t* row = frameSource + static_cast<std::size_t>(y) * sourceWidth;
            for (int x = 0; x < sourceWidth; ++x)
            {
                // Only the colour bytes are unpacked; the top byte is ignored and written as 0xff
                // again at the end.
                sourceRow[static_cast<std::size_t>(x) * kChannels] = static_cast<float>((row[x] >> 16) & 0xff);
                sourceRow[static_cast<std::size_t>(x) * kChannels + 1] = static_cast<float>((row[x] >> 8) & 0xff);
                sourceRow[static_cast<std::size_t>(x) * kChannels + 2] = static_cast<float>(row[x] & 0xff);
            }
            float* out = &narrowed[static_cast<std::size_t>(y) * narrowStride];
            for (int x = 0; x < width; ++x)
            {
                const Taps& tap = across[static_cast<std::size_t>(x)];
                const float* in = &sourceRow[static_cast<std::size_t>(tap.first) * kChannels];
                float r = 0, g = 0, b = 0;
                for (std::size_t k = 0; k < tap.weights.size(); ++k, in += kChannels)
                {
                    const float w = tap.weights[k];
                    r += w * in[0];
                    g += w * in[1];
                    b += w * in[2];
                }
                out[x * kChannels] = r;
                out[x * kChannels + 1] = g;
                out[x * kChannels + 2] = b;
            }
        }
        std::uint32_t* frameOut = &reduced[static_cast<std::size_t>(frame) * rows * width];
        for (int y = 0; y < rows; ++y)
        {
            const Taps& tap = down[static_cast<std::size_t>(y)];
            // sum gathers a whole output row, so what the previous row left must be cleared first.
            std::fill(sum.begin(), sum.end(), 0.0f);
            for (std::size_t k = 0; k < tap.weights.size(); ++k)
            {
                const float w = tap.weights[k];
                // Going through whole source rows, rather than one column at a time, reads memory
                // in order.
                const float* in = &narrowed[(static_cast<std::size_t>(tap.first) + k) * narrowStride];
                for (std::size_t i = 0; i < narrowStride; ++i)
                    sum[i] += w * in[i];
            }
            for (int x = 0; x < width; ++x)
                frameOut[static_cast<std::size_t>(y) * width + x] =
                    0xff000000u | channelByte(sum[x * kChannels]) << 16 | channelByte(sum[x * kChannels + 1]) << 8 |
                    channelByte(sum[x * kChannels + 2]);
        }
    }
    return reduced;
}
