// Value types and constants of the editor kit. Plain data, no platform headers.
#pragma once

#include "PanelScale.h"

#include <cmath>
#include <cstdint>

struct CPoint
{
    int x = 0;
    int y = 0;

    constexpr CPoint() = default;
    constexpr CPoint(int x, int y) : x(x), y(y) {}
    constexpr bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
};

struct CRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int left, int top, int right, int bottom) : left(left), top(top), right(right), bottom(bottom) {}

    constexpr int getWidth() const { return right - left; }
    constexpr int getHeight() const { return bottom - top; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr bool pointInside(const CPoint& p) const
    {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr CPoint getTopLeft() const { return {left, top}; }
    constexpr bool operator==(const CRect& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
};

// Panels are laid out in panel pixels; a panel shown at a scale has every edge of them at the
// nearest edge of its device pixels (PanelScale.h). These map between the two.
inline CRect toDevice(const CRect& r, double scale)
{
    return {scaledLength(r.left, scale), scaledLength(r.top, scale), scaledLength(r.right, scale),
            scaledLength(r.bottom, scale)};
}
// The panel pixel under a device pixel's middle (also left of or above the panel): a pointer put
// on the device pixel where a panel pixel starts reads that panel pixel at every scale.
inline int toPanel(int device, double scale) { return static_cast<int>(std::floor((device + 0.5) / scale)); }
inline CPoint toPanel(const CPoint& device, double scale)
{
    return {toPanel(device.x, scale), toPanel(device.y, scale)};
}

// The alpha byte is carried as given; the kit draws every colour opaque.
struct CColor
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    constexpr bool operator==(const CColor& other) const
    {
        return red == other.red && green == other.green && blue == other.blue && alpha == other.alpha;
    }
    constexpr bool operator!=(const CColor& other) const { return !(*this == other); }
};

// Mouse buttons and modifier keys of a pointer event, combined as bits.
enum CButtonState : long
{
    kLButton = 1,
    kMButton = 2,
    kRButton = 4,
    kShift = 8,
    kControl = 16,
    kAlt = 32,
};

// The kit's standard fonts: Arial on Windows, the metric-compatible Liberation Sans elsewhere.
enum CFont
{
    kSystemFont = 0,
    kNormalFontVeryBig,
    kNormalFontBig,
    kNormalFont,
    kNormalFontSmall,
    kNormalFontSmaller,
    kNormalFontVerySmall,
    kSymbolFont,
    kNumStandardFonts
};

enum CHoriTxtAlign
{
    kLeftText = 0,
    kCenterText,
    kRightText
};

// COptionMenu style bit: the open list marks the current entry with a check mark.
constexpr long kCheckStyle = 1024;

// The keys the kit reacts to, numbered as a VST 2 host numbers them, so that an editor hands a
// host's key on as it came.
enum CVirtualKey : unsigned char
{
    kVirtualKeyNone = 0, // a key the kit names no virtual key for: see the character
    kVirtualKeyReturn = 4,
    kVirtualKeyEscape = 6,
    kVirtualKeyUp = 12,
    kVirtualKeyDown = 14,
    kVirtualKeyEnter = 19,
};

// A key pressed while the panel has the keyboard.
struct CKeyCode
{
    long character = 0; // what the key types, for keys without a virtual key
    CVirtualKey virt = kVirtualKeyNone;
};

// How a knob follows a drag: the angle the pointer sweeps around it, or its movement right and up.
enum class CKnobMode
{
    circular,
    linear
};
