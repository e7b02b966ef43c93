/*
 * Reduces a true-colour picture to palette indices in three stages: count the colours of the free
 * pixels, choose a palette, then dither against it. Reserved colours stay at the front of the
 * palette throughout, so fixed indices remain valid and refinement starts after them. Arithmetic
 * is in integers and each sort breaks ties by colour, so the hash map's order never reaches the
 * result. The palette must be final before dithering, because nearest matches are cached by
 * colour.
 */
#include "Quantise.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <unordered_map>

namespace artwork
{

namespace
{

constexpr int kMaxColors = 256;

int red(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xff); }
int green(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xff); }
int blue(std::uint32_t c) { return static_cast<int>(c & 0xff); }
// Each part must be within 0 to 255; a larger one would spill into its neighbour's bits.
std::uint32_t pack(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}
int channel(std::uint32_t c, int ch) { return ch == 0 ? red(c) : ch == 1 ? green(c) : blue(c); }

struct ColorCount
{
    std::uint32_t color;
    std::int64_t count;
};

// A box of the median cut: a run [begin, end) of the histogram.
struct Box
{
    std::size_t begin;
    std::size_t end;
    std::int64_t error; // weighted squared spread; the box with most is split next
    int axis;
};

// Measures the run and picks the channel to split it on. The squared sum fits in 64 bits for boxes
// of up to about 11.9 million pixels.
Box makeBox(const std::vector<ColorCount>& hist, std::size_t begin, std::size_t end)
{
    Box box{begin, end, 0, 0};
    std::int64_t n = 0;
    std::array<std::int64_t, 3> sum{}, sumSq{};
    for (std::size_t i = begin; i < end; ++i)
    {
        n += hist[i].count;
        for (int ch = 0; ch < 3; ++ch)
        {
            std::int64_t v = channel(hist[i].color, ch);
            sum[ch] += v * hist[i].count;
            sumSq[ch] += v * v * hist[i].count;
        }
    }
    // A single colour has no spread, so its error stays 0 and it is never split. Returning here
    // also keeps an empty run from dividing by n = 0.
    if (end - begin < 2)
        return box;
    std::int64_t best = -1;
    for (int ch = 0; ch < 3; ++ch)
    {
        // n * variance, kept in integers: sumSq - sum^2 / n
        std::int64_t spread = sumSq[ch] - sum[ch] * sum[ch] / n;
        box.error += spread;
        if (spread > best)
        {
            best = spread;
            box.axis = ch;
        }
    }
    return box;
}

