#include "screens/text_rows.h"

#include <algorithm>
#include <cstring>
#include <utility>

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
    // memrchr looks at many bytes at once where rfind takes one at a time; a line of a gigabyte
    // is nearly all this look.
    const void* found = memrchr(rest.data(), ' ', cells + 1);
    if (found == nullptr || found == rest.data()) return {cells, cells};
    auto blank = static_cast<std::size_t>(static_cast<const char*>(found) - rest.data());
    return {blank, blank + 1};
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

RowLayout startRowLayout(const MessageLines& lines, bool wrapped) {
    RowLayout layout;
    layout.rows.wrapped = wrapped;
    layout.rows.lineCount = lines.lineCount();
    layout.walk.width = static_cast<std::size_t>(textRowCells);
    // Cut, every line is one row: there is nothing to walk.
    if (!wrapped) layout.walk.nextBlock = lines.blocks.size();
    return layout;
}

bool layOutMoreRows(RowLayout& layout, const MessageLines& lines, std::size_t bytes) {
    if (layout.nextWide == layout.wide.size()) {
        layout.wide = nextWideLines(lines, layout.walk, bytes);
        layout.nextWide = 0;
    }
    std::size_t broken = 0;
    while (layout.nextWide < layout.wide.size() && broken < bytes) {
        const WideLine& wide = layout.wide[layout.nextWide];
        std::size_t& at = layout.nextRowAt;
        // The line's first row is no continued row: it only tells where the second starts.
        if (at == 0) at = breakRow(wide.text).next;
        for (; at < wide.text.size() && broken < bytes; at += breakRow(wide.text.substr(at)).next) {
            layout.rows.continued.push_back({static_cast<std::uint32_t>(wide.number),
                                             static_cast<std::uint32_t>(wide.start + at)});
            broken += static_cast<std::size_t>(textRowCells);
        }
        if (at < wide.text.size()) break;
        ++layout.nextWide;
        at = 0;
    }
    return layout.nextWide < layout.wide.size() || !walkDone(lines, layout.walk);
}

std::size_t laidOutBytes(const RowLayout& layout, const MessageLines& lines) {
    if (layout.nextWide == layout.wide.size()) return walkedBytes(lines, layout.walk);
    const WideLine& wide = layout.wide[layout.nextWide];
    return wide.start + layout.nextRowAt;
}

TextRows layOutRows(const MessageLines& lines, bool wrapped) {
    RowLayout layout = startRowLayout(lines, wrapped);
    while (layOutMoreRows(layout, lines, lines.text.size() + 1)) {
    }
    return std::move(layout.rows);
}

RowText rowText(const TextRows& rows, const MessageLines& lines, int row) {
    RowPlace place = placeOfRow(rows, row);
    std::string_view text = lines.line(place.line);
    if (!place.continued) {
        std::size_t cells =
            rows.wrapped ? breakRow(text).length : static_cast<std::size_t>(textRowCells);
        return {place.line, text, text.substr(0, cells)};
    }
    auto lineStart = static_cast<std::size_t>(text.data() - lines.text.data());
    std::string_view rest = text.substr(place.continued->start - lineStart);
    return {place.line, text, rest.substr(0, breakRow(rest).length)};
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
