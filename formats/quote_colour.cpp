/*
 * Picks the colour from the line's head; '>' is tested before '}', so "<a>}" gives 11.
 */
#include "formats/quote_colour.h"

int quoteLineColour(std::string_view line) {
    std::string_view head = line.substr(0, quoteColourBytes);
    if (head.find('>') != std::string_view::npos)
        return line.substr(0, 3).find('<') == std::string_view::npos ? 15 : 11;
    return head.find('}') != std::string_view::npos ? 15 : 11;
}