std::int64_t distance(std::uint32_t a, std::uint32_t b)
{
    std::int64_t dr = red(a) - red(b), dg = green(a) - green(b), db = blue(a) - blue(b);
    // Eye-weighted: green errors show most, blue least.
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// The strict comparison keeps the first of equally near entries, so a reserved colour wins a tie
// with a later one. An empty palette gives 0.
int nearest(const std::vector<std::uint32_t>& palette, std::uint32_t color)
{
    int best = 0;
    std::int64_t bestDistance = INT64_MAX;
    for (std::size_t i = 0; i < palette.size(); ++i)
    {
        std::int64_t d = distance(palette[i], color);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Reorders hist in place, but only inside the box being split, so the ranges of the other boxes
// stay valid. It needs a non-empty histogram, since each box's mean divides by its pixel count.
std::vector<std::uint32_t> medianCut(std::vector<ColorCount>& hist, std::size_t wanted)
{
    std::vector<Box> boxes{makeBox(hist, 0, hist.size())};
    while (boxes.size() < wanted)
    {
        auto it =
            std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.error < b.error; });
        // Zero error means one colour in the box. Past this test the box has at least two, which
        // the split below relies on.
        if (it->error <= 0)
            break;
        Box box = *it;
        int axis = box.axis;
        std::sort(hist.begin() + static_cast<long>(box.begin), hist.begin() + static_cast<long>(box.end),
                  [axis](const ColorCount& a, const ColorCount& b) {
                      int va = channel(a.color, axis), vb = channel(b.color, axis);
                      // Falling back to the whole colour gives equal channel values one definite
                      // order, which std::sort alone does not promise.
                      return va != vb ? va < vb : a.color < b.color;
                  });
        std::int64_t total = 0;
        for (std::size_t i = box.begin; i < box.end; ++i)
            total += hist[i].count;
        // Split at the weighted median, keeping at least one colour on each side.
        std::size_t split = box.begin + 1;
        std::int64_t below = hist[box.begin].count;
        // With counts 1, 1, 5, 1 the total is 8; below goes 1, 2, 7 and the split leaves three
        // colours on the left and one on the right.
        while (split < box.end - 1 && below * 2 < total)
            below += hist[split++].count;
        *it = makeBox(hist, box.begin, split);
        // Comes after the assignment through it, because push_back may reallocate boxes and
        // invalidate the iterator.
        boxes.push_back(makeBox(hist, split, box.end));
    }

    std::vector<std::uint32_t> palette;
    for (const Box& box : boxes)
    {
        std::array<std::int64_t, 3> sum{};
        std::int64_t n = 0;
        for (std::size_t i = box.begin; i < box.end; ++i)
        {
            n += hist[i].count;
            for (int ch = 0; ch < 3; ++ch)
                sum[ch] += channel(hist[i].color, ch) * hist[i].count;
        }
        // Adding n / 2 rounds the mean to nearest: a sum of 5 over 2 pixels gives 3, not 2.
        palette.push_back(pack(static_cast<int>((sum[0] + n / 2) / n), static_cast<int>((sum[1] + n / 2) / n),
                               static_cast<int>((sum[2] + n / 2) / n)));
    }
    return palette;
}

// Lloyd iterations move each free palette entry to the mean of the colours nearest to it.
void refine(const std::vector<ColorCount>& hist, std::vector<std::uint32_t>& palette, std::size_t firstFree, int rounds)
{
    for (int round = 0; round < rounds; ++round)
    {
        // Totals of red, green, blue and pixel count per entry. They are gathered for the whole
        // histogram before an entry moves, so a round compares all colours with the same palette.
        std::vector<std::array<std::int64_t, 4>> acc(palette.size(), std::array<std::int64_t, 4>{});
        for (const ColorCount& cc : hist)
        {
            // Reserved entries compete here too and draw off the colours near them, though they
            // are never moved.
            auto& a = acc[static_cast<std::size_t>(nearest(palette, cc.color))];
            a[0] += red(cc.color) * cc.count;
            a[1] += green(cc.color) * cc.count;
            a[2] += blue(cc.color) * cc.count;
            a[3] += cc.count;
        }
        for (std::size_t i = firstFree; i < palette.size(); ++i)
        {
            std::int64_t n = acc[i][3];
            // An entry that attracted no colour keeps its value, which also avoids dividing by
            // zero.
            if (n > 0)
                palette[i] = pack(static_cast<int>((acc[i][0] + n / 2) / n), static_cast<int>((acc[i][1] + n / 2) / n),
                                  static_cast<int>((acc[i][2] + n / 2) / n));
        }
    }
}

} // namespace

// Every pixel must be a valid palette index; there is no range check.
RgbImage IndexedImage::toRgb() const
{
    RgbImage rgb{width, height, std::vector<std::uint32_t>(pixels.size())};
    for (std::size_t i = 0; i < pixels.size(); ++i)
        rgb.pixels[i] = palette[pixels[i]];
    return rgb;
}

