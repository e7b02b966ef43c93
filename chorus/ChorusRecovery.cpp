// Recovery from NaN or infinite samples and settings: a single test per block, and the rare
// repair that puts only the states that are not finite back to their construction values.
#include "ChorusChain.h"

#include "StateReset.h"

#include <cmath>

namespace
{
// The samples the block wrote into the line: the `frames` positions behind the write index.
double writtenSum(const VoiceState& voice, int frames)
{
    double sum = 0.0;
    int i = voice.writeIndex;
    for (int n = 0; n < frames; ++n)
    {
        i = i == 0 ? voice.highestIndex : i - 1;
        sum += voice.line[i];
    }
    return sum;
}

double voiceSum(const VoiceState& voice, int frames)
{
    return writtenSum(voice, frames) + voice.tap + voice.delayTarget + stateSum(voice.delaySmoother) +
           stateSum(voice.feedbackFilter);
}

double lfoSum(const ChorusLfo& lfo) { return lfo.phase + stateSum(lfo.smoother); }

template <typename Block>
double sumOf(const Block (&blocks)[2])
{
    return stateSum(blocks[0]) + stateSum(blocks[1]);
}
} // namespace

bool ChorusChain::statesAreFinite(int frames) const
{
    double sum = sumOf(inputHighPass) + sumOf(inputShelf) + sumOf(outputShelf);
    for (int k = 0; k < voiceCount; ++k)
        sum += voiceSum(voices[k].state, frames) + lfoSum(lfos[k]);
    return std::isfinite(sum);
}

// Frozen voices were tested in the last block they ran.
void ChorusChain::recoverStates(int frames)
{
    clearIfNotFinite(inputHighPass);
    clearIfNotFinite(inputShelf);
    clearIfNotFinite(outputShelf);
    for (int k = 0; k < voiceCount; ++k)
    {
        VoiceState& voice = voices[k].state;
        if (!std::isfinite(voiceSum(voice, frames)))
        {
            // The whole line: samples written before this block may have been read into it.
            for (int i = 0; i <= voice.highestIndex; ++i)
                voice.line[i] = 0.0f;
            voice.tap = 0.0f;
            voice.readPosition = 0.0f;
            voice.delayTarget = 0.0f;
            voice.smoothedDelay = 0.0f;
            clearState(voice.delaySmoother);
            clearState(voice.feedbackFilter);
        }
        ChorusLfo& lfo = lfos[k];
        if (!std::isfinite(lfoSum(lfo)))
        {
            lfo.phase = 0.0f;
            lfo.rising = true;
            clearState(lfo.smoother);
        }
    }
}
