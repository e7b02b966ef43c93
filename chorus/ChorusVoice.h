// One chorus voice: a delay line read at a smoothly gliding, interpolated position, with a
// little of its own output recirculated through a low-pass.
#pragma once

#include "Biquad.h"
#include "Clamp.h"
#include "StateVariableFilter.h"
#include "StereoBiquad.h"
#include "StereoStateVariableFilter.h"

#include <cmath>
#include <memory>

// Everything the per-sample step reads and writes, as a plain record: a block runs on a local
// copy that the compiler can keep in registers (the line's stores cannot alias it).
struct VoiceState
{
    float* line = nullptr; // highestIndex + 1 positions in use
    int highestIndex = 0;
    int writeIndex = 0;
    float feedbackGain = 0.0f;
    float delayTarget = 0.0f; // samples, set once per block by the LFO
    float tap = 0.0f;
    float readPosition = 0.0f;
    float smoothedDelay = 0.0f;
    StateVariableFilter delaySmoother; // low output, 20 Hz
    Biquad feedbackFilter;             // all-zero coefficients until designed

    // One sample in, the delayed sample out. The read happens before the write. Inlined into
    // the frame loop so the state stays in registers.
    [[gnu::always_inline]] float step(double x)
    {
        delaySmoother.tickSimple(delayTarget);
        smoothedDelay = delaySmoother.low;
        readPosition = wrapReadPosition(static_cast<float>(writeIndex - static_cast<double>(smoothedDelay)));
        // The position is within [0, positions), so truncation is its floor.
        const int i0 = static_cast<int>(readPosition);
        const double frac = readPosition - static_cast<double>(i0);
        const int i1 = i0 + 1 > highestIndex ? 0 : i0 + 1;
        tap = static_cast<float>((1.0 - frac) * line[i0] + frac * line[i1]);

        const double feedback = clampSymmetric(static_cast<double>(tap) * feedbackGain, 0.99);
        line[writeIndex] = static_cast<float>(feedbackFilter.tick(feedback) + x);
        if (++writeIndex > highestIndex)
            writeIndex = 0;
        return tap;
    }

    // Wraps a position behind the write index into the line. Positions that the smoother's
    // overshoot or a rate change carry further out are folded back; none is read outside.
    float wrapReadPosition(float position) const
    {
        const double positions = static_cast<double>(highestIndex) + 1.0;
        if (position < 0.0f)
            position = static_cast<float>(position + positions);
        // Written so that NaN fails the test as well.
        if (!(position >= 0.0f && position < positions))
            position = foldReadPosition(position, positions);
        return position;
    }

    // The rare case, kept out of the per-sample path.
    static float foldReadPosition(float position, double positions);
};

// Two voices stepped side by side, the first in lane 0 and the second in lane 1, loaded from
// and stored back to their records around a block. Each lane computes exactly VoiceState::step;
// only the line reads and writes go lane by lane.
struct VoicePair
{
    float* line[2];
    __m128i highestIndex; // 32-bit lanes 0 and 1
    __m128i writeIndex;
    StereoSample positions; // highestIndex + 1
    StereoSample feedbackGain;
    StereoSample delayTarget;
    StereoSample tap, readPosition;
    StereoStateVariableFilter delaySmoother;
    StereoBiquad feedbackFilter;

    VoicePair(const VoiceState& first, const VoiceState& second)
        : line{first.line, second.line}, highestIndex(_mm_setr_epi32(first.highestIndex, second.highestIndex, 0, 0)),
          writeIndex(_mm_setr_epi32(first.writeIndex, second.writeIndex, 0, 0)),
          positions(static_cast<double>(first.highestIndex) + 1.0, static_cast<double>(second.highestIndex) + 1.0),
          feedbackGain(first.feedbackGain, second.feedbackGain), delayTarget(first.delayTarget, second.delayTarget),
          tap(first.tap, second.tap), readPosition(first.readPosition, second.readPosition),
          delaySmoother(first.delaySmoother, second.delaySmoother),
          feedbackFilter(first.feedbackFilter, second.feedbackFilter)
    {
    }

