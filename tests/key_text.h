#pragma once
// Keys and terminal input as tests write and compare them.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "console/key_decoder.h"

// Each key as its codes, so a failed comparison shows which bytes differ.
inline std::string keysText(const std::vector<Key>& keys) {
    std::string text;
    for (const Key& key : keys) {
        for (unsigned char c : key)
            text += std::to_string(c) + ",";
        text += " ";
    }
    return text;
}

inline std::vector<int> inputOf(const std::string& text) {
    std::vector<int> input;
    for (unsigned char c : text)
        input.push_back(c);
    return input;
}

// Decodes a whole burst of terminal input the way the backend does once the terminal has gone
// quiet: key after key until nothing is left.
inline std::vector<Key> decodeAll(std::vector<int> input) {
    std::vector<Key> keys;
    std::span<const int> rest(input);
    while (!rest.empty()) {
        DecodedInput decoded = decodeKey(rest, false);
        EXPECT_NE(decoded.status, DecodeStatus::needMore);
        EXPECT_GT(decoded.consumed, 0u);
        if (decoded.consumed == 0) break;
        if (decoded.status == DecodeStatus::key) keys.push_back(decoded.key);
        rest = rest.subspan(std::min(decoded.consumed, rest.size()));
    }
    return keys;
}
