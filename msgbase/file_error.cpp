/*
 * Turns failed file operations into FileError exceptions and words them as one printable line. In
 * the text of that line, bytes that are not part of well-formed, printable UTF-8 are written as
 * \xNN, so a newline or an escape character in a file name can neither break the line nor act on
 * the terminal.
 */
#include "msgbase/file_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

void appendEscaped(std::string& out, std::string_view bytes) {
    for (unsigned char byte : bytes) {
        // Room for four characters and the closing 0: byte 0x1b becomes \x1b.
        char code[5];
        std::snprintf(code, sizeof code, "\\x%02x", byte);
        out += code;
    }
}

// The length of the UTF-8 sequence at the start of `text` when it is well formed and encodes a
// printable character (not C1), otherwise 0.
std::size_t printableSequenceLength(std::string_view text) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Read without a length check, so `text` must not be empty; errorLine's loop condition sees to
    // that.
    unsigned char lead = byte(0);
    if (lead >= 0x20 && lead < 0x7f) return 1;
    std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                         : lead >= 0xe0 && lead <= 0xef ? 3
                         : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                        : 0;
    if (length == 0 || text.size() < length) return 0;
    // Keeps the lead byte's payload bits. For 0xc3 0xa9 the mask is 0x7f >> 2 = 0x1f, leaving 3;
    // the next byte adds 0x29, giving 0xe9.
    char32_t codePoint = lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3f);
    }
    // Indexed by sequence length: 0xe0 0x80 0x80 decodes to 0, below 0x800, and is refused.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10ffff) return 0; // overlong or too large
    if (codePoint >= 0xd800 && codePoint <= 0xdfff) return 0;           // a surrogate
    if (codePoint < 0xa0) return 0;                                     // C1 controls
    return length;
}

} // namespace

void throwFileError(const std::string& path, int errorNumber) {
    throw FileError{path, std::strerror(errorNumber)};
}

void throwOpenError(const std::string& path, int errorNumber) {
    struct stat status;
    if (errorNumber != ENOENT && ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
        !S_ISDIR(status.st_mode))
        throw FileError{path, notARegularFile};
    throwFileError(path, errorNumber);
}

std::string errorLine(std::string_view text, std::string_view program) {
    std::string line = std::string(program) + ": ";
    while (!text.empty()) {
        std::size_t length = printableSequenceLength(text);
        if (length == 0) {
            // Just one byte is escaped before the scan resumes, so a bad lead byte does not
            // swallow the valid text after it.
            appendEscaped(line, text.substr(0, 1));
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
