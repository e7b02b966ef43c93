// One chorus voice: a delay line read at a smoothly gliding, interpolated position, with a
// little of its own output recirculated through a low-pass.
#pragma once

#include "Biquad.h"
#include "Clamp.h"
#include "StateReset.h"
#include "StateVariableFilter.h"
#include "StereoBiquad.h"
#include "StereoStateVariableFilter.h"

#include <cmath>
#include <memory>

// Everything a voice's per-sample step reads and writes, as a plain record; a block runs on
// VoicePair's lanes loaded from it and stores them back.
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

    // Folds a read position that the smoother's overshoot or a rate change carried outside
    // [0, positions) back into the line; none is read outside.
    static float foldReadPosition(float position, double positions);
};

// Where a voice pair reads and writes at one frame: worked out from the delay glide alone, so
// a block can find all of them before the audio passes through the lines.
struct VoicePairAccess
{
    alignas(16) int index[4]; // i0 of both voices, then i1 of both
    int write[2];
    StereoSample frac;
    StereoSample position; // the read positions r
};

// The lowest and highest read positions r and the shortest and longest smoothed delays L of a
// voice pair's glides over a block. A NaN stays in them: once in a delay smoother, it is in
// every later L and r of the block, and min and max return their second operand for NaN.
struct GlideRange
{
    StereoSample lowestPosition{HUGE_VAL}, highestPosition{-HUGE_VAL};
    StereoSample shortestDelay{HUGE_VAL}, longestDelay{-HUGE_VAL};

    void include(StereoSample r, StereoSample delay)
    {
        lowestPosition = StereoSample(_mm_min_pd(lowestPosition.v, r.v));
        highestPosition = StereoSample(_mm_max_pd(highestPosition.v, r.v));
        shortestDelay = StereoSample(_mm_min_pd(shortestDelay.v, delay.v));
        longestDelay = StereoSample(_mm_max_pd(longestDelay.v, delay.v));
    }
};

// Two voices stepped side by side, the first in lane 0 and the second in lane 1, loaded from
// and stored back to their records around a block. One sample step of a voice is glide (delay
// smoother, read position, i0/frac/i1, write index), read (the interpolated tap) and write
// (feedback through the filter, the line write); the lanes compute each voice's arithmetic
// unchanged, and only the line reads and writes go lane by lane. Both lanes may hold the same
// voice: they then store the same value at the same position.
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
    __m128 writtenSum = _mm_setzero_ps(); // of the samples written, in single precision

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

    // After at least one step.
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

    // One glide: the delay smoother's step, then the frame's access.
    [[gnu::always_inline]] VoicePairAccess glide(GlideRange& range) { return accessFor(smooth(), range); }

    // The smoothed delay L of the next frame.
    [[gnu::always_inline]] StereoSample smooth()
    {
        delaySmoother.tickSimple(delayTarget);
        return delaySmoother.low;
    }

    // For the frame with the smoothed delay L: read position r = write index - L (wrapped once
    // into the line), i0 = trunc(r), frac = r - i0, i1 = i0 + 1 or 0 past the end; then the
    // write index moves on. `range` gathers the block's r and L: the rare r outside the line
    // are folded by foldOutside once the block's glides are done, so no call sits in the loop.
    [[gnu::always_inline]] VoicePairAccess accessFor(StereoSample delay, GlideRange& range)
    {
        const StereoSample zero;
        StereoSample r = roundToFloat(StereoSample(_mm_cvtepi32_pd(writeIndex)) - delay);
        // Adding 0 to an r at or above 0 leaves it as it is (it is never -0).
        r = roundToFloat(r + StereoSample(_mm_and_pd(lessThan(r, zero), positions.v)));
        range.include(r, delay);
        readPosition = r;
        VoicePairAccess access;
        accessAt(r, highestIndex, access);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(access.write), writeIndex);
        const __m128i next = _mm_add_epi32(writeIndex, _mm_set1_epi32(1));
        writeIndex = _mm_andnot_si128(_mm_cmpgt_epi32(next, highestIndex), next);
        return access;
    }

    // Whether every r of the glides fell within the line (NaN does not).
    bool allInside(const GlideRange& range) const
    {
        return _mm_movemask_pd(_mm_and_pd(greaterEqual(range.lowestPosition, StereoSample()),
                                          lessThan(range.highestPosition, positions))) == 3;
    }

    // Whether a block's frames may all be read before any is written, with every r inside the
    // line: true when every L was longer than the block by a margin, so no frame reads where
    // an earlier frame of the block wrote, and no longer than the line less one, so none reads
    // just behind the write index by way of the wrap.
    bool readsPrecedeWrites(const GlideRange& range, int frames) const
    {
        const __m128d longEnough = greaterEqual(range.shortestDelay, StereoSample(static_cast<double>(frames) + 2.0));
        const __m128d shortEnough = lessEqual(range.longestDelay, positions - StereoSample(1.0));
        return allInside(range) && _mm_movemask_pd(_mm_and_pd(longEnough, shortEnough)) == 3;
    }

    // VoiceState::foldReadPosition for the frames whose read position fell outside the line,
    // among `frames` accesses of this block's glides. The rare case, out of line.
    void foldOutside(VoicePairAccess* accesses, int frames)
    {
        readPosition = foldOutside(accesses, frames, positions, highestIndex);
    }

    // The interpolated read of one frame: the taps.
    [[gnu::always_inline]] StereoSample read(const VoicePairAccess& at)
    {
        const int* index = at.index;
        const StereoSample before = StereoSample::load(line[0] + index[0], line[1] + index[1]);
        const StereoSample after = StereoSample::load(line[0] + index[2], line[1] + index[3]);
        tap = roundToFloat((StereoSample(1.0) - at.frac) * before + at.frac * after);
        return tap;
    }

    // The write of one frame, after its read: x, the voices' input, plus the filtered feedback
    // of the frame's taps.
    [[gnu::always_inline]] void write(const VoicePairAccess& at, StereoSample taps, StereoSample x)
    {
        const int* write = at.write;
        const StereoSample feedback = clampSymmetric(taps * feedbackGain, StereoSample(0.99));
        const __m128 written = (feedbackFilter.tick(feedback) + x).store(line[0] + write[0], line[1] + write[1]);
        writtenSum = _mm_add_ps(writtenSum, written);
    }

    // The states of the voices' records that the block's recursions change, summed lane by
    // lane as ChorusRecovery.cpp sums them (the line samples aside).
    StereoSample stateSum() const { return tap + delayTarget + ::stateSum(delaySmoother) + ::stateSum(feedbackFilter); }

private:
    // Read indices and fraction for positions within [0, positions), where truncation is the
    // floor.
    [[gnu::always_inline]] static void accessAt(StereoSample r, __m128i highestIndex, VoicePairAccess& access)
    {
        const __m128i i0 = _mm_cvttpd_epi32(r.v);
        __m128i i1 = _mm_add_epi32(i0, _mm_set1_epi32(1));
        i1 = _mm_andnot_si128(_mm_cmpgt_epi32(i1, highestIndex), i1);
        _mm_store_si128(reinterpret_cast<__m128i*>(access.index), _mm_unpacklo_epi64(i0, i1));
        access.frac = r - StereoSample(_mm_cvtepi32_pd(i0));
        access.position = r;
    }

    // Static, so the pair's address never escapes and its lanes can stay in registers; returns
    // the last frame's position.
    [[gnu::noinline]] static StereoSample foldOutside(VoicePairAccess* accesses, int frames, StereoSample positions,
                                                      __m128i highestIndex);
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
