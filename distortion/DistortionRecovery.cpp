// Recovery from NaN or infinite samples and settings: a single test per block, and the rare
// repair that puts only the states that are not finite back to their construction values.
#include "DistortionChain.h"

#include "StateReset.h"

#include <cmath>

namespace
{
template <typename Block> double sumOf(const Block (&blocks)[2])
{
    return stateSum(blocks[0]) + stateSum(blocks[1]);
}
} // namespace

bool DistortionChain::statesAreFinite() const
{
    const double sum = sumOf(inputHighPass) + sumOf(preLowShelf) + sumOf(preHighShelf) +
                       sumOf(driveFollower) + sumOf(postHighPass) + sumOf(bassPeak) + sumOf(toneLowShelf) +
                       sumOf(toneMidPeak) + sumOf(toneHighShelf) + stateSum(leveler.envelope) +
                       stateSum(leveler.levelerHighPass) + stateSum(leveler.levelerLowPass) + leveler.gain +
                       stateSum(meterFollower);
    return std::isfinite(sum);
}

void DistortionChain::recoverStates()
{
    clearIfNotFinite(inputHighPass);
    clearIfNotFinite(preLowShelf);
    clearIfNotFinite(preHighShelf);
    clearIfNotFinite(driveFollower);
    clearIfNotFinite(postHighPass);
    clearIfNotFinite(bassPeak);
    clearIfNotFinite(toneLowShelf);
    clearIfNotFinite(toneMidPeak);
    clearIfNotFinite(toneHighShelf);
    clearIfNotFinite(leveler.envelope);
    clearIfNotFinite(leveler.levelerHighPass);
    clearIfNotFinite(leveler.levelerLowPass);
    if (!std::isfinite(leveler.gain)) leveler.gain = 1.0f;
    // The meter starts where resume leaves a new effect: at its floor.
    if (!std::isfinite(meterFollower.state)) meterFollower.state = kTiny;
}
