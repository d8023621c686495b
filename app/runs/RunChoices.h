// What a run takes beyond the settings record, as the window and the
// command line choose it: a bought sheet shown in the record's grid, a
// queue's calibration, the design of libzint's symbols, and the line that
// sums a run up.
#pragma once

#include "app/runs/LabelRun.h"
#include "app/settings/UserSettings.h"
#include "app/sheet/Document.h"
#include "app/templates/LabelTemplate.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// The item of the paper list whose paper is the template's (within half a
// millimetre each way); none when the list has no such paper.
std::optional<int> PaperItemOf(const templates::TLabelTemplate& sheet);

// The record's paper and grid as the template's first layout: its paper
// item and size, the margins, the pitch as the cell, the rows and columns,
// lengths to the hundredth of a millimetre (the right and bottom margins
// what the layout leaves). Raises for a template whose labels cannot print,
// one without a layout, and one whose paper the list lacks.
// ownPaper: a template on a paper of its own (OwnPaperOf) is shown on it,
// its size in the record and the paper item left as it was.
void ShowTemplate(const templates::TLabelTemplate& sheet, SheetSettings& record, bool ownPaper = false);
// The paper of a template that is on none of the list's: a roll's labels
// (paper "Other"), each page the template's own size, which goes to the
// printer as the page's size. None for a template on a listed paper, or
// one without a size.
std::optional<TPaperMm> OwnPaperOf(const templates::TLabelTemplate& sheet);
// A template of one label a page (OwnPaperOf) laid out for a page that the
// printer gets turned clockwise by degrees (0, 90, 180): for a quarter turn
// the label across its page. Raises for a template of several labels.
templates::TLabelTemplate TurnedTemplate(const templates::TLabelTemplate& sheet, int degrees);
// A roll's label taller than wide turns a quarter by default: its bars then
// run along the label's long side. So does a sheet's under NarrowLabelMm
// wide (a CD case's spine), across which no symbol and caption fit; every
// other sheet's labels stay unturned.
inline constexpr double NarrowLabelMm = 10;
int DefaultTurn(const templates::TLabelTemplate& sheet);
// Whether the record's paper and grid are still what ShowTemplate made them
// (with ownPaper, as ShowTemplate shows a roll's).
bool ShowsTemplate(const templates::TLabelTemplate& sheet, const SheetSettings& record, bool ownPaper = false);

// The design of the symbols of format (a codeFormat item): the content
// template made ISO 8859-1 (EConvertError naming what holds it, a box or an
// option, for a character beyond it), the module, and the level when the
// format's symbology has it (libzint's default otherwise).
TZintDesign ZintDesignOf(int codeFormat, const QString& content, double moduleMm, const std::string& ecc,
                         const std::string& what);

// "144 labels, KORVA-0010 to KORVA-0153, on 2 sheets"; a roll's, of one
// label a page (perSheet 1), counts its labels only: "3 labels, KORVA-0010
// to KORVA-0012".
std::string RunSummary(const TRunOutline& outline, int sheets, std::int64_t perSheet = 0);

} // namespace app
