// An effect's state as the formats that save one keep it (VST 3, CLAP, the standalone program):
// every parameter value and the current program with its name, in a small versioned format of
// our own. All numbers little-endian:
//
//   bytes  what
//   4      "KVst"
//   4      format version, 1
//   4      the effect's unique ID (the VST 2 one)
//   4      parameter count n
//   4n     the values, IEEE single precision
//   4      the current program, 0..9
//   24     its name, zero-terminated and zero-padded
//
// A state is read whole or not at all: wrong size, signature, version, effect or count, a value
// that is no finite number, a program outside the bank or a name without its zero are refused.
#pragma once

#include "AudioEffect.h"
#include "EffectDescription.h"

#include <cstddef>
#include <cstdint>

namespace hosting
{
struct EffectState
{
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::size_t kHeaderSize = 16;
    static constexpr std::size_t kLargestSize = kHeaderSize + 4 * kMaxParameters + 4 + kProgramNameSize;

    float values[kMaxParameters] = {};
    int program = 0;
    char programName[kProgramNameSize] = {};

    // The size of a state of this effect.
    static std::size_t sizeFor(const EffectDescription& description);
    // Into bytes, which hold sizeFor(description); returns that size.
    std::size_t write(const EffectDescription& description, std::uint8_t* bytes) const;
    // False, leaving state as it was, when bytes are not a whole state of this effect.
    static bool read(const EffectDescription& description, const std::uint8_t* bytes, std::size_t size,
                     EffectState& state);
    // Into effect as a VST 2 host restores a session: the program, its name, then every value.
    void applyTo(AudioEffect& effect, const EffectDescription& description) const;
};
} // namespace hosting
