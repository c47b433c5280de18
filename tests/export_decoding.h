#pragma once
// Reading the export's formats back the plain way, for tests: base64, a mail header's encoded
// words, the mboxrd quoting, HTML's entities and tags. Each is written from the standards, apart
// from the code under test.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/utf8.h"

namespace decoding {

inline std::optional<std::string> base64(std::string_view text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    if (text.size() % 4 != 0) return std::nullopt;
    std::string bytes;
    for (std::size_t at = 0; at < text.size(); at += 4) {
        std::uint32_t bits = 0;
        int padding = 0;
        for (int i = 0; i < 4; ++i) {
            char c = text[at + i];
            if (c == '=' && at + 4 == text.size() && i >= 2) {
                ++padding;
                bits <<= 6;
                continue;
            }
            if (value(c) < 0 || padding > 0) return std::nullopt;
            bits = (bits << 6) | static_cast<std::uint32_t>(value(c));
        }
        bytes += static_cast<char>(bits >> 16);
        if (padding < 2) bytes += static_cast<char>((bits >> 8) & 0xff);
        if (padding < 1) bytes += static_cast<char>(bits & 0xff);
    }
    return bytes;
}

// A header field's value from "Name: value\n" with folds: plain text as it is, or a run of
// "=?UTF-8?B?...?=" words (the blanks between them dropped), decoded.
inline std::optional<std::string> headerValue(std::string_view field) {
    std::size_t colon = field.find(": ");
    if (colon == std::string_view::npos || field.empty() || field.back() != '\n')
        return std::nullopt;
    std::string_view value = field.substr(colon + 2, field.size() - colon - 3);
    if (value.substr(0, 2) != "=?") return std::string(value);
    std::string decoded;
    while (!value.empty()) {
        if (value.substr(0, 10) != "=?UTF-8?B?") return std::nullopt;
        std::size_t end = value.find("?=", 10);
        if (end == std::string_view::npos) return std::nullopt;
        std::optional<std::string> word = base64(value.substr(10, end - 10));
        if (!word) return std::nullopt;
        decoded += *word;
        value.remove_prefix(end + 2);
        if (value.substr(0, 2) == "\n ")
            value.remove_prefix(2);
        else if (!value.empty())
            return std::nullopt;
    }
    return decoded;
}

// The lines of a header block, each with its folded continuations.
inline std::vector<std::string> headerFields(std::string_view header) {
    std::vector<std::string> fields;
    while (!header.empty()) {
        std::size_t end = header.find('\n');
        while (end != std::string_view::npos && end + 1 < header.size() && header[end + 1] == ' ')
            end = header.find('\n', end + 1);
        std::size_t length = end == std::string_view::npos ? header.size() : end + 1;
        fields.emplace_back(header.substr(0, length));
        header.remove_prefix(length);
    }
    return fields;
}

// The field of that name, or nothing.
inline std::optional<std::string> field(std::string_view header, std::string_view name) {
    for (const std::string& line : headerFields(header))
        if (line.substr(0, name.size() + 2) == std::string(name) + ": ") return line;
    return std::nullopt;
}

// An mboxrd body with one '>' taken from each line that is ">...>From ".
inline std::string unquoteMboxrd(std::string_view body) {
    std::string text;
    while (!body.empty()) {
        std::size_t end = body.find('\n');
        std::size_t length = end == std::string_view::npos ? body.size() : end + 1;
        std::string_view line = body.substr(0, length);
        std::size_t quotes = line.find_first_not_of('>');
        if (quotes != std::string_view::npos && quotes > 0 && line.substr(quotes, 5) == "From ")
            line.remove_prefix(1);
        text += line;
        body.remove_prefix(length);
    }
    return text;
}

// HTML text with its tags taken out and the entities the export uses put back; nothing when
// the text holds anything else that would be markup: a '<' that starts a tag of another kind
// than the pages' own, or an '&' that starts another entity.
inline std::optional<std::string> htmlText(std::string_view html) {
    static const char* const tags[] = {"span", "a",  "nav", "pre",  "table", "thead", "tbody",
                                       "tr",   "td", "th",  "main", "h1",    "div"};
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    std::string text;
    while (!html.empty()) {
        if (html.front() == '<') {
            std::size_t end = html.find('>');
            if (end == std::string_view::npos) return std::nullopt;
            std::string_view tag = html.substr(1, end - 1);
            if (!tag.empty() && tag.front() == '/') tag.remove_prefix(1);
            tag = tag.substr(0, tag.find(' '));
            bool known = false;
            for (const char* name : tags)
                known = known || tag == name;
            if (!known) return std::nullopt;
            html.remove_prefix(end + 1);
            continue;
        }
        if (html.front() == '&') {
            bool known = false;
            for (auto [entity, character] : entities) {
                if (html.substr(0, std::string_view(entity).size()) != entity) continue;
                text += character;
                html.remove_prefix(std::string_view(entity).size());
                known = true;
                break;
            }
            if (!known) return std::nullopt;
            continue;
        }
        if (html.front() == '>' || html.front() == '"' || html.front() == '\'') return std::nullopt;
        text += html.front();
        html.remove_prefix(1);
    }
    return text;
}

// The glyphs of the bytes in UTF-8, written out here apart from the export's own tables.
inline std::string glyphs(std::string_view bytes) {
    std::string text;
    for (unsigned char byte : bytes)
        appendUtf8(text, cp437ToUnicode(byte));
    return text;
}

// A text as an mbox body or a page shows it: CR ends a line, an LF right after it goes with it.
inline std::string textLines(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            text += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            appendUtf8(text, cp437ToUnicode(static_cast<unsigned char>(bytes[i])));
        }
    }
    if (!bytes.empty() && bytes.back() != '\r' &&
        !(bytes.size() > 1 && bytes.substr(bytes.size() - 2) == "\r\n"))
        text += '\n';
    return text;
}

// A text as a page shows it, as the reader does: CR ends a line, an LF is its glyph.
inline std::string pageLines(std::string_view bytes) {
    std::string text;
    for (unsigned char byte : bytes)
        text += byte == '\r' ? std::string("\n") : glyphs(std::string(1, static_cast<char>(byte)));
    if (!bytes.empty() && bytes.back() != '\r') text += '\n';
    return text;
}

} // namespace decoding
