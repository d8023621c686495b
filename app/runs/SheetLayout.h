// Where a sheet's labels go: the cells of the window's grid, or the labels
// of a bought sheet's template, in the order they take numbers.
#pragma once

#include "app/settings/SheetSettings.h"
#include "app/templates/LabelTemplate.h"

#include <algorithm>
#include <cstddef>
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

    // What the run that made the layout measures every label against
    // (TLabelRun::Layout), worked out once: each cell's label with its
    // edges where the drawing puts them (on whole dots with a resolution),
    // the part of the paper the printer prints (a queue's paper's when
    // fedPaper), and a grid's paper less its right and bottom margins, on
    // dots.
    std::vector<TRectOnPaper> drawn;
    TRectOnPaper printable, insideMargins;
    bool fedPaper = false;
    // Sets drawn, one a cell, and sorts the cells by their drawn top edge.
    void SetDrawn(std::vector<TRectOnPaper> labels);
    // Calls each(j) for every cell j whose drawn top edge t has from(t)
    // and to(t), where from holds for every top below one that has it and
    // to for every top above: those cells lie together in byTop, found by
    // halving instead of looking at every cell. The cells whose top or
    // height is no finite number are passed to each as well.
    template <class From, class To, class Each> void ForTops(const From& from, const To& to, const Each& each) const {
        auto top = [this](std::size_t j) { return drawn[j].top; };
        const auto first =
            std::partition_point(byTop.begin(), byTop.end(), [&](std::size_t j) { return !from(top(j)); });
        const auto last = std::partition_point(first, byTop.end(), [&](std::size_t j) { return to(top(j)); });
        for (auto k = first; k != last; ++k) each(*k);
        for (const std::size_t j : unsorted) each(j);
    }
    // The cells of finite top and height by drawn top edge, the tallest of
    // them, and the others.
    std::vector<std::size_t> byTop, unsorted;
    double tallest = 0;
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
