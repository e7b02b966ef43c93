/*
 * Converts a state to and from its byte layout and puts it into an effect. A cursor passed by
 * reference walks the bytes, so the order of the putWord and takeWord calls is the layout, and
 * write and read must change together. read fills a local state and hands it over only after the
 * last check.
 */
#include "EffectState.h"

#include <cmath>
#include <cstring>

namespace hosting
{
namespace
{
constexpr std::uint8_t kSignature[4] = {'K', 'V', 's', 't'};

void putWord(std::uint8_t*& at, std::uint32_t word)
{
    // Shifting makes the order independent of the machine: 258 is stored as 2, 1, 0, 0.
    for (int shift = 0; shift < 32; shift += 8)
        *at++ = static_cast<std::uint8_t>(word >> shift);
}

std::uint32_t takeWord(const std::uint8_t*& at)
{
    std::uint32_t word = 0;
    for (int shift = 0; shift < 32; shift += 8)
        word |= static_cast<std::uint32_t>(*at++) << shift;
    return word;
}

std::uint32_t bitsOf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float floatOf(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
} // namespace

std::size_t EffectState::sizeFor(const EffectDescription& description)
{
    // With 10 parameters this is 16 + 40 + 4 + 24 = 84 bytes.
    return kHeaderSize + 4 * static_cast<std::size_t>(description.numParams) + 4 + kProgramNameSize;
}

std::size_t EffectState::write(const EffectDescription& description, std::uint8_t* bytes) const
{
    std::uint8_t* at = bytes;
    std::memcpy(at, kSignature, sizeof kSignature);
    at += sizeof kSignature;
    putWord(at, kVersion);
    putWord(at, static_cast<std::uint32_t>(description.uniqueId));
    putWord(at, static_cast<std::uint32_t>(description.numParams));
    for (int i = 0; i < description.numParams; ++i)
        putWord(at, bitsOf(values[i]));
    putWord(at, static_cast<std::uint32_t>(program));
    std::memset(at, 0, kProgramNameSize);
    // At most 23 characters are copied over the zeros, so the terminator that read demands is
    // there.
    std::memcpy(at, programName, strnlen(programName, kProgramNameSize - 1));
    at += kProgramNameSize;
    return static_cast<std::size_t>(at - bytes);
}

bool EffectState::read(const EffectDescription& description, const std::uint8_t* bytes, std::size_t size,
                       EffectState& state)
{
    // The exact size is settled first, so no later read can run past the bytes.
    if (!bytes || size != sizeFor(description) || std::memcmp(bytes, kSignature, sizeof kSignature) != 0)
        return false;
    const std::uint8_t* at = bytes + sizeof kSignature;
    // Each takeWord moves the cursor, and || evaluates left to right, so these comparisons must
    // stay in stored order.
    if (takeWord(at) != kVersion || takeWord(at) != static_cast<std::uint32_t>(description.uniqueId) ||
        takeWord(at) != static_cast<std::uint32_t>(description.numParams))
        return false;
    EffectState read;
    for (int i = 0; i < description.numParams; ++i)
    {
        read.values[i] = floatOf(takeWord(at));
        if (!std::isfinite(read.values[i]))
            return false;
    }
    const std::uint32_t program = takeWord(at);
    // Compared unsigned, so a stored -1 is a huge number and is refused.
    if (program >= static_cast<std::uint32_t>(kNumPrograms) || !std::memchr(at, 0, kProgramNameSize))
        return false;
    read.program = static_cast<int>(program);
    std::memcpy(read.programName, at, kProgramNameSize);
    state = read;
    return true;
}

void EffectState::applyTo(AudioEffect& effect, const EffectDescription& description) const
{
    // The program comes first because choosing it brings its own values, which would overwrite
    // saved ones set earlier; the name then goes to the program just chosen.
    effect.setProgram(program);
    char name[kProgramNameSize];
    std::memcpy(name, programName, sizeof name);
    effect.setProgramName(name);
    for (int i = 0; i < description.numParams; ++i)
        effect.setParameter(i, values[i]);
}
} // namespace hosting
