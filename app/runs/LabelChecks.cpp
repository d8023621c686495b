#include "app/runs/LabelChecks.h"

#include "app/i18n/Translators.h"
#include "app/runs/LabelRunParts.h"

#include "platform/SysUtils.h"
#include "platform/Units.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace app {

std::string ReductionRefusal(int reduction, int codeFormat, double dpi, int module) {
    if (reduction < module) return {};
    const std::size_t format = static_cast<std::size_t>(codeFormat);
    const std::string name = format < SheetFormats().size() ? SheetFormats()[format].item : std::string();
    const zint::TZintSymbology* z = ZintOfFormat(codeFormat);
    return Message(
        z && z->TwoD
            ? QCoreApplication::translate("app::TLabelRun", "A bar width reduction of %1 dots leaves no dark "
                                                            "module of %2 at %3 dpi, whose module is %4 dots")
            : QCoreApplication::translate("app::TLabelRun", "A bar width reduction of %1 dots leaves no narrow "
                                                            "bar of %2 at %3 dpi, whose module is %4 dots"),
        reduction, name, vcl::Format("%g", dpi), module);
}

std::string TLabelProblem::Message() const {
    const std::string where = app::Message(QCoreApplication::translate("app::TLabelRun", "sheet %1, row %2, column %3"),
                                           sheet + 1, row + 1, column + 1);
    const std::string label = text.empty()
                                  ? app::Message(QCoreApplication::translate("app::TLabelRun", "The cell at %1"), where)
                                  : app::Message(QCoreApplication::translate("app::TLabelRun", "The label \"%1\" (%2)"),
                                                 vcl::TLatin1(text), where);
    // A tenth of a millimetre, or finer when that would read as none.
    const std::string mm = vcl::Format(byMm < 0.05 ? "%.3f" : "%.1f", byMm);
    std::string fits;
    if (fitsDots == 1)
        fits = app::Message(
            QCoreApplication::translate("app::TLabelRun", "; a module of %1 mm (1 dot at %2 dpi) fits its label"),
            vcl::Format("%.3f", fitsMm), vcl::Format("%g", dpi));
    else if (fitsDots > 1)
        fits = app::Message(
            QCoreApplication::translate("app::TLabelRun", "; a module of %1 mm (%2 dots at %3 dpi) fits its label"),
            vcl::Format("%.3f", fitsMm), fitsDots, vcl::Format("%g", dpi));
    // Bars and caption taller than their label: that is the cause, however
    // far they run.
    if (contentMm > roomMm && roomMm > 0 && (kind == LeavesPaper || kind == IntoNextRow || kind == PastCell)) {
        const QString sentence =
            kind == LeavesPaper
                ? QCoreApplication::translate("app::TLabelRun",
                                              "%1: its symbol and caption are %2 mm high, taller than the label's "
                                              "%3 mm, and run %4 mm off the paper (Fit lowers the bars to fit)")
            : kind == IntoNextRow
                ? QCoreApplication::translate("app::TLabelRun",
                                              "%1: its symbol and caption are %2 mm high, taller than the label's "
                                              "%3 mm, and run %4 mm into the row below (Fit lowers the bars to fit)")
                : QCoreApplication::translate("app::TLabelRun",
                                              "%1: its symbol and caption are %2 mm high, taller than the label's "
                                              "%3 mm, and run %4 mm past it (Fit lowers the bars to fit)");
        return app::Message(sentence, label, vcl::Format("%.1f", contentMm), vcl::Format("%.1f", roomMm), mm);
    }
    // A caption wider than its label: no module helps.
    if (captionMm > captionRoomMm && captionRoomMm > 0 &&
        (kind == LeavesPaper || kind == OverlapsNeighbour || kind == PastCell)) {
        const QString sentence =
            kind == LeavesPaper
                ? QCoreApplication::translate("app::TLabelRun",
                                              "%1: its caption is %2 mm wide, wider than the %3 mm its label has "
                                              "for it, and runs %4 mm off the paper (a smaller font or no caption "
                                              "fits it)")
            : kind == OverlapsNeighbour
                ? QCoreApplication::translate("app::TLabelRun",
                                              "%1: its caption is %2 mm wide, wider than the %3 mm its label has "
                                              "for it, and runs %4 mm into the next label (a smaller font or no "
                                              "caption fits it)")
                : QCoreApplication::translate("app::TLabelRun",
                                              "%1: its caption is %2 mm wide, wider than the %3 mm its label has "
                                              "for it, and runs %4 mm past it (a smaller font or no caption fits it)");
        return app::Message(sentence, label, vcl::Format("%.1f", captionMm), vcl::Format("%.1f", captionRoomMm), mm);
    }
    // The engine's reason (why) stays in its own words.
    switch (kind) {
    case CellOffPaper:
        // A damaged file's lengths can be astronomic: no one reads their digits.
        if (!(byMm < 1e6))
            return app::Message(QCoreApplication::translate("app::TLabelRun", "%1 lies far off the paper"), label);
        return app::Message(QCoreApplication::translate("app::TLabelRun", "%1 lies %2 mm off the paper"), label, mm);
    case OverlapsNeighbour:
        return app::Message(
                   QCoreApplication::translate("app::TLabelRun", "%1: its symbol runs %2 mm into the next label"),
                   label, mm) +
               fits;
    case LeavesPaper:
        return app::Message(QCoreApplication::translate("app::TLabelRun", "%1 runs %2 mm off the paper"), label, mm) +
               fits;
    case OutsidePrintable:
        if (why.empty())
            return app::Message(
                QCoreApplication::translate("app::TLabelRun", "%1 reaches %2 mm into the paper's unprintable margin"),
                label, mm);
        return app::Message(
            QCoreApplication::translate("app::TLabelRun", "%1 reaches %2 mm outside what the queue \"%3\" can print"),
            label, mm, why);
    case IntoNextRow:
        return app::Message(QCoreApplication::translate("app::TLabelRun",
                                                        "%1: its bars and caption run %2 mm into the row below"),
                            label, mm) +
               fits;
    case PastCell:
        return app::Message(QCoreApplication::translate("app::TLabelRun", "%1 runs %2 mm past its cell"), label, mm) +
               fits;
    case QuietZone:
        return app::Message(QCoreApplication::translate("app::TLabelRun",
                                                        "%1: its symbol's quiet zone lacks %2 modules (%3 mm) of "
                                                        "blank paper (centring the symbol, a smaller module or more "
                                                        "room around the label keeps it)"),
                            label, vcl::Format("%.1f", byModules), mm) +
               fits;
    case IntoRightMargin:
        return app::Message(
            QCoreApplication::translate("app::TLabelRun", "%1: its symbol reaches %2 mm into the right margin"), label,
            mm);
    case IntoBottomMargin:
        return app::Message(
            QCoreApplication::translate("app::TLabelRun", "%1: its symbol reaches %2 mm into the bottom margin"), label,
            mm);
    case RepeatsSerial:
        return app::Message(QCoreApplication::translate("app::TLabelRun",
                                                        "Label %1 (%2) would repeat a serial: %3; nothing is printed"),
                            this->label, where, why);
    case NotCarried:
        if (line > 0)
            return app::Message(
                QCoreApplication::translate("app::TLabelRun", "Line %1 of %2 (%3): %4; nothing is printed"), line, list,
                where, why);
        return app::Message(QCoreApplication::translate("app::TLabelRun", "Label %1 (%2): %3; nothing is printed"),
                            this->label, where, why);
    }
    return label;
}

