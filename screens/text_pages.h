#pragma once
// The reader's text pages: fixed blocks of fifteen rows, however the rows are laid out (a line a
// row, or long lines wrapped over several).
#include "screens/text_rows.h"

inline constexpr int textPageRows = 15;

struct TextPages {
    TextRows rows;
    int pageCount = 0;
    int page = 1;
    int topRow = 1;
    int bottomRow = 0; // 0 when there is no row
};

// On the first page.
TextPages firstTextPage(TextRows rows);

// Each says whether the page changed and must be drawn. Past either end nothing changes.
bool pageDown(TextPages& pages);
bool pageUp(TextPages& pages);

// The rows laid out anew, on the page that holds the line that was at the top of the page.
void layOutAgain(TextPages& pages, TextRows rows);
