// What the tests hold both editors to beyond their panels' descriptions: the editor rectangle's
// margin around the panel and the open preset list's colours (0xRRGGBB).
#pragma once

#include <cstdint>

namespace testing_support
{
constexpr int kEditorMarginRight = 6;
constexpr int kEditorMarginBelow = 3;

constexpr std::uint32_t kListBackground = 0xf3f4f8;
constexpr std::uint32_t kListHover = 0xc8c8cd;
} // namespace testing_support
