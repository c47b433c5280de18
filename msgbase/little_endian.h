#pragma once
// The board's numbers are little-endian whatever machine reads them, so they are put together
// byte by byte rather than copied over a host integer.
#include <cstddef>
#include <cstdint>
#include <string_view>

// The signed 32-bit number (a LONG) stored at `offset`; the caller makes sure 4 bytes are there.
inline std::int32_t decodeLong(std::string_view bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return static_cast<std::int32_t>(value);
}

inline void encodeLong(char* out, std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
}