void TRunReport::Add(const TLabelProblem& problem) {
    for (std::size_t i = 0; i < FFirst.size(); ++i)
        if (FFirst[i].kind == problem.kind) {
            ++FCounts[i];
            return;
        }
    FFirst.push_back(problem);
    FCounts.push_back(1);
}

void TRunReport::Merge(const TRunReport& later) {
    for (std::size_t k = 0; k < later.FFirst.size(); ++k) {
        std::size_t i = 0;
        while (i < FFirst.size() && FFirst[i].kind != later.FFirst[k].kind) ++i;
        if (i == FFirst.size()) {
            FFirst.push_back(later.FFirst[k]);
            FCounts.push_back(0);
        }
        FCounts[i] += later.FCounts[k];
    }
}

std::vector<std::string> TRunReport::Lines() const {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < FFirst.size(); ++i) {
        std::string line = FFirst[i].Message();
        if (FCounts[i] > 1)
            line += FCounts[i] == 2 ? Message(QCoreApplication::translate("app::TLabelRun", " (and 1 more label)"))
                                    : Message(QCoreApplication::translate("app::TLabelRun", " (and %1 more labels)"),
                                              FCounts[i] - 1);
        lines.push_back(line);
    }
    return lines;
}

void Refuse(const TLabelProblem& problem) { throw vcl::Exception(problem.Message()); }

