/*
 * Turns a key into a new place for the bar by arithmetic on entries, pages and rows, all counted
 * from 1. moveForKey picks the move; the move changes the caller's position in place and returns
 * how much has to be redrawn. Where a move turns the page, the page is set before the row, because
 * the number of rows depends on it. No state is kept between calls.
 */
#include "screens/list_position.h"

namespace {

int firstIndexOfPage(int page) {
    return (page - 1) * listPageRows + 1;
}

// On page 3 of 32 entries, 30 come before it, so 2 rows remain; a fuller page stops at 15.
int rowsOnPageOf(int count, int page) {
    int remaining = count - (firstIndexOfPage(page) - 1);
    return remaining < listPageRows ? remaining : listPageRows;
}

// The row is kept unless the page is too short for it; then it is the page's last.
void clampRow(ListPosition& position) {
    int rows = rowsOnPage(position);
    if (position.row > rows) position.row = rows;
}

} // namespace

int listPageCount(int count) {
    if (count <= 0) return 0;
    // The remainder is tested instead of adding 14 before dividing, which could overflow for a
    // count near the top of int.
    return count / listPageRows + (count % listPageRows != 0 ? 1 : 0);
}

int rowsOnPage(const ListPosition& position) {
    return position.count <= 0 ? 0 : rowsOnPageOf(position.count, position.page);
}

// An empty list still gives 1, so the count must be checked before the result is used as an entry.
int currentIndex(const ListPosition& position) {
    return firstIndexOfPage(position.page) + position.row - 1;
}

ListPosition positionOfIndex(int count, int index) {
    if (count <= 0 || index < 1 || index > count) return ListPosition{count, 1, 1};
    int page = (index - 1) / listPageRows + 1;
    // Entry 31 is on page 3, after 30 others, so its row is 1.
    return ListPosition{count, page, index - (firstIndexOfPage(page) - 1)};
}

ListMove moveDown(ListPosition& position) {
    if (position.count <= 0) return ListMove::none;
    if (position.row < rowsOnPage(position)) {
        ++position.row;
        return ListMove::moveBar;
    }
    position.page = position.page < listPageCount(position.count) ? position.page + 1 : 1;
    position.row = 1;
    return ListMove::drawPage;
}

ListMove moveUp(ListPosition& position) {
    if (position.count <= 0) return ListMove::none;
    if (position.row > 1) {
        --position.row;
        return ListMove::moveBar;
    }
    position.page = position.page > 1 ? position.page - 1 : listPageCount(position.count);
    // Must follow the page change: up from entry 1 of 32 lands on page 3, row 2.
    position.row = rowsOnPage(position);
    return ListMove::drawPage;
}

ListMove movePageDown(ListPosition& position) {
    if (position.count <= 0) return ListMove::none;
    position.page = position.page < listPageCount(position.count) ? position.page + 1 : 1;
    clampRow(position);
    return ListMove::drawPage;
}

ListMove movePageUp(ListPosition& position) {
    if (position.count <= 0) return ListMove::none;
    position.page = position.page > 1 ? position.page - 1 : listPageCount(position.count);
    clampRow(position);
    return ListMove::drawPage;
}

ListMove moveHome(ListPosition& position) {
    if (position.count <= 0) return ListMove::none;
    position.page = 1;
    position.row = 1;
    return ListMove::drawPage;
}

ListMove moveEnd(ListPosition& position) {
    if (position.count <= 0) return ListMove::none;
    position.page = listPageCount(position.count);
    position.row = rowsOnPage(position);
    return ListMove::drawPage;
}

ListMove moveForKey(const Key& key, ListPosition& position) {
    if (key == keyDown) return moveDown(position);
    if (key == keyUp) return moveUp(position);
    if (key == keyPgDn) return movePageDown(position);
    if (key == keyPgUp) return movePageUp(position);
    if (key == keyHome) return moveHome(position);
    if (key == keyEnd) return moveEnd(position);
    return ListMove::none;
}
