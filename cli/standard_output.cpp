#include "cli/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int printToStandardOutput(const char* program, std::string_view text) {
    errno = 0;
    bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    int error = errno;
    // The text usually sits in the buffer until here; the flush is where a write fails.
    if (std::fflush(stdout) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "%s: standard output: %s\n", program,
                 std::strerror(error != 0 ? error : EIO));
    return 1;
}
