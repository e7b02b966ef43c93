// The demo's dry signals, synthesised so that every run gives the same samples: a plucked
// string riff, a synth bass line and a pad chord, mono, a few seconds each.
#pragma once

#include <string>
#include <vector>

namespace demo
{
struct DemoSignal
{
    std::string name;  // file name stem: "riff"
    std::string title; // "plucked-string riff"
    std::vector<float> samples;
};

std::vector<float> pluckedRiff(double rate);
std::vector<float> bassLine(double rate);
std::vector<float> padChord(double rate);

// The three signals above and, last, all three in a row ("mix").
std::vector<DemoSignal> demoSignals(double rate);

// Which signal suits a program, by its name: the bass line for bass programs, the riff for
// guitar programs, the pad for synth programs, all three for the rest ("clean", "fx: ...").
const DemoSignal& signalFor(const std::vector<DemoSignal>& signals, const std::string& programName);
} // namespace demo
