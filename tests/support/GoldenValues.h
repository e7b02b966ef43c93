// What the tests hold both plug-ins to beyond their descriptions: figures of the processing and
// of the editors that no table of the plug-ins states.
#pragma once

#include <cstdint>

namespace testing_support
{
// Host calls are cut into blocks of at most this many frames.
constexpr int kBlockFrames = 64;
// The offset every block adds against denormals, as a float; its sign flips after each block
// and starts positive.
constexpr float kDenormalOffset = 1e-10f;

// The editor rectangle is the panel with this margin.
constexpr int kEditorMarginRight = 6;
constexpr int kEditorMarginBelow = 3;

// The open preset list's colours, 0xRRGGBB.
constexpr std::uint32_t kListBackground = 0xf3f4f8;
constexpr std::uint32_t kListHover = 0xc8c8cd;
} // namespace testing_support
