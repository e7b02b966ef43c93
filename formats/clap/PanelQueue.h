// What the panel did, on its way from the main thread to the thread that processes: a fixed
// ring of one writer (the panel) and one reader (process, or flush while not processing), with
// no lock and no allocation.
#pragma once

#include <atomic>
#include <cstddef>

namespace clap_edition
{
struct PanelEvent
{
    enum class Kind
    {
        beginEdit,
        value,
        endEdit,
        program
    };
    Kind kind;
    int index; // the parameter, or the program chosen
    float value;
};

class PanelQueue
{
public:
    // Writer: false when the ring is full (the event is dropped).
    bool push(const PanelEvent& event)
    {
        const std::size_t tail = written.load(std::memory_order_relaxed);
        if (tail - taken.load(std::memory_order_acquire) == kCapacity)
            return false;
        events[tail % kCapacity] = event;
        written.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Reader: the oldest event, which stays in the ring until done, so that the writer sees
    // the ring empty only once the reader has acted on everything.
    bool front(PanelEvent& event) const
    {
        const std::size_t head = taken.load(std::memory_order_relaxed);
        if (head == written.load(std::memory_order_acquire))
            return false;
        event = events[head % kCapacity];
        return true;
    }
    void done() { taken.store(taken.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

    // Any thread: the reader is done with every event pushed.
    bool isEmpty() const { return taken.load(std::memory_order_acquire) == written.load(std::memory_order_acquire); }

private:
    // A drag sends one event a pointer move; this holds several seconds of them.
    static constexpr std::size_t kCapacity = 1024;

    PanelEvent events[kCapacity] = {};
    std::atomic<std::size_t> written{0};
    std::atomic<std::size_t> taken{0};
};
} // namespace clap_edition
