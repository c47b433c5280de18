// veyomr-mkbase DESCRIPTION OUTDIR: writes the message base a description file describes.
#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "cli/standard_output.h"
#include "tools/base_builder.h"
#include "tools/base_description.h"

namespace {

// Goes to standard output when help is asked for and to standard error when the argument count is
// wrong.
constexpr const char* usage =
    "usage: veyomr-mkbase DESCRIPTION OUTDIR\n"
    "Writes MCONF.DAT, USERS.SPM, each conference's M####.HDR and M####.TXT and a VEYOMR.CFG\n"
    "into OUTDIR (created if needed) from the plain-text DESCRIPTION. man veyomr-mkbase\n"
    "describes its format.\n";

// Binary mode hands the parser the bytes as they are; it strips a CR before the newline itself. An
// empty file succeeds with empty contents.
bool readWholeFile(const char* path, std::string& contents) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    contents.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

} // namespace

int main(int argc, char** argv) {
    // The result of printing the help becomes the exit status.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return printToStandardOutput("veyomr-mkbase", usage);
    if (argc != 3) {
        std::cerr << usage;
        return 1;
    }
    const char* descriptionPath = argv[1];
    std::string description;
    if (!readWholeFile(descriptionPath, description)) {
        std::cerr << "veyomr-mkbase: " << descriptionPath << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    ParsedDescription parsed = parseBaseDescription(description);
    // Stops before writeBase, so a description with a mistake leaves OUTDIR untouched. The message
    // has the form path:line: reason.
    if (parsed.error) {
        std::cerr << descriptionPath << ":" << parsed.error->line << ": " << parsed.error->reason
                  << "\n";
        return 1;
    }
    // Failures that writeBase throws as standard exceptions end as one message and exit status 1.
    try {
        writeBase(parsed.base, argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "veyomr-mkbase: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
