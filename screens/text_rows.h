#pragma once
// How a message's lines stand on the reader's text rows. Cut, a line is one row and what lies
// past column 80 is not shown. Wrapped, a line wider than the screen goes on over as many rows as
// it needs, so every character of it can be read: a row ends after the last word that ends at or
// before column 80, and the one blank after that word, the wrap point, is dropped, so the next row
// starts with the next word, as a paragraph's lines do on paper, and a continued row never looks
// indented. A word longer than a row is broken at column 80. Only the blank (32) is a wrap point;
// every other byte, control codes included, is one cell like any character.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "msgbase/message_text.h"

inline constexpr int textRowCells = 80;

// A row that goes on with a line begun on an earlier row.
struct ContinuedRow {
    std::uint32_t line;  // from 1
    std::uint32_t start; // where the row begins in the text
};

// Only the continued rows are held: a text whose lines all fit costs nothing beyond its lines,
// and a wrapped one a few bytes a row.
struct TextRows {
    bool wrapped = false;
    int lineCount = 0;
    std::vector<ContinuedRow> continued; // in the order of the text; none when cut

    int rowCount() const { return lineCount + static_cast<int>(continued.size()); }
};

// Laying the rows out a piece of the text at a time, so that a long text can be watched and
// stopped between pieces, even within one line of a gigabyte. Only the lines wider than a row
// take work, linear in their bytes.
struct RowLayout {
    TextRows rows;
    WideLineWalk walk;
    std::vector<WideLine> wide; // found by the walk and not yet all broken into rows
    std::size_t nextWide = 0;
    std::size_t nextRowAt = 0; // where wide[nextWide]'s next row starts in it; 0 before its first
};

RowLayout startRowLayout(const MessageLines& lines, bool wrapped);
// Lays out about `bytes` more of the text; false once every row is laid out.
bool layOutMoreRows(RowLayout& layout, const MessageLines& lines, std::size_t bytes);
// How far the layout has come, in bytes of the text.
std::size_t laidOutBytes(const RowLayout& layout, const MessageLines& lines);

// The rows of `lines`, wrapped or cut, in one go.
TextRows layOutRows(const MessageLines& lines, bool wrapped);

struct RowText {
    int line;                  // the line the row belongs to, from 1
    std::string_view lineText; // the whole of that line
    std::string_view cells;    // what the row shows, at most 80 cells
};

// Row `row`, from 1 to rowCount().
RowText rowText(const TextRows& rows, const MessageLines& lines, int row);

int firstRowOfLine(const TextRows& rows, int line);
int lineOfRow(const TextRows& rows, int row);
