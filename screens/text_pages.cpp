/*
 * Keeps the page number and its first and last row in step: every change of page goes through
 * showPage.
 */
#include "screens/text_pages.h"

#include <algorithm>
#include <utility>

namespace {

void showPage(TextPages& pages, int page) {
    pages.page = page;
    pages.topRow = (page - 1) * textPageRows + 1;
    pages.bottomRow = std::min(pages.topRow + textPageRows - 1, pages.rows.rowCount());
}

} // namespace

TextPages firstTextPage(TextRows rows) {
    TextPages pages;
    pages.rows = std::move(rows);
    // Rounded up: 31 rows make 3 pages, and no rows make 0.
    pages.pageCount = (pages.rows.rowCount() + textPageRows - 1) / textPageRows;
    showPage(pages, 1);
    return pages;
}

bool pageDown(TextPages& pages) {
    // With no rows, bottomRow and the row count are both 0, so this refuses too.
    if (pages.bottomRow == pages.rows.rowCount() || pages.page == pages.pageCount) return false;
    showPage(pages, pages.page + 1);
    return true;
}

bool pageUp(TextPages& pages) {
    if (pages.page == 1) return false;
    showPage(pages, pages.page - 1);
    return true;
}

void layOutAgain(TextPages& pages, TextRows rows) {
    // Taken before the old rows are replaced below.
    int topLine = pages.rows.rowCount() == 0 ? 1 : lineOfRow(pages.rows, pages.topRow);
    pages = firstTextPage(std::move(rows));
    if (pages.rows.rowCount() == 0) return;
    // A line that now starts on row 16 is on page 15 / 15 + 1 = 2.
    showPage(pages, (firstRowOfLine(pages.rows, topLine) - 1) / textPageRows + 1);
}
