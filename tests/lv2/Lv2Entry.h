// An LV2 DSP library's entry, as a host that loads the library without lilv calls it.
#pragma once

#include "Host.h"

#include <lv2/core/lv2.h>

#include <cstdint>

namespace lv2_testing
{
// The library's plug-in (each has one), or null when the library has no entry.
inline const LV2_Descriptor* descriptorIn(const host::PluginLibrary& library)
{
    using Entry = const LV2_Descriptor* (*)(std::uint32_t);
    const auto entry = reinterpret_cast<Entry>(library.symbol("lv2_descriptor"));
    return entry ? entry(0) : nullptr;
}
} // namespace lv2_testing
