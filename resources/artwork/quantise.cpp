/*
 * Turns a 24-bit picture into palette indices, with a palette that opens with the caller's
 * reserved colours. Pixels without a fixed index are counted into a histogram. If its colours fit
 * in the room left they are taken unchanged; otherwise a median cut picks starting entries and a
 * few rounds of refinement move them. Only then are the pixels mapped, row by row, each free pixel
 * passing its error on to its neighbours. The palette must be final before mapping starts, because
 * nearest-entry results are cached by colour.
 */
#include "quantise.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <unordered_map>

namespace artwork
{

namespace
{

// Pixels are stored as uint8_t indices, which can address no more than 256 entries.
constexpr int kMaxColours = 256;

int red(uint32_t c) { return int((c >> 16) & 0xff); }
int green(uint32_t c) { return int((c >> 8) & 0xff); }
int blue(uint32_t c) { return int(c & 0xff); }
// Nothing is masked here: each value must already lie in 0..255 or it would spill into the
// neighbouring channel.
uint32_t pack(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }
int channel(uint32_t c, int ch) { return ch == 0 ? red(c) : ch == 1 ? green(c) : blue(c); }

struct ColourCount
{
    uint32_t colour;
    int64_t count;
};

// A box of the median cut: a run [begin, end) of the histogram.
struct Box
{
    size_t begin;
    size_t end;
    int64_t error; // weighted squared spread; the box with most is split next
    // Channel with the largest spread (0 red, 1 green, 2 blue), used as the sort key when the box
    // is split.
    int axis;
};

// Two colours, red 0 seen once and red 10 seen three times, give n = 4, sum = 30 and sumSq = 300,
// so the red spread is 300 - 900 / 4 = 75.
Box makeBox(const std::vector<ColourCount>& hist, size_t begin, size_t end)
{
    Box box{begin, end, 0, 0};
    int64_t n = 0;
    std::array<int64_t, 3> sum{}, sumSq{};
    for (size_t i = begin; i < end; ++i)
    {
        n += hist[i].count;
        for (int ch = 0; ch < 3; ++ch)
        {
            int64_t v = channel(hist[i].colour, ch);
            sum[size_t(ch)] += v * hist[i].count;
            sumSq[size_t(ch)] += v * v * hist[i].count;
        }
    }
    // A single colour keeps error 0, so medianCut won't split it. An empty run also leaves here,
    // before the division by n.
    if (end - begin < 2)
        return box;
    int64_t best = -1;
    for (int ch = 0; ch < 3; ++ch)
    {
        // n * variance, kept in integers: sumSq - sum^2 / n
        int64_t spread = sumSq[size_t(ch)] - sum[size_t(ch)] * sum[size_t(ch)] / n;
        box.error += spread;
        if (spread > best)
        {
            best = spread;
            box.axis = ch;
        }
    }
    return box;
}

int64_t distance(uint32_t a, uint32_t b)
{
    int64_t dr = red(a) - red(b), dg = green(a) - green(b), db = blue(a) - blue(b);
    // Eye-weighted: green errors show most, blue least.
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// Ties go to the lowest index, so a reserved entry beats an equally close free one. The palette
// must not be empty, as 0 would then index nothing.
int nearest(const std::vector<uint32_t>& palette, uint32_t colour)
{
    int best = 0;
    int64_t bestDistance = INT64_MAX;
    for (size_t i = 0; i < palette.size(); ++i)
    {
        int64_t d = distance(palette[i], colour);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

std::vector<uint32_t> medianCut(std::vector<ColourCount>& hist, size_t wanted)
{
    std::vector<Box> boxes{makeBox(hist, 0, hist.size())};
    while (boxes.size() < wanted)
    {
        auto it =
            std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.error < b.error; });
        // The histogram's colours are distinct, so a positive error means at least two of them,
        // which the split below needs.
        if (it->error <= 0)
            break;
        Box box = *it;
        int axis = box.axis;
        // Only this box's run is reordered, which keeps the other boxes' ranges valid. The
        // tie-break on colour makes the result repeatable, since std::sort may swap equal
        // elements.
        std::sort(hist.begin() + long(box.begin), hist.begin() + long(box.end),
                  [axis](const ColourCount& a, const ColourCount& b) {
                      int va = channel(a.colour, axis), vb = channel(b.colour, axis);
                      return va != vb ? va < vb : a.colour < b.colour;
                  });
        int64_t total = 0;
        for (size_t i = box.begin; i < box.end; ++i)
            total += hist[i].count;
        // Split at the weighted median, keeping at least one colour on each side.
        size_t split = box.begin + 1;
        // Counts 1, 1, 6 total 8: below reaches 2 and split stops at 2, leaving the last colour on
        // the right. Counts 5, 1, 1 stop at once with split at 1.
        int64_t below = hist[box.begin].count;
        while (split < box.end - 1 && below * 2 < total)
            below += hist[split++].count;
        *it = makeBox(hist, box.begin, split);
        // This may reallocate boxes and invalidate the iterator, so the left half is stored first.
        boxes.push_back(makeBox(hist, split, box.end));
    }

    std::vector<uint32_t> palette;
    for (const Box& box : boxes)
    {
        std::array<int64_t, 3> sum{};
        int64_t n = 0;
        for (size_t i = box.begin; i < box.end; ++i)
        {
            n += hist[i].count;
            for (int ch = 0; ch < 3; ++ch)
                sum[size_t(ch)] += channel(hist[i].colour, ch) * hist[i].count;
        }
        // No box is empty, so n is at least 1; adding n / 2 rounds the mean to the nearest
        // integer.
        palette.push_back(pack(int((sum[0] + n / 2) / n), int((sum[1] + n / 2) / n), int((sum[2] + n / 2) / n)));
    }
    return palette;
}

// Lloyd iterations move each free palette entry to the mean of the colours nearest to it.
void refine(const std::vector<ColourCount>& hist, std::vector<uint32_t>& palette, size_t firstFree, int rounds)
{
    for (int round = 0; round < rounds; ++round)
    {
        std::vector<std::array<int64_t, 4>> acc(palette.size(), std::array<int64_t, 4>{});
        for (const ColourCount& cc : hist)
        {
            auto& a = acc[size_t(nearest(palette, cc.colour))];
            a[0] += red(cc.colour) * cc.count;
            a[1] += green(cc.colour) * cc.count;
            a[2] += blue(cc.colour) * cc.count;
            a[3] += cc.count;
        }
        // Entries before firstFree still attract colours above but stay put. A free entry that
        // attracted none keeps its value.
        for (size_t i = firstFree; i < palette.size(); ++i)
        {
            int64_t n = acc[i][3];
            if (n > 0)
                palette[i] =
                    pack(int((acc[i][0] + n / 2) / n), int((acc[i][1] + n / 2) / n), int((acc[i][2] + n / 2) / n));
        }
    }
}

} // namespace

RgbImage IndexedImage::toRgb() const
{
    RgbImage rgb{width, height, std::vector<uint32_t>(pixels.size())};
    for (size_t i = 0; i < pixels.size(); ++i)
        rgb.pixels[i] = palette[pixels[i]];
    return rgb;
}

IndexedImage quantise(const RgbImage& image, const QuantiseOptions& options)
{
    const size_t count = image.pixels.size();
    // An empty fixedIndex fixes nothing; otherwise it needs one value per pixel, negative for free
    // ones.
    auto isFixed = [&](size_t i) { return !options.fixedIndex.empty() && options.fixedIndex[i] >= 0; };

    std::unordered_map<uint32_t, int64_t> counts;
    for (size_t i = 0; i < count; ++i)
        if (!isFixed(i))
            ++counts[image.pixels[i] & 0xffffff];
    // Reserved colours are already in the palette, so counting them would waste room on
    // duplicates.
    for (uint32_t c : options.reserved)
        counts.erase(c);
    std::vector<ColourCount> hist;
    hist.reserve(counts.size());
    for (const auto& [colour, n] : counts)
        hist.push_back({colour, n});
    // The hash map's order is not ours to rely on.
    std::sort(hist.begin(), hist.end(), [](const ColourCount& a, const ColourCount& b) { return a.colour < b.colour; });

    IndexedImage out;
    out.width = image.width;
    out.height = image.height;
    out.palette = options.reserved;
    // The min stops the unsigned subtraction from wrapping when more than 256 colours are
    // reserved.
    const size_t room = kMaxColours - std::min<size_t>(kMaxColours, out.palette.size());
    if (hist.size() <= room)
    {
        for (const ColourCount& cc : hist)
            out.palette.push_back(cc.colour);
    }
    else if (room > 0)
    {
        std::vector<uint32_t> cut = medianCut(hist, room);
        out.palette.insert(out.palette.end(), cut.begin(), cut.end());
        refine(hist, out.palette, options.reserved.size(), 4);
    }
    // With nothing reserved and no free pixels the palette would be empty, and nearest needs an
    // entry.
    if (out.palette.empty())
        out.palette.push_back(0);

    std::unordered_map<uint32_t, uint8_t> lookup;
    auto indexOf = [&](uint32_t colour) {
        auto found = lookup.find(colour);
        if (found != lookup.end())
            return found->second;
        uint8_t index = uint8_t(nearest(out.palette, colour));
        lookup.emplace(colour, index);
        return index;
    };

    // Floyd-Steinberg, errors kept in sixteenths. Rows run alternately left to right
    // and right to left, which avoids the diagonal worm patterns of one-way scanning.
    out.pixels.assign(count, 0);
    const int w = image.width;
    const int frameHeight = options.frameHeight > 0 ? options.frameHeight : image.height;
    // One spare cell at each end lets the error writes at x - 1 and x + 1 skip edge checks; what
    // lands there is never read.
    std::vector<std::array<int, 3>> errThis(size_t(w) + 2), errNext(size_t(w) + 2);
    for (int y = 0; y < image.height; ++y)
    {
        // Frames stacked in a strip start without error from the frame above.
        if (y % frameHeight == 0)
            std::fill(errThis.begin(), errThis.end(), std::array<int, 3>{});
        std::fill(errNext.begin(), errNext.end(), std::array<int, 3>{});
        const bool leftToRight = (y % 2) == 0;
        const int dir = leftToRight ? 1 : -1;
        for (int step = 0; step < w; ++step)
        {
            const int x = leftToRight ? step : w - 1 - step;
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            // A fixed pixel neither uses the error carried to it nor passes any on.
            if (isFixed(i))
            {
                out.pixels[i] = uint8_t(options.fixedIndex[i]);
                continue;
            }
            const uint32_t c = image.pixels[i];
            const auto& e = errThis[size_t(x) + 1];
            std::array<int, 3> want{};
            // Error is measured from the clamped value, so the excess is dropped: 250 with 160
            // sixteenths carried wants 260 and becomes 255.
            for (int ch = 0; ch < 3; ++ch)
                want[size_t(ch)] = std::clamp(channel(c, ch) + e[size_t(ch)] / 16, 0, 255);
            const uint8_t index = indexOf(pack(want[0], want[1], want[2]));
            out.pixels[i] = index;
            const uint32_t got = out.palette[index];
            for (int ch = 0; ch < 3; ++ch)
            {
                // The shares 7, 3, 5 and 1 add up to 16, so the whole error is handed on, ahead in
                // this row and to three pixels below.
                const int err = want[size_t(ch)] - channel(got, ch);
                errThis[size_t(x + dir) + 1][size_t(ch)] += err * 7;
                errNext[size_t(x - dir) + 1][size_t(ch)] += err * 3;
                errNext[size_t(x) + 1][size_t(ch)] += err * 5;
                errNext[size_t(x + dir) + 1][size_t(ch)] += err * 1;
            }
        }
        std::swap(errThis, errNext);
    }
    return out;
}

} // namespace artwork
