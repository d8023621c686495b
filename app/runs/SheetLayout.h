// Where a sheet's labels go: the cells of the window's grid, or the labels
// of a bought sheet's template, in the order they take numbers.
#pragma once

#include "app/settings/SheetSettings.h"
#include "app/templates/LabelTemplate.h"

#include <cstdint>
#include <vector>

namespace app {

// A rectangle on the paper, in millimetres from its top-left corner.
struct TRectOnPaper {
    double left = 0, top = 0, width = 0, height = 0;
    double Right() const { return left + width; }
    double Bottom() const { return top + height; }
    bool Intersects(const TRectOnPaper& o) const {
        return left < o.Right() && o.left < Right() && top < o.Bottom() && o.top < Bottom();
    }
};

struct TSheetCell {
    int row = 0, column = 0; // in its grid, from 0; messages count from 1
    TRectOnPaper label;      // the cell, or the die-cut label's bounds
    TRectOnPaper symbol;     // where the symbol goes: the label less its markup margin
};

struct TSheetLayout {
    double paperWidth = 0, paperHeight = 0;
    std::vector<TSheetCell> cells;
    // A template's labels are drawn faintly in the preview; a grid's cells
    // are not.
    bool outlined = false;
    bool round = false;
    double cornerRadius = 0;

    // The cell of index i with the label that lies to its right or below
    // when its symbol runs past it, or -1: the neighbour a symbol must not
    // run into.
    int Neighbour(std::size_t cell, const TRectOnPaper& reach) const;
};

// The most cells one sheet may have; more is surely a mistyped count.
inline constexpr std::int64_t MaxCellsPerSheet = 100'000;

// The window's grid: rows x columns cells from the top and left margins.
// Raises for more than MaxCellsPerSheet cells; fittingOnly keeps the cells
// whose right and bottom edges lie within the paper, as the preview shows
// them, and so builds no cell that lies beyond it.
TSheetLayout GridLayout(const SheetSettings& settings, bool fittingOnly);

// Every label of a template, on its own paper.
TSheetLayout TemplateLayout(const templates::TLabelTemplate& sheet);

} // namespace app
