// Recovery from NaN or infinite samples and settings: a single test per block, and the rare
// repair that puts only the states that are not finite back to their construction values.
#include "DistortionChain.h"

#include "StateReset.h"

#include <cmath>

bool DistortionChain::statesAreFinite() const
{
    const StereoSample sum = stateSum(inputHighPass) + stateSum(preLowShelf) + stateSum(preHighShelf) +
                             stateSum(driveFollower) + stateSum(postHighPass) + stateSum(bassPeak) +
                             stateSum(toneLowShelf) + stateSum(toneMidPeak) + stateSum(toneHighShelf) +
                             stateSum(leveler.envelope) + stateSum(leveler.levelerHighPass) +
                             stateSum(leveler.levelerLowPass) + leveler.gain;
    return std::isfinite(sum.left() + sum.right() + meterFollower.state);
}

void DistortionChain::recoverStates()
{
    clearLanesIfNotFinite(inputHighPass);
    clearLanesIfNotFinite(preLowShelf);
    clearLanesIfNotFinite(preHighShelf);
    clearLanesIfNotFinite(driveFollower);
    clearLanesIfNotFinite(postHighPass);
    clearLanesIfNotFinite(bassPeak);
    clearLanesIfNotFinite(toneLowShelf);
    clearLanesIfNotFinite(toneMidPeak);
    clearLanesIfNotFinite(toneHighShelf);
    clearLanesIfNotFinite(leveler.envelope);
    clearLanesIfNotFinite(leveler.levelerHighPass);
    clearLanesIfNotFinite(leveler.levelerLowPass);
    leveler.gain = select(notFiniteLanes(leveler.gain), StereoSample(1.0), leveler.gain);
    // The meter starts where resume leaves a new effect: at its floor.
    if (!std::isfinite(meterFollower.state))
        meterFollower.state = kTiny;
}
