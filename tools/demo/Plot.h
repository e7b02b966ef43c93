// One picture per demo program: input and output waveforms above, their spectra below.
#pragma once

#include <string>
#include <vector>

namespace demo
{
struct PlotSignals
{
    double rate;
    const std::vector<float>& input; // mono, as fed to both plug-in inputs
    const std::vector<float>& left;
    const std::vector<float>& right;
};

// Writes a PNG; throws Failure(kProcessingFailure) when it cannot be written.
void drawPlot(const std::string& path, const std::string& title, const std::string& subtitle,
              const PlotSignals& signals);
} // namespace demo
