// Two chorus voices stepped side by side, the first in lane 0 and the second in lane 1, loaded
// from their records for a block and stored back after it. The lanes compute each voice's
// arithmetic unchanged; only the line reads and writes go lane by lane. Both lanes may hold
// the same voice: they then compute the same values and store them at the same places.
#pragma once

#include "ChorusVoice.h"
#include "StateReset.h"
#include "StereoBiquad.h"
#include "StereoLanes.h"
#include "StereoStateVariableFilter.h"

#include <cmath>

// Where a pair reads and writes at one frame, worked out from the delay glide alone, so a block
// can find all of them before the audio passes through the lines.
struct VoicePairAccess
{
    alignas(16) int index[4]; // i0 of both voices, then i1 of both
    int write[2];
    StereoSample frac;
    StereoSample position; // the read positions r
};

// The lowest and highest read positions r and the shortest and longest smoothed delays L of a
// pair's glides over a block. A NaN stays in them: once in a delay smoother, it is in every
// later L and r of the block, and minimum and maximum take the new value for NaN.
struct GlideRange
{
    StereoSample lowestPosition{HUGE_VAL}, highestPosition{-HUGE_VAL};
    StereoSample shortestDelay{HUGE_VAL}, longestDelay{-HUGE_VAL};

    void include(StereoSample r, StereoSample delay)
    {
        lowestPosition = minimum(lowestPosition, r);
        highestPosition = maximum(highestPosition, r);
        shortestDelay = minimum(shortestDelay, delay);
        longestDelay = maximum(longestDelay, delay);
    }
};

struct VoicePair
{
    float* line[2];
    StereoIndex highestIndex;
    StereoIndex writeIndex;
    StereoSample lineLength; // highestIndex + 1
    StereoSample feedbackGain;
    StereoSample delayTarget;
    StereoSample tap;
    StereoStateVariableFilter delaySmoother;
    StereoBiquad feedbackFilter;
    SinglePrecisionSum written; // of the samples the pair wrote

    VoicePair(const VoiceState& first, const VoiceState& second)
        : line{first.line, second.line}, highestIndex(first.highestIndex, second.highestIndex),
          writeIndex(first.writeIndex, second.writeIndex),
          lineLength(static_cast<double>(first.highestIndex) + 1.0, static_cast<double>(second.highestIndex) + 1.0),
          feedbackGain(first.feedbackGain, second.feedbackGain), delayTarget(first.delayTarget, second.delayTarget),
          tap(first.tap, second.tap), delaySmoother(first.delaySmoother, second.delaySmoother),
          feedbackFilter(first.feedbackFilter, second.feedbackFilter)
    {
    }

    // After at least one step.
    void store(VoiceState& first, VoiceState& second) const
    {
        first.writeIndex = writeIndex.first();
        second.writeIndex = writeIndex.second();
        tap.store(&first.tap, &second.tap);
        delaySmoother.store(first.delaySmoother, second.delaySmoother);
        feedbackFilter.store(first.feedbackFilter, second.feedbackFilter);
    }

    // Delay glide: the delay time follows the LFO's target through a 20 Hz low-pass, so the
    // pitch bends smoothly instead of stepping once per block. Returns where the frame reads.
    [[gnu::always_inline]] VoicePairAccess glide(GlideRange& range) { return accessFor(smoothDelay(), range); }

    // The glide's two halves: the smoothed delay L of the next frame, and the frame's access for
    // it, read position r = write index - L (wrapped once into the line), i0 = trunc(r),
    // frac = r - i0, i1 = i0 + 1 or 0 past the end; then the write index moves on. `range`
    // gathers the block's r and L: the rare r outside the line are folded by foldOutside once
    // the block's glides are done, so no call sits in the loop.
    [[gnu::always_inline]] StereoSample smoothDelay()
    {
        delaySmoother.tickSimple(delayTarget);
        return delaySmoother.low;
    }
    [[gnu::always_inline]] VoicePairAccess accessFor(StereoSample delay, GlideRange& range)
    {
        StereoSample r = singlePrecision(writeIndex.toSample() - delay);
        // Adding 0 to an r at or above 0 leaves it as it is (it is never -0).
        r = singlePrecision(r + onlyWhere(lessThan(r, StereoSample()), lineLength));
        range.include(r, delay);
        VoicePairAccess access;
        accessAt(r, highestIndex, access);
        writeIndex.store(access.write);
        writeIndex = writeIndex.nextWrapping(highestIndex);
        return access;
    }

