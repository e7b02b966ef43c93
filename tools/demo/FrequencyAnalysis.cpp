/*
 * Turns a signal into one averaged level per frequency bin, in decibels. The signal is cut into
 * windowed frames, each frame is transformed in place by the FFT, and the squared magnitudes are
 * summed bin by bin. Only after the last frame is that sum averaged, scaled for the window and
 * converted to decibels.
 */
#include "FrequencyAnalysis.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace demo
{
namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kFloorDb = -200.0;
} // namespace

void fft(std::vector<std::complex<double>>& data)
{
    const std::size_t n = data.size();
    // j is i with its bits reversed, kept up by a carry that runs from the top bit down: with n =
    // 8, i = 1, 2, 3 gives j = 4, 2, 6. Swapping only when i < j keeps a pair from being swapped
    // back.
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(data[i], data[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1)
    {
        const std::complex<double> turn = std::polar(1.0, -2.0 * kPi / static_cast<double>(length));
        for (std::size_t start = 0; start < n; start += length)
        {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < length / 2; ++k)
            {
                const std::complex<double> even = data[start + k];
                const std::complex<double> odd = data[start + k + length / 2] * w;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
                w *= turn;
            }
        }
    }
}

std::vector<double> spectrumDb(const std::vector<float>& samples, int frameSize)
{
    const std::size_t size = static_cast<std::size_t>(frameSize);
    std::vector<double> window(size);
    double windowSum = 0.0;
    for (std::size_t i = 0; i < size; ++i)
        windowSum += window[i] = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / static_cast<double>(size));

    std::vector<double> power(size / 2 + 1, 0.0);
    std::vector<std::complex<double>> frame(size);
    // With 10000 samples and frames of 4096 the starts are 0, 2048 and 4096; the last 1808 samples
    // fill no frame and are left out.
    int frames = 0;
    // A signal shorter than one frame is zero-padded into a single frame.
    for (std::size_t start = 0; frames == 0 || start + size <= samples.size(); start += size / 2)
    {
        for (std::size_t i = 0; i < size; ++i)
            frame[i] = start + i < samples.size() ? samples[start + i] * window[i] : 0.0;
        fft(frame);
        for (std::size_t k = 0; k < power.size(); ++k)
            power[k] += std::norm(frame[k]);
        ++frames;
    }
    // A sine of amplitude A at a bin centre gives |X| = A × windowSum / 2.
    const double scale = 2.0 / windowSum;
    std::vector<double> db(power.size());
    for (std::size_t k = 0; k < power.size(); ++k)
    {
        const double magnitude = std::sqrt(power[k] / frames) * scale;
        // Silence has no logarithm, so it gets the floor value instead of minus infinity.
        db[k] = magnitude > 0.0 ? std::max(kFloorDb, 20.0 * std::log10(magnitude)) : kFloorDb;
    }
    return db;
}
} // namespace demo