void Report(const TRunReport& warnings, const std::optional<TLabelProblem>& refused, TRunReport* report) {
    if (report) report->Merge(warnings);
    if (refused) Refuse(*refused);
}

namespace {

TLabelProblem CellProblem(TLabelProblem::Kind kind, const TSheetCell& cell, double byMm) {
    return {kind, 0, cell.row, cell.column, {}, byMm, {}, 0, {}, 0};
}

} // namespace

double TLabelRun::CheckModulMm(const TLabelSymbol& symbol) const {
    if (FCheckDotsPerInch <= 0) return symbol.Module() * UnitMm();
    // The module as the print draws it: the nominal one on whole dots.
    return symbol.ModuleUnits(vcl::DotMm(FCheckDotsPerInch)) * vcl::DotMm(FCheckDotsPerInch);
}

int TLabelRun::FitModule(const TSheetCell& cell, const TLabelSymbol& symbol) const {
    const TRoom room = Room(cell);
    const double width = double(room.width), height = double(room.fitHeight);
    const barcode::TQuietZones quiet = symbol.QuietZones();
    // The caption keeps its size whatever the module.
    const int module = symbol.Module();
    const int caption = symbol.Width() + symbol.CaptionReach().left + symbol.CaptionReach().right;
    const bool captionWider = symbol.CaptionReach().left + symbol.CaptionReach().right > 0;
    if (captionWider && caption > width) return 0;
    double fit = std::floor(width / (quiet.Left + symbol.Modules() + quiet.Right));
    if (symbol.QuietTop() > 0 || symbol.QuietBottom() > 0) {
        // A 2D symbol's height follows its module, its caption below its bottom zone.
        const double modulesHigh = double(symbol.InkHeight()) / module + symbol.QuietTop() + symbol.QuietBottom();
        fit = std::min(fit, std::floor((height - symbol.CaptionHeight()) / modulesHigh));
    }
    fit = std::min(fit, double(FDotsPerInch > 0 ? zint::MaxModuleUnits : 49));
    // Linear bars taller than the label with their caption are lowered,
    // not below their share of the symbol's width: a narrower symbol
    // lets them lower further.
    if (const int bars = symbol.BarHeight(); bars > 0 && symbol.ContentHeight() > height) {
        const double barsRoom = height - (symbol.ContentHeight() - bars);
        while (fit >= 1 && std::ceil(MinFitBarShare * symbol.Modules() * fit) > barsRoom) --fit;
    }
    return fit >= 1 ? static_cast<int>(fit) : 0;
}

