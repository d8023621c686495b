/*
 * Builds the list of cells a sheet's labels go into, either from the settings' grid or from a
 * template's places, and answers questions about how they lie. GridLayout and TemplateLayout fill
 * only the paper, the cells and the outline's look. SetDrawn must follow before ForTops can find a
 * cell, as it fills the sorted lists that ForTops searches.
 */
#include "app/runs/SheetLayout.h"

#include "app/i18n/Translators.h"
#include "platform/SysUtils.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <utility>

namespace app {

int TSheetLayout::Neighbour(std::size_t cell, const TRectOnPaper& reach) const {
    // Cells on every side are tested and the lowest index wins. Edges that only touch do not
    // count: a reach ending at 50 misses a label starting at 50.
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (i != cell && cells[i].label.Intersects(reach)) return static_cast<int>(i);
    return -1;
}

void TSheetLayout::SetDrawn(std::vector<TRectOnPaper> labels) {
    drawn = std::move(labels);
    byTop.clear();
    unsorted.clear();
    tallest = 0;
    for (std::size_t j = 0; j < drawn.size(); ++j) {
        // A NaN top would break the sort's ordering and the halving in ForTops, and an endless
        // height would spoil tallest.
        if (!std::isfinite(drawn[j].top) || !std::isfinite(drawn[j].height)) {
            unsorted.push_back(j);
            continue;
        }
        byTop.push_back(j);
        tallest = std::max(tallest, drawn[j].height);
    }
    // Stable, so cells with the same top, such as a grid's row, stay in index order.
    std::stable_sort(byTop.begin(), byTop.end(),
                     [this](std::size_t a, std::size_t b) { return drawn[a].top < drawn[b].top; });
}

TSheetLayout GridLayout(const SheetSettings& s, bool fittingOnly) {
    TSheetLayout layout;
    layout.paperWidth = s.pageWidth;
    layout.paperHeight = s.pageHeight;
    if (s.row <= 0 || s.col <= 0) return layout;
    // Widened so that the product below cannot overflow an int.
    std::int64_t rows = s.row, cols = s.col;
    if (fittingOnly) {
        // A cell is shown when its right and bottom edges lie within the page.
        auto fitting = [](double margin, double cell, double page, std::int64_t count) -> std::int64_t {
            // No division by a zero, negative or NaN cell: the whole count stays if the margin
            // lies on the page, else none.
            if (!(cell > 0)) return page >= margin + 0.0 && count > 0 ? count : 0;
            // Only a first guess, corrected by the loops below. Page 210, margin 10, cell 40 gives
            // 5, and 10 + 5 * 40 = 210 still fits.
            const double n = std::floor((page - margin) / cell);
            // A cell whose edge falls just on the page's edge counts as inside.
            std::int64_t fit = std::isfinite(n) ? static_cast<std::int64_t>(std::clamp(n, -1.0, double(count))) : 0;
            while (fit < count && margin + (fit + 1.0) * cell <= page) ++fit;
            while (fit > 0 && margin + double(fit) * cell > page) --fit;
            // A margin beyond the page arrives here as -1.
            return std::max<std::int64_t>(fit, 0);
        };
        // Cut down before the limit is checked, so a huge count raises only if too many cells fit.
        rows = fitting(s.topMargin, s.cellHeight, s.pageHeight, rows);
        cols = fitting(s.leftMargin, s.cellWidth, s.pageWidth, cols);
    }
    if (rows * cols > MaxCellsPerSheet)
        throw vcl::Exception(Message(
            QCoreApplication::translate("app::TLabelRun", "%1 x %2 cells are more than the %3 a sheet may have"), rows,
            cols, MaxCellsPerSheet));
    layout.cells.reserve(static_cast<std::size_t>(rows * cols));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Multiplied out from the margin rather than summed cell by cell, so rounding errors
            // do not pile up.
            const TRectOnPaper cell{c * s.cellWidth + s.leftMargin, r * s.cellHeight + s.topMargin, s.cellWidth,
                                    s.cellHeight};
            layout.cells.push_back({r, c, cell, cell});
        }
    return layout;
}

TSheetLayout TemplateLayout(const templates::TLabelTemplate& t) {
    if (!t.Supported())
        throw vcl::Exception(
            Message(QCoreApplication::translate("app::TLabelRun", "The labels of %1 cannot be printed: %2"), t.Name(),
                    t.unsupported));
    TSheetLayout layout;
    layout.paperWidth = t.paper.width;
    layout.paperHeight = t.paper.height;
    layout.outlined = true;
    layout.round = t.shape == templates::TLabelShape::Round;
    layout.cornerRadius = t.cornerRadius;
    for (const templates::TLabelPlace& p : templates::LabelPlaces(t)) {
        auto rect = [](const templates::TRectMm& r) { return TRectOnPaper{r.left, r.top, r.width, r.height}; };
        // The outline bounds the label and the markup rectangle takes the symbol; a grid's cell
        // uses one rectangle for both.
        layout.cells.push_back({p.row, p.column, rect(p.outline), rect(p.markup)});
    }
    return layout;
}

} // namespace app
