/*
 * Turns a failure into one line fit for the terminal. describeCurrentException sorts the exception
 * in flight by type, and its branches end in errorLine, directly or through describeFileError.
 * There the text is walked character by character, and whatever printableLength rejects is written
 * as hex.
 */
#include "board/fatal_error.h"

#include <cstdio>
#include <exception>
#include <new>

#include "console/utf8.h"

namespace {

void appendEscaped(std::string& out, unsigned char byte) {
    char code[5];
    std::snprintf(code, sizeof code, "\\x%02x", byte);
    out += code;
}

// The length of the UTF-8 character at the start of `text` when it is well formed and
// printable (no C0 or C1 control, no DEL), otherwise 0.
std::size_t printableLength(std::string_view text) {
    Utf8Char character = readUtf8(text);
    if (character.read != Utf8Read::character) return 0;
    char32_t c = character.codePoint;
    bool control = c < 0x20 || (c >= 0x7f && c < 0xa0);
    return control ? 0 : character.length;
}

} // namespace

std::string errorLine(std::string_view text, std::string_view program) {
    std::string line = std::string(program) + ": ";
    while (!text.empty()) {
        std::size_t length = printableLength(text);
        if (length == 0) {
            // Just one byte is consumed here, so reading resumes at the next one: U+0085, the
            // bytes C2 85, comes out as \xc2\x85.
            appendEscaped(line, static_cast<unsigned char>(text[0]));
            length = 1;
        } else {
            line.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return line;
}

std::string describeFileError(const FileError& error, std::string_view program) {
    return errorLine(error.path + ": " + error.reason, program);
}

std::string describeCurrentException(std::string_view program) {
    try {
        // Rethrows the exception being handled so that its type can be matched; with none active
        // this would call std::terminate.
        throw;
    } catch (const FileError& error) {
        return describeFileError(error, program);
    } catch (const std::bad_alloc&) {
        return errorLine("out of memory", program);
    } catch (const std::exception& error) {
        return errorLine(error.what(), program);
    } catch (...) {
        return errorLine("unexpected failure", program);
    }
}