void TLabelRun::CheckSheet(const TSheetLayout& layout, const vcl::TFont& captionFont) const {
    const SheetSettings& s = FSettings;
    if (FList && FList->empty())
        throw vcl::Exception(Message(
            QCoreApplication::translate("app::TLabelRun", "The list %1 has no labels to print: nothing is printed"),
            FListName));
    if (LabelCount() == 0) {
        const std::string cells =
            FTemplate ? FTemplate->Name()
                      : Message(QCoreApplication::translate("app::TLabelRun", "%1 x %2 cells"), s.row, s.col);
        throw vcl::Exception(
            Message(QCoreApplication::translate("app::TLabelRun",
                                                "The run has no labels to print (%1 sheets of %2): nothing is printed"),
                    s.pageNo, cells));
    }
    if (FirstCell(0) >= layout.cells.size())
        throw vcl::Exception(
            Message(QCoreApplication::translate("app::TLabelRun", "The start label %1 is not on a sheet of %2 labels"),
                    FStartLabel, layout.cells.size()));
    // Where a symbol may go on the paper; a template's outline may pass
    // the edge, which is then its cut.
    for (const TSheetCell& cell : layout.cells) {
        const TRectOnPaper& r = cell.symbol;
        const double off = std::max({-r.left, -r.top, r.Right() - layout.paperWidth, r.Bottom() - layout.paperHeight});
        if (vcl::PastPaper(off)) Refuse(CellProblem(TLabelProblem::CellOffPaper, cell, off));
    }
    // The reduction is taken off every bar, or a 2D symbol's dark modules,
    // in whole dots; a bar it would leave under a dot the drawing would
    // quietly keep at one, as thin as a space's neighbour of another width.
    if (FDotsPerInch > 0 && FBarWidthReduction > 0) {
        const zint::TZintSymbology* z = ZintOfFormat(s.codeFormat);
        const int module = z && z->TwoD ? ZintModuleUnits(FZintDesign.moduleMm, UnitMm()) : ModulDots();
        if (const std::string refusal = ReductionRefusal(FBarWidthReduction, s.codeFormat, FDotsPerInch, module);
            !refusal.empty())
            throw vcl::Exception(refusal);
    }
    // A libzint symbol's height follows its data, Fit lowers bars to their
    // label, and a turned label's bars and caption run across its cell:
    // their labels are checked one by one.
    if (ZintOfFormat(s.codeFormat) || FFit || FTurn != 0) return;
    // Bars (their Height + 1 rows) and caption take the same height on every label.
    const double content = (std::int64_t{FBarcode.Height()} + 1 + CaptionHeight(captionFont)) * UnitMm();
    for (std::size_t i = 0; i < layout.cells.size(); ++i) {
        const TSheetCell& cell = layout.cells[i];
        TRectOnPaper reach = cell.symbol;
        reach.height = content;
        // Bars and caption taller than their label are the cause to name.
        auto tall = [&](TLabelProblem problem) {
            if (content > cell.label.Bottom() - cell.symbol.top) {
                problem.contentMm = content;
                problem.roomMm = cell.label.Bottom() - cell.symbol.top;
            }
            return problem;
        };
        if (vcl::PastPaper(reach.Bottom() - layout.paperHeight))
            Refuse(tall(CellProblem(TLabelProblem::LeavesPaper, cell, reach.Bottom() - layout.paperHeight)));
        if (reach.Bottom() <= cell.label.Bottom()) continue;
        reach.top = cell.label.Bottom();
        reach.height = cell.symbol.top + content - cell.label.Bottom();
        if (const int below = layout.Neighbour(i, reach); below >= 0)
            Refuse(
                tall(CellProblem(TLabelProblem::IntoNextRow, cell,
                                 cell.symbol.top + content - layout.cells[static_cast<std::size_t>(below)].label.top)));
    }
}

std::optional<TQueueMedia> TLabelRun::FedPaper(double widthMm, double heightMm) const {
    return FPrintable.pageTurn == 90 ? MatchMedia(FPrintable.papers, heightMm, widthMm)
                                     : MatchMedia(FPrintable.papers, widthMm, heightMm);
}

TRectOnPaper TLabelRun::Printable(double widthMm, double heightMm) const {
    constexpr double MmPerPoint = vcl::MmPerInch / 72;
    if (const std::optional<TQueueMedia> paper = FedPaper(widthMm, heightMm)) {
        const TQueueMedia& p = *paper;
        // The fed paper's area in the laid-out page's frame: a quarter turn
        // clockwise puts the page's top on the paper's right edge.
        switch (FPrintable.pageTurn) {
        case 90:
            return {(p.heightPt - p.top) * MmPerPoint, (p.widthPt - p.right) * MmPerPoint,
                    (p.top - p.bottom) * MmPerPoint, (p.right - p.left) * MmPerPoint};
        case 180:
            return {(p.widthPt - p.right) * MmPerPoint, p.bottom * MmPerPoint, (p.right - p.left) * MmPerPoint,
                    (p.top - p.bottom) * MmPerPoint};
        default:
            return {p.left * MmPerPoint, (p.heightPt - p.top) * MmPerPoint, (p.right - p.left) * MmPerPoint,
                    (p.top - p.bottom) * MmPerPoint};
        }
    }
    const double m = FPrintable.marginMm;
    return {m, m, widthMm - 2 * m, heightMm - 2 * m};
}