IndexedImage quantise(const RgbImage& image, const QuantiseOptions& options)
{
    const std::size_t count = image.pixels.size();
    // An empty fixedIndex leaves all pixels free; otherwise it needs one element per pixel.
    auto isFixed = [&](std::size_t i) { return !options.fixedIndex.empty() && options.fixedIndex[i] >= 0; };

    std::unordered_map<std::uint32_t, std::int64_t> counts;
    for (std::size_t i = 0; i < count; ++i)
        if (!isFixed(i))
            ++counts[image.pixels[i] & 0xffffff];
    // Reserved colours already have their entries, so they must not use up room as well. A match
    // needs a zero top byte, as the counted colours have.
    for (std::uint32_t c : options.reserved)
        counts.erase(c);
    std::vector<ColorCount> hist;
    hist.reserve(counts.size());
    for (const auto& [color, n] : counts)
        hist.push_back({color, n});
    // The hash map's order is not ours to rely on.
    std::sort(hist.begin(), hist.end(), [](const ColorCount& a, const ColorCount& b) { return a.color < b.color; });

    IndexedImage out;
    out.width = image.width;
    out.height = image.height;
    out.palette = options.reserved;
    // The min keeps the unsigned subtraction from wrapping when 256 or more colours are reserved.
    // Three reserved colours leave room for 253.
    const std::size_t room = kMaxColors - std::min<std::size_t>(kMaxColors, out.palette.size());
    // When all colours fit they are taken exactly, and free pixels then dither with zero error.
    if (hist.size() <= room)
    {
        for (const ColorCount& cc : hist)
            out.palette.push_back(cc.color);
    }
    else if (room > 0)
    {
        std::vector<std::uint32_t> cut = medianCut(hist, room);
        out.palette.insert(out.palette.end(), cut.begin(), cut.end());
        refine(hist, out.palette, options.reserved.size(), 4);
    }
    // Happens when nothing was reserved or counted; one black entry keeps index 0 valid.
    if (out.palette.empty())
        out.palette.push_back(0);

    std::unordered_map<std::uint32_t, std::uint8_t> lookup;
    auto indexOf = [&](std::uint32_t color) {
        auto found = lookup.find(color);
        if (found != lookup.end())
            return found->second;
        std::uint8_t index = static_cast<std::uint8_t>(nearest(out.palette, color));
        lookup.emplace(color, index);
        return index;
    };

    // Floyd-Steinberg, errors kept in sixteenths. Rows run alternately left to right
    // and right to left, which avoids the diagonal worm patterns of one-way scanning.
    out.pixels.assign(count, 0);
    const int w = image.width;
    const int frameHeight = options.frameHeight > 0 ? options.frameHeight : image.height;
    // One spare cell at each end lets pixels at the row's edges pass error outwards without a
    // bounds test. Pixel x therefore uses cell x + 1.
    std::vector<std::array<int, 3>> errThis(static_cast<std::size_t>(w) + 2), errNext(static_cast<std::size_t>(w) + 2);
    for (int y = 0; y < image.height; ++y)
    {
        if (y % frameHeight == 0)
            std::fill(errThis.begin(), errThis.end(), std::array<int, 3>{});
        std::fill(errNext.begin(), errNext.end(), std::array<int, 3>{});
        const bool leftToRight = (y % 2) == 0;
        const int dir = leftToRight ? 1 : -1;
        for (int step = 0; step < w; ++step)
        {
            const int x = leftToRight ? step : w - 1 - step;
            const std::size_t i = pixelIndex(x, y, w);
            // A fixed pixel drops the error that reached it and passes none on.
            if (isFixed(i))
            {
                out.pixels[i] = static_cast<std::uint8_t>(options.fixedIndex[i]);
                continue;
            }
            const std::uint32_t c = image.pixels[i];
            const auto& e = errThis[x + 1];
            std::array<int, 3> want{};
            for (int ch = 0; ch < 3; ++ch)
                want[ch] = std::clamp(channel(c, ch) + e[ch] / 16, 0, 255);
            const std::uint8_t index = indexOf(pack(want[0], want[1], want[2]));
            out.pixels[i] = index;
            const std::uint32_t got = out.palette[index];
            for (int ch = 0; ch < 3; ++ch)
            {
                // The weights 7, 3, 5 and 1 add up to 16, so nothing is lost in sharing. Wanting
                // 100 and getting 90 spreads 70, 30, 50 and 10 sixteenths, of which the next pixel
                // adds 70 / 16 = 4. Using dir mirrors the pattern on right-to-left rows.
                const int err = want[ch] - channel(got, ch);
                errThis[x + dir + 1][ch] += err * 7;
                errNext[x - dir + 1][ch] += err * 3;
                errNext[x + 1][ch] += err * 5;
                errNext[x + dir + 1][ch] += err * 1;
            }
        }
        // What was gathered for the row below becomes current; the old row's buffer is cleared
        // before reuse.
        std::swap(errThis, errNext);
    }
    return out;
}

} // namespace artwork
