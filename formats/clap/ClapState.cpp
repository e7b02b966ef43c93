/*
 * Moves a state between a stack buffer and a host stream in as many calls as the stream needs,
 * leaving the byte format and its checks to EffectState.
 */
#include "ClapState.h"

#include <cstdint>

namespace clap_edition
{
bool writeState(const hosting::EffectState& state, const EffectDescription& description,
                const clap::OutputStream* stream)
{
    if (!stream || !stream->write)
        return false;
    std::uint8_t bytes[hosting::EffectState::kLargestSize];
    const std::size_t size = state.write(description, bytes);
    for (std::size_t written = 0; written < size;)
    {
        const std::int64_t taken = stream->write(stream, bytes + written, size - written);
        // Zero bytes taken counts as failure, since retrying could loop forever; a count above
        // what was offered would push written past size.
        if (taken <= 0 || static_cast<std::uint64_t>(taken) > size - written)
            return false;
        written += static_cast<std::size_t>(taken);
    }
    return true;
}

bool readState(const EffectDescription& description, const clap::InputStream* stream, hosting::EffectState& state)
{
    if (!stream || !stream->read)
        return false;
    // One byte more than a state holds, so that a longer stream is seen to be one.
    std::uint8_t bytes[hosting::EffectState::kLargestSize + 1];
    std::size_t size = 0;
    while (size < sizeof bytes)
    {
        const std::int64_t got = stream->read(stream, bytes + size, sizeof bytes - size);
        // A count above the room left is refused before it is added, so size never passes the
        // buffer's end.
        if (got < 0 || static_cast<std::uint64_t>(got) > sizeof bytes - size)
            return false;
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    // The exact size check there refuses both a short stream and the extra byte.
    return hosting::EffectState::read(description, bytes, size, state);
}
} // namespace clap_edition