void TLabelRun::AddGuides(TZrDocument& document, const TSheetLayout& layout) const {
    const double width = layout.paperWidth, height = layout.paperHeight;
    const TRectOnPaper area = Printable(width, height);
    constexpr double Edge = 1e-9;
    if (area.left > Edge || area.top > Edge || area.Right() < width - Edge || area.Bottom() < height - Edge) {
        const std::string why =
            FedPaper(width, height)
                ? app::Message(QCoreApplication::translate("app::TLabelRun",
                                                           "Outside what the queue \"%1\" can print: no label's "
                                                           "symbol, quiet zones or caption may reach here"),
                               FPrintable.queue)
                : app::Message(QCoreApplication::translate("app::TLabelRun",
                                                           "Within %1 mm of the paper's edge, which the printer "
                                                           "cannot print: no label's symbol, quiet zones or caption "
                                                           "may reach here"),
                               vcl::Format("%g", FPrintable.marginMm));
        document.Canvas().Guide({TZrGuide::Printable, area.left, area.top, area.width, area.height, why});
    }
    // A template's labels are where its sheet has them: its margins are
    // only what they leave.
    if (FTemplate) return;
    const double right = FSettings.rightMargin, bottom = FSettings.bottomMargin;
    if (right > 0 && right < width)
        document.Canvas().Guide(
            {TZrGuide::RightMargin, width - right, 0, right, height,
             app::Message(QCoreApplication::translate("app::TLabelRun",
                                                      "The right margin (%1 mm): no label's symbol may reach here"),
                          vcl::Format("%g", right))});
    if (bottom > 0 && bottom < height)
        document.Canvas().Guide(
            {TZrGuide::BottomMargin, 0, height - bottom, width, bottom,
             app::Message(QCoreApplication::translate("app::TLabelRun",
                                                      "The bottom margin (%1 mm): no label's symbol may reach here"),
                          vcl::Format("%g", bottom))});
}

TRectOnPaper TLabelRun::OnDots(const TRectOnPaper& r) const {
    if (FDotsPerInch <= 0) return r;
    const double unit = UnitMm();
    const double left = Units(r.left) * unit, top = Units(r.top) * unit;
    return {left, top, Units(r.Right()) * unit - left, Units(r.Bottom()) * unit - top};
}

void TLabelRun::PrepareChecks(TSheetLayout& layout) const {
    std::vector<TRectOnPaper> drawn;
    drawn.reserve(layout.cells.size());
    for (const TSheetCell& cell : layout.cells) drawn.push_back(OnDots(cell.label));
    layout.SetDrawn(std::move(drawn));
    layout.printable = Printable(layout.paperWidth, layout.paperHeight);
    layout.fedPaper = FedPaper(layout.paperWidth, layout.paperHeight).has_value();
    layout.insideMargins =
        OnDots({0, 0, layout.paperWidth - FSettings.rightMargin, layout.paperHeight - FSettings.bottomMargin});
}

