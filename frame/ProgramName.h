// A program's name, at most 23 characters and the terminating zero.
//
// Threads: the host renames programs on its interface thread while the editor may be copying the
// names on the host's X thread to fill its preset list. The characters are atomics, and a reader
// copies again when a rename ran meanwhile: the writer keeps the count of renames odd while it
// writes, so a copy taken at an even count that has not changed since is whole. One thread
// renames at a time: the host's dispatcher calls, construction, or, in the other formats, the
// audio thread taking a state the host restored while it runs. A writer never waits on a reader.
#pragma once

#include "EffectDescription.h"

#include <atomic>
#include <cstddef>

class ProgramName
{
public:
    // Takes the first 23 characters of text.
    void assign(const char* text)
    {
        // Each character is released after the odd count, and the even count after them all.
        const unsigned count = renames.load(std::memory_order_relaxed);
        renames.store(count + 1, std::memory_order_relaxed);
        std::size_t length = 0;
        for (; length < kProgramNameSize - 1 && text[length]; ++length)
            characters[length].store(text[length], std::memory_order_release);
        characters[length].store(0, std::memory_order_release);
        renames.store(count + 2, std::memory_order_release);
    }

    // A whole name into text, which holds kProgramNameSize characters.
    void copyTo(char* text) const
    {
        for (;;)
        {
            // A character of a later rename, acquired, makes the count read after it differ.
            const unsigned before = renames.load(std::memory_order_acquire);
            for (std::size_t i = 0; i < kProgramNameSize; ++i)
                text[i] = characters[i].load(std::memory_order_acquire);
            if (before % 2 == 0 && renames.load(std::memory_order_relaxed) == before)
                return;
        }
    }

private:
    std::atomic<unsigned> renames{0};
    std::atomic<char> characters[kProgramNameSize] = {};
};
