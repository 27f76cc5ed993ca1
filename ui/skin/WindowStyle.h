#pragma once

#include <QtGlobal>

// The style bits and backing kinds a skinned window is created with; the numbers are fixed.
namespace WindowStyle {
constexpr quint32 Borderless = 0;
constexpr quint32 Titled = 1 << 0;
constexpr quint32 Closable = 1 << 1;
constexpr quint32 Miniaturizable = 1 << 2;
constexpr quint32 Resizable = 1 << 3;
constexpr quint32 TexturedBackground = 1 << 8;
constexpr int BackingBuffered = 2;
} // namespace WindowStyle
