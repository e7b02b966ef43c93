/*
 * Merges the queues without sorting or copying them. The constructor keeps one pending point for
 * each usable queue; next hands out the pending point with the smallest offset and has load fetch
 * that queue's following one. A queue is finished once read reaches points, and the merged order
 * relies on each queue's own points coming in ascending offset.
 */
#include "QueueChanges.h"

namespace vst3
{

QueueChanges::QueueChanges(IParameterChanges* changes, const ParameterIds& ids)
{
    const int32 hosted = changes ? changes->getParameterCount() : 0;
    for (int32 i = 0; i < hosted && count < kMaxQueues; ++i)
    {
        IParamValueQueue* queue = changes->getParameterData(i);
        if (!queue)
            continue;
        const ParamID id = queue->getParameterId();
        int index;
        if (ids.isParameter(id))
            index = static_cast<int>(id);
        else if (id == ParameterIds::kProgram)
            index = hosting::kProgramChange;
        else
            continue;
        Queue& entry = queues[count];
        entry = {queue, index, queue->getPointCount(), 0, 0, 0.0};
        // An entry without a usable point is not counted, so the next queue overwrites its slot.
        if (load(entry))
            ++count;
    }
}

// A program number outside the bank is no change at all, as a VST 2 host sends none for it.
bool QueueChanges::load(Queue& queue)
{
    for (; queue.read < queue.points; ++queue.read)
        if (queue.queue->getPoint(queue.read, queue.offset, queue.value) == kResultOk &&
            (queue.index != hosting::kProgramChange || programOf(queue.value) >= 0))
            return true;
    return false;
}

bool QueueChanges::next(hosting::ParameterChange& change)
{
    int earliest = -1;
    // The strict comparison keeps the first of equals: pending offsets 12, 4, 4 pick slot 1.
    for (int i = 0; i < count; ++i)
        if (queues[i].read < queues[i].points && (earliest < 0 || queues[i].offset < queues[earliest].offset))
            earliest = i;
    if (earliest < 0)
        return false;
    Queue& queue = queues[earliest];
    change.frame = queue.offset > 0 ? static_cast<std::uint32_t>(queue.offset) : 0;
    change.index = queue.index;
    change.value = queue.index == hosting::kProgramChange ? static_cast<float>(programOf(queue.value))
                                                          : parameterValue(queue.value);
    programChangeRead = programChangeRead || queue.index == hosting::kProgramChange;
    // Step past the point just handed out first, as load starts at read and would deliver it
    // again.
    ++queue.read;
    load(queue);
    return true;
}
} // namespace vst3
