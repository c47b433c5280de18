#include "screens/text_rows.h"

#include <algorithm>

namespace {

struct RowBreak {
    std::size_t length; // the cells the row shows
    std::size_t next;   // where the line goes on
};

// The row that starts `rest`, the part of a line not yet on a row. The blank may stand at
// column 81, just after a full row. One at column 1 is no wrap point: the row would be empty.
RowBreak breakRow(std::string_view rest) {
    constexpr auto cells = static_cast<std::size_t>(textRowCells);
    if (rest.size() <= cells) return {rest.size(), rest.size()};
    std::size_t blank = rest.rfind(' ', cells);
    if (blank == std::string_view::npos || blank == 0) return {cells, cells};
    return {blank, blank + 1};
}

std::size_t startOfLine(const MessageLines& lines, int line) {
    return static_cast<std::size_t>(lines.line(line).data() - lines.text.data());
}

// The row a continued row stands on: the rows of its own line and of every line before it,
// each line's first row included.
int rowOfContinued(const TextRows& rows, std::size_t at) {
    return static_cast<int>(rows.continued[at].line + at + 1);
}

// How many continued rows stand on `row` or before it.
std::size_t continuedUpTo(const TextRows& rows, int row) {
    std::size_t low = 0, high = rows.continued.size();
    while (low < high) {
        std::size_t middle = low + (high - low) / 2;
        if (rowOfContinued(rows, middle) <= row)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

struct RowPlace {
    int line;
    const ContinuedRow* continued; // null for the line's first row
};

RowPlace placeOfRow(const TextRows& rows, int row) {
    std::size_t before = continuedUpTo(rows, row);
    if (before > 0 && rowOfContinued(rows, before - 1) == row) {
        const ContinuedRow& continued = rows.continued[before - 1];
        return {static_cast<int>(continued.line), &continued};
    }
    return {row - static_cast<int>(before), nullptr};
}

} // namespace

TextRows layOutRows(const MessageLines& lines, bool wrapped) {
    TextRows rows;
    rows.wrapped = wrapped;
    rows.lineCount = lines.lineCount();
    if (!wrapped) return rows;
    for (int line = 1; line <= lines.lineCount(); ++line) {
        std::string_view text = lines.line(line);
        if (text.size() <= static_cast<std::size_t>(textRowCells)) continue;
        std::size_t start = startOfLine(lines, line);
        for (std::size_t at = breakRow(text).next; at < text.size();
             at += breakRow(text.substr(at)).next)
            rows.continued.push_back(
                {static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(start + at)});
    }
    return rows;
}

RowText rowText(const TextRows& rows, const MessageLines& lines, int row) {
    RowPlace place = placeOfRow(rows, row);
    std::string_view text = lines.line(place.line);
    if (!place.continued) {
        std::size_t cells =
            rows.wrapped ? breakRow(text).length : static_cast<std::size_t>(textRowCells);
        return {place.line, text.substr(0, cells)};
    }
    std::string_view rest = text.substr(place.continued->start - startOfLine(lines, place.line));
    return {place.line, rest.substr(0, breakRow(rest).length)};
}

int firstRowOfLine(const TextRows& rows, int line) {
    auto earlier = std::ranges::partition_point(rows.continued, [&](const ContinuedRow& continued) {
        return static_cast<int>(continued.line) < line;
    });
    return line + static_cast<int>(earlier - rows.continued.begin());
}

int lineOfRow(const TextRows& rows, int row) {
    return placeOfRow(rows, row).line;
}
