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

// Two voices stepped side by side, the first in lane 0 and the second in lane 1, loaded from
// and stored back to their records around a block. One sample step of a voice is glide (delay
// smoother, read position, i0/frac/i1, write index) then transfer (interpolated read, feedback
// through the filter, write); the lanes compute each voice's arithmetic unchanged, and only the
// line reads and writes go lane by lane. Both lanes may hold the same voice: they then store the
// same value at the same position.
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

    // The smoothed delay L, read position r = write index - L (wrapped once into the line),
    // i0 = trunc(r), frac = r - i0, i1 = i0 + 1 or 0 past the end; then the write index moves
    // on. `inside` keeps the lanes whose r so far all fell within the line: the rare others are
    // folded by foldOutside once the block's glides are done, so no call sits in the loop.
    [[gnu::always_inline]] VoicePairAccess glide(__m128d& inside)
    {
        const StereoSample zero;
        delaySmoother.tickSimple(delayTarget);
        StereoSample r = roundToFloat(StereoSample(_mm_cvtepi32_pd(writeIndex)) - delaySmoother.low);
        r = select(lessThan(r, zero), roundToFloat(r + positions), r);
        // Written so that NaN fails the test as well.
        inside = _mm_and_pd(inside, _mm_and_pd(greaterEqual(r, zero), lessThan(r, positions)));
        readPosition = r;
        VoicePairAccess access;
        accessAt(r, highestIndex, access);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(access.write), writeIndex);
        const __m128i next = _mm_add_epi32(writeIndex, _mm_set1_epi32(1));
        writeIndex = _mm_andnot_si128(_mm_cmpgt_epi32(next, highestIndex), next);
        return access;
    }

    // VoiceState::foldReadPosition for the frames whose read position fell outside the line,
    // among `frames` accesses of this block's glides. The rare case, out of line.
    void foldOutside(VoicePairAccess* accesses, int frames)
    {
        readPosition = foldOutside(accesses, frames, positions, highestIndex);
    }

    // The read happens before the write; x is the voices' input, the taps are returned.
    [[gnu::always_inline]] StereoSample transfer(const VoicePairAccess& at, StereoSample x)
    {
        const int* index = at.index;
        const int* write = at.write;
        const StereoSample before = StereoSample::load(line[0] + index[0], line[1] + index[1]);
        const StereoSample after = StereoSample::load(line[0] + index[2], line[1] + index[3]);
        tap = roundToFloat((StereoSample(1.0) - at.frac) * before + at.frac * after);
        const StereoSample feedback = clampSymmetric(tap * feedbackGain, StereoSample(0.99));
        (feedbackFilter.tick(feedback) + x).store(line[0] + write[0], line[1] + write[1]);
        return tap;
    }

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
