// The notice of a terminal too small names the size it has and, when the terminal reported none,
// where that size came from and how to leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal_size.h"

TEST(TerminalSize, TheTooSmallNoticeSaysWhereTheSizeCameFrom) {
    // Ends the notice in the cases where a reported side is 0; a terminal that reported both sides
    // gets the first line alone.
    const std::string esc = "Esc or Ctrl-C ends the program.";
    struct Case {
        const char* name;
        // Three pairs, rows before columns: the size in use, the size the terminal reported, with
        // 0 for a missing value, and the size terminfo gives. The notice puts columns first, so
        // {24, 100, 0, 100, 24, 80} reads "have 100x24" and "reports 100x0".
        TerminalSize size;
        std::vector<std::string> notice;
    } cases[] = {
        {"reported by the terminal",
         {20, 70, 20, 70, 24, 80},
         {"Terminal too small: need 80x25, have 70x20"}},
        {"none reported, terminfo's",
         {24, 80, 0, 0, 24, 80},
         {"Terminal too small: need 80x25, have 80x24",
          "The terminal reports 0x0; terminfo gives 80 columns and 24 rows.", esc}},
        {"only the rows missing",
         {24, 100, 0, 100, 24, 80},
         {"Terminal too small: need 80x25, have 100x24",
          "The terminal reports 100x0; terminfo gives 24 rows.", esc}},
        {"terminfo without a size",
         {24, 80, 0, 0, 0, 0},
         {"Terminal too small: need 80x25, have 80x24",
          "The terminal reports 0x0; 80 columns and 24 rows are assumed.", esc}},
        {"terminfo with columns only",
         {24, 132, 0, 0, 0, 132},
         {"Terminal too small: need 80x25, have 132x24",
          "The terminal reports 0x0; terminfo gives 132 columns; 24 rows are assumed.", esc}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One short side is enough: 132 columns by 24 rows still misses the 80x25 needed.
        EXPECT_TRUE(tooSmall(c.size));
        EXPECT_EQ(tooSmallNotice(c.size), c.notice);
        for (const std::string& row : tooSmallNotice(c.size))
            EXPECT_LE(row.size(), 80u) << row;
    }
}
