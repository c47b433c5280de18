#include "formats/mail_header.h"

#include "formats/base64.h"
#include "formats/byte_map.h"

namespace {

constexpr std::size_t wordBytes = 42; // 56 characters of base64, a word of 68 with its frame
constexpr std::size_t localPartLimit = 64;
constexpr const char* addressDomain = "@ondrel.invalid";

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
        bool letter = (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
        if (byte >= 'A' && byte <= 'Z') {
            byte = static_cast<char>(byte - 'A' + 'a');
            letter = true;
        }
        if (!letter) {
            gap = true;
            continue;
        }
        if (gap && !local.empty()) local += '.';
        gap = false;
        local += byte;
    }
    if (local.size() > localPartLimit) local.resize(localPartLimit);
    while (!local.empty() && local.back() == '.')
        local.pop_back();
    return (local.empty() ? "unknown" : local) + addressDomain;
}
