#pragma once
// Which cells of a page the terminal must be sent, given what it shows now. A cell counts as
// changed when anything drawn of it differs: its character, either colour or its blink, so a
// shadow that only recolours what is already there still reaches the terminal.
#include <optional>
#include <vector>

#include "console/page.h"

struct CellPosition {
    int row = 1; // from 1, as everywhere on screen
    int column = 1;
    bool operator==(const CellPosition&) const = default;
};

// Row by row, left to right. With nothing known of the terminal (`shown` empty), every cell.
std::vector<CellPosition> changedCells(const Page& page, const std::optional<Page>& shown);
