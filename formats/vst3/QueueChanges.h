// The changes of one process call as the effect host reads them: the host's per-parameter queues
// merged by sample offset, the earliest point first (at one offset, in the host's queue order).
// Queues of unknown IDs are passed over; the program change becomes a program selection (one
// outside the bank is passed over too). Audio
// thread; nothing is allocated or copied.
#pragma once

#include "EffectHost.h"
#include "Vst3Edition.h"

namespace vst3
{
class QueueChanges : public hosting::ParameterChanges
{
public:
    // changes may be null (no changes).
    QueueChanges(IParameterChanges* changes, const ParameterIds& ids);
    bool next(hosting::ParameterChange& change) override;
    // Whether a program change was read, which brings new values for every parameter.
    bool readProgramChange() const { return programChangeRead; }

private:
    // More queues than any host sends for our parameters; queues past these are left unread.
    static constexpr int kMaxQueues = 4 * kMaxParameters;

    struct Queue
    {
        IParamValueQueue* queue;
        int index; // the parameter index, or hosting::kProgramChange
        int32 points;
        int32 read;
        int32 offset; // of the point to read next
        ParamValue value;
    };

    // Loads the queue's next point, if it has one.
    static bool load(Queue& queue);

    Queue queues[kMaxQueues];
    int count = 0;
    bool programChangeRead = false;
};
} // namespace vst3
