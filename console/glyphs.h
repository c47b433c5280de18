#pragma once
// The code-page-437 characters the screens draw with, by what they are.
#include <cstdint>

namespace glyph {

// Single-line box drawing.
inline constexpr std::uint8_t horizontal = 196;
inline constexpr std::uint8_t vertical = 179;
inline constexpr std::uint8_t topLeft = 218;
inline constexpr std::uint8_t topRight = 191;
inline constexpr std::uint8_t bottomLeft = 192;
inline constexpr std::uint8_t bottomRight = 217;
inline constexpr std::uint8_t teeLeft = 180;  // a line ending in a vertical one on its left
inline constexpr std::uint8_t teeRight = 195; // a line ending in a vertical one on its right
inline constexpr std::uint8_t teeUp = 193;    // a vertical line standing on a horizontal one

inline constexpr std::uint8_t darkShade = 178;

} // namespace glyph
