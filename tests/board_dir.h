#pragma once
// A board directory of its own per test, gone afterwards, so parallel test processes never meet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>

#include "msgbase/board_directory.h"
#include "tools/base_builder.h"

// In one read of the file's size: the soak compares header files of tens of megabytes.
inline std::string readFileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return {};
    std::string bytes(static_cast<std::size_t>(file.tellg()), '\0');
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

struct BoardDir {
    std::filesystem::path path;

    // `fixture` names what the base shows; the running test's name keeps it unique.
    explicit BoardDir(const std::string& fixture)
        : path(std::filesystem::path(testing::TempDir()) /
               ("board-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + fixture)) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~BoardDir() { std::filesystem::remove_all(path); }

    // The `messageBaseDir` prefix the readers are given.
    std::string prefix() const { return path.string() + "/"; }
    // The prefix as the readers take it, knowing nothing yet of the directory's names.
    BoardDirectory directory() const { return BoardDirectory(prefix()); }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const { return readFileBytes(path / name); }
    bool exists(const std::string& name) const { return std::filesystem::exists(path / name); }
    std::set<std::string> names() const {
        std::set<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            result.insert(entry.path().filename().string());
        return result;
    }
};

inline std::string longBytes(std::uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}
