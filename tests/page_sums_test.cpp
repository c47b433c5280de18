// What names the drawing a record of pages was made by: the build ID that the linker wrote into
// the program, read from the notes loaded with it, as binutils reads it from the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "export/page_sums.h"

namespace {

namespace fs = std::filesystem;

// What `readelf -n` says the build ID of `program` is; empty when it cannot say.
std::string readelfBuildId(const fs::path& program) {
    std::string command = "readelf -n '" + program.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string output;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, got);
    ::pclose(pipe);
    const std::string label = "Build ID: ";
    std::size_t at = output.find(label);
    if (at == std::string::npos) return {};
    at += label.size();
    return output.substr(at, output.find('\n', at) - at);
}

TEST(PageSums, TheRevisionIsTheBuildIdTheProgramWasLinkedWith) {
    std::string expected = readelfBuildId(fs::read_symlink("/proc/self/exe"));
    if (expected.empty()) GTEST_SKIP() << "readelf names no build ID of this program";
    EXPECT_EQ(ownBuildId(), expected);
    EXPECT_EQ(pageSumsRevision(), "veyomr-export pages 1 build " + expected);
}

} // namespace
