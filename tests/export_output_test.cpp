// An export's file made of pieces, small ones gathered and large ones sent as they are: the file
// holds every piece in its order, and an update over a file of the same bytes leaves it alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "board_dir.h"
#include "export/export_output.h"

namespace {

constexpr std::size_t mebibyte = std::size_t{1} << 20;

std::string piece(std::size_t size, char fill) {
    return std::string(size, fill);
}

TEST(ExportOutput, PiecesLargeAndSmallArriveInTheirOrder) {
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"small pieces", {"a", "bc", piece(1000, 'd')}},
        {"a large piece after small ones", {"head", piece(mebibyte + 5, 'x'), "tail"}},
        {"small pieces that fill the buffer, then more",
         {piece(mebibyte - 3, 'p'), "qrstu", piece(10, 'v')}},
        {"two large pieces", {piece(2 * mebibyte, 'm'), piece(mebibyte, 'n')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardDir dir("export-output");
        ExportDirectory folder;
        folder.path = dir.path.string();
        folder.descriptor = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder.descriptor, 0);
        std::string whole;
        for (const std::string& one : c.pieces)
            whole += one;
        for (bool update : {false, true}) {
            SCOPED_TRACE(update ? "over the same bytes" : "a new file");
            ExportOutput output;
            openExportOutputIn(output, folder, "file", update);
            for (const std::string& one : c.pieces)
                appendToExportOutput(output, one);
            EXPECT_EQ(finishExportOutput(output), !update);
            EXPECT_EQ(dir.read("file"), whole);
        }
    }
}

} // namespace
