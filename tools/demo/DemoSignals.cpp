#include "DemoSignals.h"

#include "StateVariableFilter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace demo
{
namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kEighth = 0.25; // seconds: eighth notes at 120 beats per minute
constexpr float kPeak = 0.5f;    // every signal peaks at -6 dB full scale

double noteFrequency(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

// xorshift32: the same noise on every machine, unlike the standard distributions.
struct Noise
{
    std::uint32_t state = 0x9e3779b9u;
    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// A band-limited sawtooth: the naive ramp with its step smoothed over one sample each side.
struct Saw
{
    double phase = 0.0;
    double step = 0.0;
    float next()
    {
        double v = 2.0 * phase - 1.0;
        if (phase < step)
        {
            const double t = phase / step;
            v -= t + t - t * t - 1.0;
        }
        else if (phase > 1.0 - step)
        {
            const double t = (phase - 1.0) / step;
            v -= t * t + t + t + 1.0;
        }
        phase += step;
        if (phase >= 1.0)
            phase -= 1.0;
        return static_cast<float>(v);
    }
};

StateVariableFilter lowPass(double cutoff, double rate, float damping)
{
    StateVariableFilter filter;
    filter.f = static_cast<float>(2.0 * std::sin(kPi * cutoff / rate));
    filter.q = damping;
    filter.k = 0.0f;
    return filter;
}

void tune(StateVariableFilter& filter, double cutoff, double rate)
{
    filter.f = static_cast<float>(2.0 * std::sin(kPi * std::min(cutoff, rate / 6.0) / rate));
}

void normalise(std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    if (peak > 0.0f)
        for (float& s : samples)
            s *= kPeak / peak;
}

// One plucked string (Karplus-Strong): a burst of filtered noise circulating in a delay line
// of one period, averaged on every pass so the high partials die first. Added into out from
// start for length samples, damped over the last 10 ms like a lifted finger.
void pluck(std::vector<float>& out, std::size_t start, std::size_t length, int midiNote, double rate, Noise& noise)
{
    // The averaging adds half a sample to the loop.
    const std::size_t period = static_cast<std::size_t>(std::lround(rate / noteFrequency(midiNote) - 0.5));
    std::vector<float> line(period);
    float smooth = 0.0f;
    for (float& s : line)
        s = smooth += 0.35f * (noise.next() - smooth); // a softer pick than white noise
    const std::size_t fade = static_cast<std::size_t>(0.01 * rate);
    for (std::size_t n = 0; n < length && start + n < out.size(); ++n)
    {
        const std::size_t i = n % period;
        const float y = line[i];
        line[i] = 0.996f * 0.5f * (y + line[(i + 1) % period]);
        const float damp = n + fade > length ? static_cast<float>(length - n) / fade : 1.0f;
        out[start + n] += y * damp;
    }
}

struct Note
{
    double beat; // in eighths
    double length;
    int midiNote;
};
} // namespace

std::vector<float> pluckedRiff(double rate)
{
    // E minor riff with a fifth-chord stab at the end, in eighths.
    const Note riff[] = {{0, 1, 40},  {1, 1, 40},  {2, 1, 43},  {3, 1, 45},  {4, 1, 40},
                         {5, 1, 50},  {6, 1, 47},  {7, 1, 45},  {8, 1, 40},  {9, 1, 40},
                         {10, 1, 43}, {11, 1, 45}, {12, 5, 40}, {12, 5, 47}, {12, 5, 52}};
    std::vector<float> out(static_cast<std::size_t>(17.5 * kEighth * rate), 0.0f);
    Noise noise;
    for (const Note& note : riff)
        pluck(out, static_cast<std::size_t>(note.beat * kEighth * rate),
              static_cast<std::size_t>(note.length * kEighth * rate), note.midiNote, rate, noise);
    normalise(out);
    return out;
}

std::vector<float> bassLine(double rate)
{
    // Sawtooth through a resonant low-pass whose cutoff falls after each note's start.
    const Note line[] = {{0, 1, 28}, {1, 1, 28}, {2, 1, 40},  {3, 1, 28},  {4, 1, 31},  {5, 1, 33},  {6, 2, 35},
                         {8, 1, 28}, {9, 1, 28}, {10, 1, 40}, {11, 1, 28}, {12, 1, 38}, {13, 1, 36}, {14, 2, 35}};
    std::vector<float> out(static_cast<std::size_t>(16.5 * kEighth * rate), 0.0f);
    for (const Note& note : line)
    {
        const std::size_t start = static_cast<std::size_t>(note.beat * kEighth * rate);
        const std::size_t length = static_cast<std::size_t>(note.length * kEighth * rate * 0.9);
        Saw saw;
        saw.step = noteFrequency(note.midiNote) / rate;
        StateVariableFilter filter = lowPass(2000.0, rate, 0.5f);
        for (std::size_t n = 0; n < length && start + n < out.size(); ++n)
        {
            const double t = n / rate;
            tune(filter, 250.0 + 1800.0 * std::exp(-t / 0.08), rate);
            const double attack = std::min(1.0, t / 0.004);
            const double release = std::min(1.0, static_cast<double>(length - n) / (0.015 * rate));
            filter.tick(saw.next());
            out[start + n] += static_cast<float>(filter.low * attack * release);
        }
    }
    normalise(out);
    return out;
}

std::vector<float> padChord(double rate)
{
    // A minor 9 from three slightly detuned saws per note, slow attack and release.
    const int chord[] = {45, 52, 55, 59, 60};
    const double detune[] = {-0.07, 0.0, 0.07}; // semitones
    const double seconds = 4.0, attack = 0.8, release = 1.0;
    const std::size_t length = static_cast<std::size_t>(seconds * rate);
    std::vector<float> voices(length, 0.0f);
    int voice = 0;
    for (int note : chord)
        for (double cents : detune)
        {
            Saw saw;
            saw.step = noteFrequency(note) * std::pow(2.0, cents / 12.0) / rate;
            saw.phase = std::fmod(0.37 * ++voice, 1.0); // spread the starts so the saws don't line up
            for (std::size_t n = 0; n < length; ++n)
                voices[n] += saw.next();
        }
    StateVariableFilter filter = lowPass(2500.0, rate, 1.2f);
    std::vector<float> out(length);
    for (std::size_t n = 0; n < length; ++n)
    {
        const double t = n / rate;
        const double swell = std::min({1.0, t / attack, (seconds - t) / release});
        tune(filter, 900.0 + 1600.0 * swell, rate);
        filter.tick(voices[n]);
        out[n] = static_cast<float>(filter.low * swell);
    }
    normalise(out);
    return out;
}

std::vector<DemoSignal> demoSignals(double rate)
{
    std::vector<DemoSignal> signals{{"riff", "plucked-string riff", pluckedRiff(rate)},
                                    {"bass", "bass line", bassLine(rate)},
                                    {"pad", "pad chord", padChord(rate)}};
    DemoSignal mix{"mix", "riff, bass line and pad", {}};
    const std::vector<float> gap(static_cast<std::size_t>(0.25 * rate), 0.0f);
    for (const DemoSignal& signal : signals)
    {
        mix.samples.insert(mix.samples.end(), signal.samples.begin(), signal.samples.end());
        mix.samples.insert(mix.samples.end(), gap.begin(), gap.end());
    }
    signals.push_back(mix);
    return signals;
}

const DemoSignal& signalFor(const std::vector<DemoSignal>& signals, const std::string& programName)
{
    // Looked for in this order: "syn: fat bassline" gets the bass line.
    const struct
    {
        const char* word;
        const char* signal;
    } kRules[] = {{"bass", "bass"}, {"guit", "riff"}, {"syn", "pad"}};
    std::string name = programName;
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const char* chosen = "mix";
    for (const auto& rule : kRules)
        if (name.find(rule.word) != std::string::npos)
        {
            chosen = rule.signal;
            break;
        }
    for (const DemoSignal& signal : signals)
        if (signal.name == chosen)
            return signal;
    return signals.back();
}
} // namespace demo
