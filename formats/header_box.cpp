/*
 * Joins a message's number and its place into one text with a trailing blank.
 */
#include "formats/header_box.h"

namespace headerBox {

std::string numberText(std::string_view number, int record, int count) {
    return std::string(number) + " (" + std::to_string(record) + " of " + std::to_string(count) +
           ") ";
}

} // namespace headerBox
