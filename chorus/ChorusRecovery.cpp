// Recovery from NaN or infinite samples and settings: a single test per block, and the rare
// repair that puts only the states that are not finite back to their construction values.
#include "ChorusChain.h"

#include "StateReset.h"

#include <cmath>

namespace
{
double sumOf(const float* samples, int count)
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += samples[i];
    return sum;
}

// The samples the block wrote into the line: the `frames` positions behind the write index, in
// one or two runs (a block is far shorter than a line). Every voice writes the same feed plus
// its own feedback, which is limited to +-10 and, once NaN, stays NaN in its filter; so voice
// 0's samples tell for every running line whether the feed was finite.
double writtenSum(const VoiceState& voice, int frames)
{
    const int start = voice.writeIndex - frames;
    if (start >= 0)
        return sumOf(voice.line + start, frames);
    return sumOf(voice.line, voice.writeIndex) + sumOf(voice.line + voice.highestIndex + 1 + start, -start);
}

double voiceSum(const VoiceState& voice)
{
    return static_cast<double>(voice.tap) + static_cast<double>(voice.delayTarget) + stateSum(voice.delaySmoother) +
           stateSum(voice.feedbackFilter);
}

double lfoSum(const ChorusLfo& lfo) { return lfo.phase + stateSum(lfo.smoother); }
} // namespace

// The passes summed their states as they put them back; every voice below the voice count ran.
bool ChorusChain::statesAreFinite() const
{
    double sum = passStateSum;
    for (int k = 0; k < voiceCount; ++k)
        sum += lfoSum(lfos[k]);
    return std::isfinite(sum);
}

// Frozen voices were tested in the last block they ran.
void ChorusChain::recoverStates(int frames)
{
    clearLanesIfNotFinite(input.highPass);
    clearLanesIfNotFinite(input.shelf);
    clearLanesIfNotFinite(output.shelf);
    const bool feedWasFinite = std::isfinite(writtenSum(voices[0].state, frames));
    for (int k = 0; k < voiceCount; ++k)
    {
        VoiceState& voice = voices[k].state;
        const bool stateIsFinite = std::isfinite(voiceSum(voice));
        if (!feedWasFinite || !stateIsFinite)
            // The whole line: samples written before this block may have been read into it.
            for (int i = 0; i <= voice.highestIndex; ++i)
                voice.line[i] = 0.0f;
        if (!stateIsFinite)
        {
            voice.tap = 0.0f;
            voice.delayTarget = 0.0f;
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
