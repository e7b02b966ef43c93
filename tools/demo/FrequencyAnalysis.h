// Level against frequency for the demo's plots.
#pragma once

#include <complex>
#include <vector>

namespace demo
{
// In-place radix-2 FFT; the size must be a power of two.
void fft(std::vector<std::complex<double>>& data);

// The average power spectrum of samples in Hann-windowed frames of frameSize (a power of two)
// overlapping by half, in dB where a full-scale sine at a bin centre reads 0 dB.
// frameSize / 2 + 1 values, bin k at k × rate / frameSize.
std::vector<double> spectrumDb(const std::vector<float>& samples, int frameSize);
} // namespace demo
