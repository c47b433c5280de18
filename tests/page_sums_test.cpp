// What names the drawing a record of pages was made by: the build ID that the linker wrote into
// the program, read from the notes loaded with it, as binutils reads it from the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "export/page_sums.h"
#include "export/program_build_id.h"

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

namespace {

// The digest of pieces, small ones gathered before they are hashed, is the digest of the bytes
// they make one after another, wherever the pieces begin and end.
TEST(PageSums, ADigestOfPiecesIsTheDigestOfTheirBytes) {
    std::string bytes(3000, '\0');
    for (std::size_t at = 0; at < bytes.size(); ++at)
        bytes[at] = static_cast<char>(at * 131 + at / 7);
    const std::vector<std::vector<std::size_t>> cuts = {
        {},
        {1, 2, 3, 4, 5},
        {8, 16, 24, 511, 512, 513},
        {500, 1100, 1101, 2999},
        {0, 0, 7, 7, 1000},
    };
    for (const std::vector<std::size_t>& cut : cuts) {
        SCOPED_TRACE(::testing::PrintToString(cut));
        for (std::size_t length :
             {std::size_t{0}, std::size_t{9}, std::size_t{512}, bytes.size()}) {
            SCOPED_TRACE(length);
            std::string_view whole = std::string_view(bytes).substr(0, length);
            PageHasher hasher;
            startPageDigest(hasher);
            std::size_t from = 0;
            for (std::size_t to : cut) {
                if (to > length || to < from) continue;
                addToPageDigest(hasher, whole.substr(from, to - from));
                from = to;
            }
            addToPageDigest(hasher, whole.substr(from));
            XXH128_hash_t expected = XXH3_128bits(whole.data(), whole.size());
            PageDigest digest = pageDigestOf(hasher);
            EXPECT_EQ(digest.high, expected.high64);
            EXPECT_EQ(digest.low, expected.low64);
        }
    }
    PageHasher counted;
    startPageDigest(counted);
    addCountToPageDigest(counted, 0x0102030405060708u);
    std::uint64_t count = 0x0102030405060708u;
    XXH128_hash_t expected = XXH3_128bits(&count, sizeof count);
    EXPECT_EQ(pageDigestOf(counted).low, expected.low64);
}

} // namespace
