/*
 * Compares cells by coordinates counted from 1; an empty `shown` settles the test first, so it is
 * never dereferenced.
 */
#include "console/cell_diff.h"

std::vector<CellPosition> changedCells(const Page& page, const std::optional<Page>& shown) {
    std::vector<CellPosition> changed;
    for (int row = 1; row <= screenRows; ++row)
        for (int column = 1; column <= screenColumns; ++column)
            if (!shown || !(shown->at(row, column) == page.at(row, column)))
                changed.push_back({row, column});
    return changed;
}