std::optional<TLabelProblem> TLabelRun::SymbolProblem(const TSheetLayout& layout, std::size_t i, int sheet,
                                                      const std::string& text, const TLabelSymbol& symbolMade, int left,
                                                      int top) const {
    const TSheetCell& cell = layout.cells[i];
    const double unit = UnitMm();
    // Every edge as drawn, the cells' too: rounded once for all the checks.
    const TRectOnPaper& label = layout.drawn[i];
    // Its width in modules is the same at any resolution; the checks' module
    // may be another than the drawing's.
    const double modul = CheckModulMm(symbolMade);
    const bool twoD = symbolMade.QuietTop() > 0 || symbolMade.QuietBottom() > 0;
    const double inkHeight =
        twoD ? double(symbolMade.InkHeight()) / symbolMade.Module() * modul : symbolMade.InkHeight() * unit;
    // The bars, and the symbol with its caption's whole extent, in
    // millimetres: worked out in a turned label's own frame (Upright), then
    // put on the page.
    const TRectOnPaper frame = FTurn == 0 ? label : TRectOnPaper{};
    const TRectOnPaper barsUp{frame.left + left * unit, frame.top + top * unit, symbolMade.Modules() * modul,
                              inkHeight};
    const TLabelSymbol::TReach reach = symbolMade.CaptionReach();
    // Whole units first, then millimetres: a caption that starts at the
    // label's edge starts there, not a rounding error of it past.
    const TRectOnPaper inkUp{frame.left + (left - reach.left) * unit, barsUp.top,
                             barsUp.width + (reach.left + reach.right) * unit,
                             std::max(symbolMade.ContentHeight() * unit, inkHeight)};
    const TRectOnPaper bars = OnPage(barsUp, label), ink = OnPage(inkUp, label);
    TLabelProblem problem{TLabelProblem::QuietZone, sheet, cell.row, cell.column, text, 0, {}, 0, {}, 0};
    const double offPaper =
        std::max({ink.Right() - layout.paperWidth, ink.Bottom() - layout.paperHeight, -ink.left, -ink.top});
    // A turned label's bars and caption may also run past its cell's top.
    const double pastCell = std::max(
        {ink.Right() - label.Right(), ink.Bottom() - label.Bottom(), label.left - ink.left, label.top - ink.top});
    // What floating point leaves of a length is no length.
    constexpr double Edge = 1e-9;
    // What a module that fits would be, for a symbol too big for its label.
    auto fitting = [&]() -> TLabelProblem& {
        const TRectOnPaper labelUp = FTurn == 0 ? label : Upright(cell).label;
        const double below = inkUp.Bottom() - labelUp.Bottom();
        if (below > Edge && below >= std::max(inkUp.Right() - labelUp.Right(), labelUp.left - inkUp.left)) {
            problem.contentMm = inkUp.height;
            problem.roomMm = labelUp.Bottom() - inkUp.top;
        }
        if (reach.left + reach.right > 0) {
            const double captionMm = (symbolMade.Width() + reach.left + reach.right) * unit;
            const TSheetCell up = Upright(cell);
            const double roomMm = up.symbol.width;
            if (captionMm > roomMm + Edge) {
                problem.captionMm = captionMm;
                problem.captionRoomMm = roomMm;
            }
        }
        const int fits = FDotsPerInch > 0 ? FitModule(Upright(cell), symbolMade) : 0;
        if (fits > 0 && fits < symbolMade.Module()) {
            problem.fitsDots = fits;
            problem.fitsMm = fits * unit;
            problem.dpi = FDotsPerInch;
        }
        return problem;
    };
    if (offPaper > Edge) {
        problem.kind = TLabelProblem::LeavesPaper;
        problem.byMm = offPaper;
        return fitting();
    }
    // The symbol with its side zones and its caption inside what the
    // printer can print; a side it prints to the paper's edge is the
    // paper's checks' to judge.
    {
        const barcode::TQuietZones sides = symbolMade.QuietZones();
        const double reachLeft = std::min(inkUp.left, barsUp.left - sides.Left * modul);
        const double reachRight = std::max(inkUp.Right(), barsUp.Right() + sides.Right * modul);
        const TRectOnPaper wide = OnPage({reachLeft, inkUp.top, reachRight - reachLeft, inkUp.height}, label);
        const TRectOnPaper& printable = layout.printable;
        double outside = 0;
        if (printable.left > Edge) outside = std::max(outside, printable.left - wide.left);
        if (printable.top > Edge) outside = std::max(outside, printable.top - wide.top);
        if (printable.Right() < layout.paperWidth - Edge) outside = std::max(outside, wide.Right() - printable.Right());
        if (printable.Bottom() < layout.paperHeight - Edge)
            outside = std::max(outside, wide.Bottom() - printable.Bottom());
        if (outside > Edge) {
            problem.kind = TLabelProblem::OutsidePrintable;
            problem.byMm = outside;
            if (layout.fedPaper) problem.why = FPrintable.queue;
            return problem;
        }
    }
    // A turned label's edges are put on the page by sums of their own:
    // what they pass by is no length at all below a nanometre.
    if (pastCell > 1e-6) {
        problem.kind = TLabelProblem::PastCell;
        // The first other cell in the layout's order that the ink runs
        // onto says where; only cells whose tops lie between the ink's top
        // less the tallest cell and its bottom can be one.
        std::size_t onto = layout.cells.size();
        layout.ForTops([&](double top) { return ink.top < top + layout.tallest; },
                       [&](double top) { return top < ink.Bottom(); },
                       [&](std::size_t j) {
                           if (j != i && j < onto && layout.drawn[j].Intersects(ink)) onto = j;
                       });
        if (onto < layout.cells.size())
            problem.kind = layout.drawn[onto].top >= label.Bottom() ? TLabelProblem::IntoNextRow
                                                                    : TLabelProblem::OverlapsNeighbour;
        problem.byMm = pastCell;
        return fitting();
    }
    // A grid's right and bottom margins keep its symbols off that paper,
    // their edges on dots as the cells' are. A quiet zone may lie there, as
    // the first column's lies in the left margin, and so may a caption, text
    // for the eye: the default sheet's bottom row has its captions there.
    if (!FTemplate) {
        const double right = FSettings.rightMargin, bottom = FSettings.bottomMargin;
        const TRectOnPaper& inside = layout.insideMargins;
        const double intoRight = bars.Right() - inside.Right(), intoBottom = bars.Bottom() - inside.Bottom();
        if (right > 0 && intoRight > unit / 2) {
            problem.kind = TLabelProblem::IntoRightMargin;
            problem.byMm = intoRight;
            return problem;
        }
        if (bottom > 0 && intoBottom > unit / 2) {
            problem.kind = TLabelProblem::IntoBottomMargin;
            problem.byMm = intoBottom;
            return problem;
        }
    }
    // The quiet zones as a scanner sees them: blank paper up to the cut of
    // a die-cut label, or on plain paper up to its edge or the ink of the
    // labels around.
    const barcode::TQuietZones quiet = symbolMade.QuietZones();
    const TRectOnPaper zone = OnPage({barsUp.left - quiet.Left * modul, barsUp.top - symbolMade.QuietTop() * modul,
                                      barsUp.width + (quiet.Left + quiet.Right) * modul,
                                      barsUp.height + (symbolMade.QuietTop() + symbolMade.QuietBottom()) * modul},
                                     label);
    const TRectOnPaper paper{0, 0, layout.paperWidth, layout.paperHeight};
    TRectOnPaper bounds = paper;
    if (layout.outlined) {
        bounds.left = std::max(label.left, 0.0);
        bounds.top = std::max(label.top, 0.0);
        bounds.width = std::min(label.Right(), paper.width) - bounds.left;
        bounds.height = std::min(label.Bottom(), paper.height) - bounds.top;
    }
    double lack = std::max({bounds.left - zone.left, bounds.top - zone.top, zone.Right() - bounds.Right(),
                            zone.Bottom() - bounds.Bottom()});
    // What the cell at next draws, its symbols where this one sits in its
    // cell (a grid's labels are alike).
    auto inkTop = [&](double top) { return ink.top + top - label.top; };
    auto inkOf = [&](const TRectOnPaper& next) {
        return TRectOnPaper{ink.left + next.left - label.left, inkTop(next.top), ink.width, ink.height};
    };
    // The cells whose ink lies across the zone's height (its bottom below
    // the zone's top, its top above the zone's bottom), then those whose
    // ink meets it.
    if (!layout.outlined)
        layout.ForTops([&](double top) { return zone.top < inkTop(top) + ink.height; },
                       [&](double top) { return inkTop(top) < zone.Bottom(); },
                       [&](std::size_t j) {
                           const TRectOnPaper theirs = inkOf(layout.drawn[j]);
                           if (j == i || !theirs.Intersects(zone)) return;
                           if (theirs.Right() <= bars.left)
                               lack = std::max(lack, theirs.Right() - zone.left);
                           else if (theirs.left >= bars.Right())
                               lack = std::max(lack, zone.Right() - theirs.left);
                           else if (theirs.Bottom() <= bars.top)
                               lack = std::max(lack, theirs.Bottom() - zone.top);
                           else
                               lack = std::max(lack, zone.Bottom() - theirs.top);
                       });
    // A 2D symbol's own caption within its bottom zone.
    if (const int gap = symbolMade.CaptionGap(); gap > 0)
        lack = std::max(lack, (symbolMade.QuietBottom() - gap) * modul);
    // Less than half a dot of the checks' resolution is no lack at all.
    const double dot = FCheckDotsPerInch > 0 ? vcl::DotMm(FCheckDotsPerInch) : unit;
    if (!(lack > dot / 2)) return std::nullopt;
    problem.byMm = lack;
    problem.byModules = lack / modul;
    return fitting();
}

