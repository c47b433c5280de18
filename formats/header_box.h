#pragma once
// The header box over a message's text, as the reader draws it and the site's message pages show
// it: seven rows, each a label and its value left of a bar at column 67, and a flag's label and
// its Y or N right of the bar, then a rule. The reader and the site both draw from this one
// table, so their boxes cannot drift apart. Rows and columns count from 1.
#include <cstdint>
#include <string>
#include <string_view>

#include "msgbase/header_file.h"

namespace headerBox {

inline constexpr int rowCount = 7;
inline constexpr int ruleRow = 8;
inline constexpr int barColumn = 67;
inline constexpr int valueColumn = 10;
inline constexpr int flagLabelColumn = 69;
inline constexpr int flagValueColumn = 80;

enum class Value { area, date, from, to, subject, number, status };
enum class Flag { read, marked, echoed, hasReplies, received, deleted, permanent };

struct Row {
    const char* label;
    Value value;
    const char* flagLabel;
    Flag flag;
    // The bit of the status byte the flag shows; 0 for the reader's own marks of its session
    // (shown in the reader, read and marked for reading), which no message carries.
    std::uint8_t statusMask;
};

// Row r is rows[r - 1].
inline constexpr Row rows[rowCount] = {
    {"Area   :", Value::area, "Read     :", Flag::read, 0},
    {"Date   :", Value::date, "Marked   :", Flag::marked, 0},
    {"From   :", Value::from, "Echoed   :", Flag::echoed, echoedFlag},
    {"To     :", Value::to, "Replies  :", Flag::hasReplies, hasRepliesFlag},
    {"Subject:", Value::subject, "Received :", Flag::received, receivedFlag},
    {"Number :", Value::number, "Deleted  :", Flag::deleted, deletedFlag},
    {"Status :", Value::status, "Permanent:", Flag::permanent, permanentFlag},
};

// The row that shows `value`.
constexpr int rowOf(Value value) {
    int row = 1;
    while (row < rowCount && rows[row - 1].value != value)
        ++row;
    return row;
}

// The status row: the privacy, then the reply number after its label, which stands in the
// labels' colour.
inline constexpr std::string_view privateText = "Private ";
inline constexpr std::string_view publicText = "Public ";
inline constexpr std::string_view replyToLabel = "Reply To ";

// The number row's value: "311 (2 of 40) ", the message's number and its place in the conference.
std::string numberText(std::string_view number, int record, int count);

} // namespace headerBox
