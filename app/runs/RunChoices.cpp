/*
 * Bridges a label template and the settings record. PaperItemOf and OwnPaperOf sort a template by
 * its paper, and turning, showing and the default turn build on their answers. ShowTemplate writes
 * the template's first layout into a record, and ShowsTemplate runs it again on a copy to tell
 * whether a record still agrees. The rest prepares a libzint symbol's design and words a run's
 * summary. Nothing here keeps state between calls.
 */
#include "app/runs/RunChoices.h"

#include "app/runs/LabelDesign.h"
#include "platform/SysUtils.h"
#include "platform/qt/QtText.h"

#include <QCoreApplication>

#include <cmath>

namespace app {

namespace {

double Hundredths(double mm) { return std::round(mm * 100) / 100; }

// Half a hundredth is the most that Hundredths moves a length, so 25.404 still matches 25.40. The
// 1e-9 lets a difference of exactly half through despite binary rounding.
bool Near(double a, double b) { return std::abs(a - b) < 0.005 + 1e-9; }

} // namespace

std::optional<int> PaperItemOf(const templates::TLabelTemplate& sheet) {
    if (sheet.paper.roll) return std::nullopt;
    // The first item that fits wins. A sheet of 210.3 x 296.8 mm would match a listed 210 x 297,
    // being off by 0.3 and 0.2.
    for (int item = 0; item < static_cast<int>(PaperItems.size()); ++item) {
        const std::optional<TPaperMm> size = PaperSizeMm(*PaperOfItem(item));
        if (size && std::abs(size->width - sheet.paper.width) < 0.5 &&
            std::abs(size->height - sheet.paper.height) < 0.5)
            return item;
    }
    return std::nullopt;
}

std::optional<TPaperMm> OwnPaperOf(const templates::TLabelTemplate& sheet) {
    // Written as a negated "both above 0", so that a NaN size is turned down as well as a zero or
    // negative one.
    if (PaperItemOf(sheet) || sheet.paper.roll || !(sheet.paper.width > 0 && sheet.paper.height > 0))
        return std::nullopt;
    return TPaperMm{sheet.paper.width, sheet.paper.height};
}

templates::TLabelTemplate TurnedTemplate(const templates::TLabelTemplate& sheet, int degrees) {
    // Returned ahead of the checks, so an unturned template passes whatever its paper or label
    // count.
    if (degrees == 0) return sheet;
    if (!OwnPaperOf(sheet) || sheet.layouts.size() != 1 || sheet.LabelCount() != 1)
        throw vcl::Exception(vcl::Format(
            "The labels of %s do not turn: only a roll's template of one label a page does", sheet.Name().c_str()));
    templates::TLabelTemplate t = sheet;
    templates::TLayout& l = t.layouts.front();
    const double w = sheet.paper.width, h = sheet.paper.height;
    if (degrees == 90) {
        // The page across, turned clockwise onto the paper: the paper's
        // point (x, y) is the page's (y, w - x).
        std::swap(t.paper.width, t.paper.height);
        // From here on t holds the turned sizes, so the offsets below are worked out from sheet,
        // which stays unturned.
        std::swap(t.width, t.height);
        std::swap(t.xWaste, t.yWaste);
        // Kept because the next line overwrites it. A 40 x 90 label at (2, 5) on 50 x 100 paper
        // becomes 90 x 40 at (5, 50 - 2 - 40 = 8) on 100 x 50.
        const double x0 = l.x0;
        l.x0 = l.y0;
        l.y0 = w - x0 - sheet.width;
    } else {
        // Any value but 0 and 90 gets this half turn: sizes stay, and each offset is measured from
        // the opposite edge.
        l.x0 = w - l.x0 - sheet.width;
        l.y0 = h - l.y0 - sheet.height;
    }
    // With one label the pitch moves nothing, but the record's cell is taken from it, so it must
    // follow the turned size.
    l.dx = t.width;
    l.dy = t.height;
    return t;
}

int DefaultTurn(const templates::TLabelTemplate& sheet) {
    if (sheet.height <= sheet.width) return 0;
    // Several labels stay at 0, since TurnedTemplate would raise for them.
    if (OwnPaperOf(sheet)) return sheet.LabelCount() == 1 ? 90 : 0;
    // A label 12 x 120 mm stays, one 6 x 120 mm turns. TurnedTemplate refuses these templates, so
    // this answer is not meant for it.
    return sheet.width < NarrowLabelMm ? 90 : 0;
}

void ShowTemplate(const templates::TLabelTemplate& sheet, SheetSettings& record, bool ownPaper) {
    if (!sheet.Supported())
        throw vcl::Exception(
            vcl::Format("The labels of %s cannot be printed: %s", sheet.Name().c_str(), sheet.unsupported.c_str()));
    const std::optional<templates::TGridFields> grid = templates::GridFields(sheet);
    if (!grid) throw vcl::Exception(vcl::Format("%s has no labels on its sheet", sheet.Name().c_str()));
    const std::optional<int> item = PaperItemOf(sheet);
    const std::optional<TPaperMm> own = ownPaper ? OwnPaperOf(sheet) : std::nullopt;
    // Every check that raises comes before the first write to record, so a refused template leaves
    // it untouched.
    if (!item && !own) {
        std::string papers;
        for (const char* p : PaperItems) papers += std::string(papers.empty() ? "" : ", ") + p;
        throw vcl::Exception(vcl::Format("%s is on paper of %g x %g mm, which is none of the papers offered (%s)",
                                         sheet.Name().c_str(), Hundredths(sheet.paper.width),
                                         Hundredths(sheet.paper.height), papers.c_str()));
    }
    // A listed paper gives its own size, not the template's, which may differ by almost half a
    // millimetre.
    const TPaperMm paper = item ? *PaperSizeMm(*PaperOfItem(*item)) : *own;
    const templates::TLayout& first = sheet.layouts.front();
    if (item) record.pageSize = *item;
    record.pageWidth = paper.width;
    record.pageHeight = paper.height;
    record.topMargin = Hundredths(grid->topMargin);
    record.leftMargin = Hundredths(grid->leftMargin);
    record.cellWidth = Hundredths(grid->cellWidth);
    record.cellHeight = Hundredths(grid->cellHeight);
    record.row = grid->rows;
    record.col = grid->columns;
    // Measured from the last label's edge, not its pitch: 210 - (7 + 2 * 66 + 63.5) = 7.5. Labels
    // running past the paper give 0 rather than a negative margin.
    record.rightMargin = Hundredths(std::max(0.0, paper.width - (first.x0 + (first.nx - 1) * first.dx + sheet.width)));
    record.bottomMargin =
        Hundredths(std::max(0.0, paper.height - (first.y0 + (first.ny - 1) * first.dy + sheet.height)));
}

bool ShowsTemplate(const templates::TLabelTemplate& sheet, const SheetSettings& record, bool ownPaper) {
    SheetSettings shown = record;
    try {
        ShowTemplate(sheet, shown, ownPaper);
    } catch (const vcl::Exception&) {
        return false;
    }
    // On a paper of its own the template leaves pageSize alone, so that comparison holds by
    // itself. The right and bottom margins take no part.
    return record.pageSize == shown.pageSize && Near(record.topMargin, shown.topMargin) &&
           Near(record.leftMargin, shown.leftMargin) && Near(record.cellWidth, shown.cellWidth) &&
           Near(record.cellHeight, shown.cellHeight) && record.row == shown.row && record.col == shown.col;
}

TZintDesign ZintDesignOf(int codeFormat, const QString& content, double moduleMm, const std::string& ecc,
                         const std::string& what) {
    TZintDesign design;
    design.content = vcl::ToLatin1(content, what);
    design.moduleMm = moduleMm;
    // A level the symbology lacks, or a format without one, is dropped without an error, and
    // design.ecc keeps its initial value.
    if (const zint::TZintSymbology* sym = ZintOfFormat(codeFormat); sym && !ecc.empty())
        for (const zint::TZintEcc& level : sym->EccLevels)
            if (ecc == level.Name) design.ecc = ecc;
    return design;
}

std::string RunSummary(const TRunOutline& outline, int sheets, std::int64_t perSheet) {
    const long long n = outline.labels;
    const QString first = vcl::FromLatin1(outline.first), last = vcl::FromLatin1(outline.last);
    // A roll's page is its one label: its pages are its labels, said once.
    if (perSheet == 1 && n > 0)
        return (n == 1 ? QCoreApplication::translate("app::RunSummary", "1 label, %1").arg(first)
                       : QCoreApplication::translate("app::RunSummary", "%1 labels, %2 to %3")
                             .arg(QString::number(n), first, last))
            .toStdString();
    // One pass of arg(), so a label's own "%1" stays as it is.
    const QString labels = n == 1  ? QCoreApplication::translate("app::RunSummary", "1 label, %1,").arg(first)
                           : n > 1 ? QCoreApplication::translate("app::RunSummary", "%1 labels, %2 to %3,")
                                         .arg(QString::number(n), first, last)
                                   : QCoreApplication::translate("app::RunSummary", "%1 labels").arg(n);
    // An empty run gets here even with perSheet 1, and zero sheets take the plural: "0 labels on 0
    // sheets".
    const QString text =
        sheets == 1
            ? QCoreApplication::translate("app::RunSummary", "%1 on 1 sheet").arg(labels)
            : QCoreApplication::translate("app::RunSummary", "%1 on %2 sheets").arg(labels, QString::number(sheets));
    return text.toStdString();
}

} // namespace app