TSheetLayout TLabelRun::CheckBeforePlacing(const vcl::TFont& captionFont) const {
    // Refused from the grid's size before a cell is made: a sheet of
    // millions of cells far beyond the paper.
    if (!FTemplate && (FSettings.pageNo > 0 || FLabelCount)) CheckGridOnPaper(FSettings);
    if (LabelCount() > 0) CheckBitmapSize(FDotsPerInch > 0 ? Units(FSettings.cellWidth) : FCell.width, FCell.height);
    TSheetLayout layout = Layout(false);
    CheckSheet(layout, captionFont);
    return layout;
}

void TLabelRun::CheckRun(const vcl::TFont& captionFont, TRunReport& report) {
    const TSheetLayout layout = CheckBeforePlacing(captionFont);
    const std::int64_t labels = LabelCount();
    TMaker maker = NewMaker(captionFont, false);
    const TKeepOnExit keep{*this, maker};
    const TLabelSymbol& symbol = *maker.symbol;
    std::size_t i = FirstCell(0);
    int sheet = 0;
    std::string text;
    for (std::int64_t n = 0; n < labels; ++n) {
        const TSheetCell cell = Upright(layout.cells[i]);
        std::optional<TLabelProblem> problem = MakeNext(maker, text, n + 1, sheet, cell);
        if (!problem)
            problem = SymbolProblem(layout, i, sheet, text, symbol, SymbolLeft(cell, symbol), SymbolTop(cell, symbol));
        if (problem) {
            if (problem->Refused()) Refuse(*problem);
            report.Add(*problem);
        }
        Advance(maker.next);
        if (++i == layout.cells.size()) i = 0, ++sheet;
    }
}