    void store(VoiceState& first, VoiceState& second) const
    {
        first.writeIndex = _mm_cvtsi128_si32(writeIndex);
        second.writeIndex = _mm_cvtsi128_si32(_mm_shuffle_epi32(writeIndex, 1));
        tap.store(&first.tap, &second.tap);
        readPosition.store(&first.readPosition, &second.readPosition);
        delaySmoother.store(first.delaySmoother, second.delaySmoother);
        first.smoothedDelay = first.delaySmoother.low;
        second.smoothedDelay = second.delaySmoother.low;
        feedbackFilter.store(first.feedbackFilter, second.feedbackFilter);
    }

    [[gnu::always_inline]] StereoSample step(StereoSample x)
    {
        const StereoSample zero;
        delaySmoother.tickSimple(delayTarget);
        StereoSample r = roundToFloat(StereoSample(_mm_cvtepi32_pd(writeIndex)) - delaySmoother.low);
        r = select(lessThan(r, zero), roundToFloat(r + positions), r);
        // Written so that NaN fails the test as well.
        if (_mm_movemask_pd(_mm_and_pd(greaterEqual(r, zero), lessThan(r, positions))) != 3)
            r = foldReadPositions(r);
        readPosition = r;
        // The positions are within [0, positions), so truncation is their floor.
        const __m128i i0 = _mm_cvttpd_epi32(r.v);
        const StereoSample frac = r - StereoSample(_mm_cvtepi32_pd(i0));
        __m128i i1 = _mm_add_epi32(i0, _mm_set1_epi32(1));
        i1 = _mm_andnot_si128(_mm_cmpgt_epi32(i1, highestIndex), i1);
        const StereoSample before = StereoSample::load(line[0] + _mm_cvtsi128_si32(i0),
                                                       line[1] + _mm_cvtsi128_si32(_mm_shuffle_epi32(i0, 1)));
        const StereoSample after = StereoSample::load(line[0] + _mm_cvtsi128_si32(i1),
                                                      line[1] + _mm_cvtsi128_si32(_mm_shuffle_epi32(i1, 1)));
        tap = roundToFloat((StereoSample(1.0) - frac) * before + frac * after);

        const StereoSample feedback = clampSymmetric(tap * feedbackGain, StereoSample(0.99));
        (feedbackFilter.tick(feedback) + x)
            .store(line[0] + _mm_cvtsi128_si32(writeIndex), line[1] + _mm_cvtsi128_si32(_mm_shuffle_epi32(writeIndex, 1)));
        const __m128i next = _mm_add_epi32(writeIndex, _mm_set1_epi32(1));
        writeIndex = _mm_andnot_si128(_mm_cmpgt_epi32(next, highestIndex), next);
        return tap;
    }

private:
    // VoiceState's fold, for the lanes outside the line; the rare case, out of line.
    [[gnu::noinline]] StereoSample foldReadPositions(StereoSample r) const;
};

class ChorusVoice
{
public:
    // Takes the line storage once: `capacity` positions, enough for the largest size the voice
    // will ever be given. Nothing allocates afterwards.
    explicit ChorusVoice(int capacity);
    ChorusVoice(const ChorusVoice&) = delete;
    ChorusVoice& operator=(const ChorusVoice&) = delete;

    // Highest line index for a base delay: trunc(baseDelay) + 1.
    static int sizeFor(float baseDelay) { return static_cast<int>(baseDelay) + 1; }

    // Sets how much of the storage is used (size + 1 positions, cleared) and tunes the delay
    // smoother for the rate; the smoother keeps its state.
    void setSize(float baseDelay, float sampleRate);
    void designFeedbackFilter(float sampleRate);
    // Clears the used line and the read state; filters keep their states.
    void reset();

    int size() const { return state.highestIndex; }

private:
    std::unique_ptr<float[]> storage;
    int capacity;

public:
    // The chain runs each block on a copy of this and puts it back.
    VoiceState state;
};
