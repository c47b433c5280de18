#include "formats/mail_header.h"

#include <cstdint>
#include <cstdio>

#include "formats/address_folding.h"
#include "formats/base64.h"
#include "formats/byte_map.h"

namespace {

constexpr std::size_t wordBytes = 42; // 56 characters of base64, a word of 68 with its frame
constexpr std::size_t localPartLimit = 64;
constexpr const char* addressDomain = "@ondrel.invalid";
constexpr std::size_t hashedTailSize = 9; // '-' and eight hexadecimal digits

// Eight hexadecimal digits of the 32-bit FNV-1a hash of `bytes`: the same on every run and every
// machine, so an address stays what it was. The folded names hold no '-', so an address with one
// is never another name's.
std::string hashText(std::string_view bytes) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char byte : bytes)
        hash = (hash ^ byte) * 16777619u;
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hash));
    return text;
}

bool isPrintableAscii(std::string_view bytes) {
    for (unsigned char byte : bytes)
        if (byte < 0x20 || byte > 0x7e) return false;
    return true;
}

bool startsUtf8Character(char byte) {
    return (static_cast<unsigned char>(byte) & 0xc0) != 0x80;
}

void appendQuoted(std::string& out, std::string_view bytes) {
    out += '"';
    for (char byte : bytes) {
        if (byte == '"' || byte == '\\') out += '\\';
        out += byte;
    }
    out += '"';
}

} // namespace

bool isPlainHeaderText(std::string_view bytes) {
    return isPrintableAscii(bytes) && bytes.find("=?") == std::string_view::npos &&
           (bytes.empty() || bytes.front() != ' ');
}

void appendEncodedWords(std::string& out, std::string_view bytes) {
    std::string utf8 = glyphText(bytes);
    std::string_view rest = utf8;
    bool first = true;
    while (!rest.empty()) {
        std::size_t take = std::min(rest.size(), wordBytes);
        while (take < rest.size() && !startsUtf8Character(rest[take]))
            --take;
        out += first ? "=?UTF-8?B?" : "\n =?UTF-8?B?";
        appendBase64(out, rest.substr(0, take));
        out += "?=";
        rest.remove_prefix(take);
        first = false;
    }
}

void appendTextField(std::string& out, std::string_view name, std::string_view bytes) {
    out.append(name);
    out += ": ";
    if (isPlainHeaderText(bytes))
        out.append(bytes);
    else
        appendEncodedWords(out, bytes);
    out += '\n';
}

void appendPersonField(std::string& out, std::string_view name, std::string_view bytes) {
    out.append(name);
    out += ": ";
    if (!bytes.empty()) {
        // A quoted string keeps a plain name's blanks and specials just as they are.
        if (isPrintableAscii(bytes) && bytes.find("=?") == std::string_view::npos)
            appendQuoted(out, bytes);
        else
            appendEncodedWords(out, bytes);
        out += ' ';
    }
    out += '<' + boardAddress(bytes) + ">\n";
}

std::string boardAddress(std::string_view bytes) {
    std::string local;
    bool gap = false;
    for (char byte : bytes) {
        std::string_view letters = foldedLetters(static_cast<unsigned char>(byte));
        if (letters.empty()) {
            gap = true;
            continue;
        }
        if (gap && !local.empty()) local += '.';
        gap = false;
        local += letters;
    }
    // A name of no letters is told apart from another by its bytes, and so is a long one that
    // would lose the letters past the cut.
    if (local.empty()) return "name-" + hashText(bytes) + addressDomain;
    if (local.size() > localPartLimit) {
        local.resize(localPartLimit - hashedTailSize);
        while (!local.empty() && local.back() == '.')
            local.pop_back();
        local += "-" + hashText(bytes);
    }
    return local + addressDomain;
}