void CheckGridOnPaper(const SheetSettings& s) {
    if (s.row <= 0 || s.col <= 0) return;
    // The grid's far edges, in doubles: no count or length can overflow them.
    const double right = s.leftMargin + double(s.col) * s.cellWidth;
    const double bottom = s.topMargin + double(s.row) * s.cellHeight;
    TLabelProblem off{TLabelProblem::CellOffPaper, 0, 0, 0, {}, 0, {}, 0, {}, 0};
    if (s.leftMargin < 0 || s.topMargin < 0) {
        off.byMm = std::max(-s.leftMargin, -s.topMargin);
    } else if (right > s.pageWidth) {
        // The first column whose right edge passes the paper.
        off.column = static_cast<int>(std::clamp((s.pageWidth - s.leftMargin) / s.cellWidth, 0.0, s.col - 1.0));
        off.byMm = s.leftMargin + (off.column + 1.0) * s.cellWidth - s.pageWidth;
    } else if (bottom > s.pageHeight) {
        off.row = static_cast<int>(std::clamp((s.pageHeight - s.topMargin) / s.cellHeight, 0.0, s.row - 1.0));
        off.byMm = s.topMargin + (off.row + 1.0) * s.cellHeight - s.pageHeight;
    }
    if (vcl::PastPaper(off.byMm) || !std::isfinite(right) || !std::isfinite(bottom)) Refuse(off);
}

} // namespace app
