/*
 * Decides whether the drawing size can hold the full page, and words the notice for when it
 * cannot. The notice opens with the needed and the actual size and stops there if the terminal
 * reported both dimensions. Otherwise it adds where the substituted numbers came from, worked out
 * by unreportedSource, and how to leave. Everything is computed from the TerminalSize passed in;
 * no state is kept.
 */
#include "console/terminal_size.h"

#include "console/page.h"

namespace {

std::string dimensions(int columns, int rows) {
    return std::to_string(columns) + "x" + std::to_string(rows);
}

// What came from where, for the rows and the columns the terminal left at 0: "terminfo gives
// 80 columns and 24 rows", "24 rows are assumed".
std::string unreportedSource(const TerminalSize& size) {
    struct Part {
        std::string text;
        bool fromTerminfo;
    };
    std::vector<Part> parts;
    if (size.reportedColumns <= 0)
        parts.push_back({std::to_string(size.columns) + " columns", size.terminfoColumns > 0});
    if (size.reportedRows <= 0)
        parts.push_back({std::to_string(size.rows) + " rows", size.terminfoRows > 0});
    std::string fromTerminfo;
    std::string assumed;
    for (const Part& part : parts) {
        std::string& list = part.fromTerminfo ? fromTerminfo : assumed;
        list += (list.empty() ? "" : " and ") + part.text;
    }
    std::string text;
    if (!fromTerminfo.empty()) text = "terminfo gives " + fromTerminfo;
    // With 80 columns from terminfo but no rows there, the result is "terminfo gives 80 columns;
    // 24 rows are assumed".
    if (!assumed.empty()) text += (text.empty() ? "" : "; ") + assumed + " are assumed";
    return text;
}

} // namespace

bool tooSmall(const TerminalSize& size) {
    return size.rows < screenRows || size.columns < screenColumns;
}

bool reportedByTerminal(const TerminalSize& size) {
    return size.reportedRows > 0 && size.reportedColumns > 0;
}

std::vector<std::string> tooSmallNotice(const TerminalSize& size) {
    std::vector<std::string> rows = {"Terminal too small: need " +
                                     dimensions(screenColumns, screenRows) + ", have " +
                                     dimensions(size.columns, size.rows)};
    if (reportedByTerminal(size)) return rows;
    // At least one reported dimension is 0 or less here, so unreportedSource has something to
    // name.
    rows.push_back("The terminal reports " + dimensions(size.reportedColumns, size.reportedRows) +
                   "; " + unreportedSource(size) + ".");
    rows.push_back("Esc or Ctrl-C ends the program.");
    return rows;
}
