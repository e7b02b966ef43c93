// The interface's texts are 16-bit; ours are ASCII. Both copies stop at the buffer's end and
// always leave a terminating zero.
#pragma once

#include "Vst3Interface.h"

#include <cstddef>

namespace vst3
{
inline void copyText(const char* text, char16* into, std::size_t size)
{
    std::size_t i = 0;
    for (; text && text[i] && i + 1 < size; ++i)
        into[i] = static_cast<char16>(static_cast<unsigned char>(text[i]));
    into[i] = 0;
}

// Characters beyond ASCII become '?', which no name or number holds.
inline void copyText(const char16* text, char* into, std::size_t size)
{
    std::size_t i = 0;
    for (; text && text[i] && i + 1 < size; ++i)
        into[i] = text[i] < 128 ? static_cast<char>(text[i]) : '?';
    into[i] = 0;
}

template <std::size_t size> void copyText(const char* text, char (&into)[size])
{
    std::size_t i = 0;
    for (; text && text[i] && i + 1 < size; ++i)
        into[i] = text[i];
    into[i] = 0;
}
} // namespace vst3