    // Whether every r of the glides fell within the line (NaN does not).
    bool allInside(const GlideRange& range) const
    {
        return bothLanes(greaterEqual(range.lowestPosition, StereoSample())) &&
               bothLanes(lessThan(range.highestPosition, lineLength));
    }

    // Whether a block's frames may all be read before any is written, with every r inside the
    // line: true when every L was longer than the block by a margin, so no frame reads where
    // an earlier frame of the block wrote, and no longer than the line less one, so none reads
    // just behind the write index by way of the wrap.
    bool readsPrecedeWrites(const GlideRange& range, int frames) const
    {
        return allInside(range) &&
               bothLanes(greaterEqual(range.shortestDelay, StereoSample(static_cast<double>(frames) + 2.0))) &&
               bothLanes(lessEqual(range.longestDelay, lineLength - StereoSample(1.0)));
    }

    // Folds the read positions that the smoother's overshoot or a rate change carried outside
    // the line back into it, among `frames` accesses of this block's glides with this range, so
    // none is read outside. The rare case, out of line.
    [[gnu::always_inline]] void foldStrays(const GlideRange& range, VoicePairAccess* accesses, int frames) const
    {
        if (!allInside(range))
            foldOutside(accesses, frames, lineLength, highestIndex);
    }

    // Line transfer with feedback: each voice hears its input of L samples ago, interpolated
    // between neighbours, and a little of what it hears returns through its low-pass.
    [[gnu::always_inline]] StereoSample transfer(const VoicePairAccess& at, StereoSample x)
    {
        const StereoSample taps = read(at);
        writeWithFeedback(at, taps, x);
        return taps;
    }

    // The transfer's two halves, for a block that reads all its frames first: the interpolated
    // read of one frame, the taps; and its write, x plus the taps fed back.
    [[gnu::always_inline]] StereoSample read(const VoicePairAccess& at)
    {
        const int* index = at.index;
        const StereoSample before = StereoSample::load(line[0] + index[0], line[1] + index[1]);
        const StereoSample after = StereoSample::load(line[0] + index[2], line[1] + index[3]);
        tap = singlePrecision((StereoSample(1.0) - at.frac) * before + at.frac * after);
        return tap;
    }
    [[gnu::always_inline]] void writeWithFeedback(const VoicePairAccess& at, StereoSample taps, StereoSample x)
    {
        const StereoSample feedback = clampSymmetric(taps * feedbackGain, StereoSample(0.99));
        written.add((feedbackFilter.tick(feedback) + x).store(line[0] + at.write[0], line[1] + at.write[1]));
    }

    // The states of the voices' records that the block's recursions change, summed lane by
    // lane as ChorusRecovery.cpp sums them (the line samples aside).
    StereoSample stateSum() const { return tap + delayTarget + ::stateSum(delaySmoother) + ::stateSum(feedbackFilter); }

private:
    // Read indices and fraction for positions within [0, lineLength), where truncation is the
    // floor.
    [[gnu::always_inline]] static void accessAt(StereoSample r, StereoIndex highestIndex, VoicePairAccess& access)
    {
        const StereoIndex i0 = StereoIndex::truncate(r);
        StereoIndex::storeBoth(i0, i0.nextWrapping(highestIndex), access.index);
        access.frac = r - i0.toSample();
        access.position = r;
    }

    // Static, so the pair's address never escapes and its lanes can stay in registers.
    [[gnu::noinline]] static void foldOutside(VoicePairAccess* accesses, int frames, StereoSample lineLength,
                                              StereoIndex highestIndex);
};
