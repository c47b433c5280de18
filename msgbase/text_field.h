#pragma once
// The board's text fields: a slot of fixed size whose value ends at its first NUL, or fills the
// slot when it holds none. A carriage return, or any other byte, is part of the value.
#include <string_view>

// The bytes of `field` before its first NUL, or all of them when it holds none.
inline std::string_view fieldValue(std::string_view field) {
    return field.substr(0, field.find('\0'));
}
