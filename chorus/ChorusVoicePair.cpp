/*
 * Brings read positions that left the delay line during a block's glides back inside, before the
 * line is read. A strayed lane is wrapped by whole line lengths, then the frame's indices and
 * fraction are rebuilt.
 */
#include "ChorusVoicePair.h"

namespace
{
float foldIntoLine(float position, double lineLength)
{
    position = static_cast<float>(position - lineLength * std::floor(position / lineLength));
    // Rounding to float can reach the length itself: -1e-9 in a line of 100 becomes 100. NaN also
    // fails this test.
    if (!(position >= 0.0f && position < lineLength))
        position = 0.0f;
    return position;
}
} // namespace

void VoicePair::foldOutside(VoicePairAccess* accesses, int frames, StereoSample lineLength, StereoIndex highestIndex)
{
    const double length[2] = {lineLength.left(), lineLength.right()};
    for (int j = 0; j < frames; ++j)
    {
        double lanes[2] = {accesses[j].position.left(), accesses[j].position.right()};
        bool folded = false;
        for (int k = 0; k < 2; ++k)
        {
            const float position = static_cast<float>(lanes[k]);
            if (!(position >= 0.0f && position < length[k]))
            {
                lanes[k] = foldIntoLine(position, length[k]);
                folded = true;
            }
        }
        if (folded)
            accessAt(StereoSample(lanes[0], lanes[1]), highestIndex, accesses[j]);
    }
}
