/*
 * Carries a state between the host's stream and a stack buffer sized by kLargestSize, leaving the
 * byte layout and its checks to EffectState.
 */
#include "StateStream.h"

#include <cstdint>

namespace vst3
{
bool readState(IBStream* stream, const EffectDescription& description, hosting::EffectState& state)
{
    if (!stream)
        return false;
    // One byte more than any state, so that a longer stream shows itself.
    std::uint8_t bytes[hosting::EffectState::kLargestSize + 1];
    std::size_t size = 0;
    // A stream may deliver its bytes in pieces. A failed read ends the gathering just as the
    // stream's end does, and EffectState::read then judges what has arrived.
    while (size < sizeof bytes)
    {
        int32 read = 0;
        const tresult result = stream->read(bytes + size, static_cast<int32>(sizeof bytes - size), &read);
        // A count above the room offered would carry size past the buffer.
        if (result != kResultOk || read <= 0 || static_cast<std::size_t>(read) > sizeof bytes - size)
            break;
        size += static_cast<std::size_t>(read);
    }
    return hosting::EffectState::read(description, bytes, size, state);
}

bool writeState(IBStream* stream, const EffectDescription& description, const hosting::EffectState& state)
{
    if (!stream)
        return false;
    std::uint8_t bytes[hosting::EffectState::kLargestSize];
    const auto size = static_cast<int32>(state.write(description, bytes));
    int32 written = 0;
    return stream->write(bytes, size, &written) == kResultOk && written == size;
}
} // namespace vst3
