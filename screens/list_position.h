#pragma once
// Where the bar stands in a list of fifteen rows a page: the conference list and the message
// list share these rules. Moves wrap at both ends of the list (past the last entry comes the
// first, before the first the last), page keys keep the bar's row and clamp it on a short last
// page. Each move says what the screen must do: nothing, move the bar within the page (only the
// two rows change), or draw the page anew.
//
// A list of no entries stays on page 1 row 1 and no move does anything. Positions are plain ints
// throughout: a list may hold any number of entries a 32-bit count can name.
#include "console/keys.h"

inline constexpr int listPageRows = 15;

struct ListPosition {
    int count = 0; // entries in the list
    int page = 1;  // from 1
    int row = 1;   // on the page, 1 to listPageRows
};

enum class ListMove { none, moveBar, drawPage };

// Pages of fifteen, a short last page counting as one; 0 for no entries.
int listPageCount(int count);
// Rows on the position's page.
int rowsOnPage(const ListPosition& position);
// The entry under the bar, from 1.
int currentIndex(const ListPosition& position);
// The page and row that show entry `index` (1 to count).
ListPosition positionOfIndex(int count, int index);

// The move a key makes in a list (the arrows, the page keys, Home and End); other keys make
// ListMove::none and leave the position alone.
ListMove moveForKey(const Key& key, ListPosition& position);

ListMove moveDown(ListPosition& position);
ListMove moveUp(ListPosition& position);
ListMove movePageDown(ListPosition& position);
ListMove movePageUp(ListPosition& position);
ListMove moveHome(ListPosition& position);
ListMove moveEnd(ListPosition& position);
