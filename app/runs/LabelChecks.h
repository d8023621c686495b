// The checks that a label fits its cell, its paper and what its printer
// can print, with its quiet zones; the problems they find and the report
// that sums a run's warnings up.
#pragma once

#include "app/settings/SheetSettings.h"
#include "app/sheet/QueueMedia.h"

#include <cstdint>
#include <string>
#include <vector>

namespace app {

// A label that does not sit well on its sheet.
struct TLabelProblem {
    enum Kind {
        CellOffPaper,      // the cell lies wholly or partly off the paper
        OverlapsNeighbour, // the symbol runs into the next cell
        LeavesPaper,       // the symbol or its caption runs off the paper
        OutsidePrintable,  // the symbol, its quiet zones or its caption reach where the printer cannot print
        IntoNextRow,       // the bars and caption run into the row below
        PastCell,          // the symbol runs past its cell, onto no other label
        QuietZone,         // the blank around the symbol is less than its quiet zones
        NotCarried,        // the bars would not carry the label's text
        RepeatsSerial,     // the series cannot go on without a serial it gave before
        IntoRightMargin,   // a grid's symbol reaches into the sheet's right margin
        IntoBottomMargin,  // or into its bottom margin
    };
    Kind kind;
    int sheet = 0, row = 0, column = 0; // from 0
    std::string text;                   // the label's text; empty for a cell
    double byMm = 0;                    // how far it is off
    std::string why;        // NotCarried: what the bars would lose; RepeatsSerial: why; OutsidePrintable: the queue
    std::int64_t label = 0; // the label's place in the run, from 1; 0 for a cell
    std::string list;       // the list a label's text came from, and its line there
    int line = 0;
    double byModules = 0; // QuietZone: how far, in the symbol's modules
    // A symbol too big for its label: the largest module that fits it, in
    // dots at dpi and millimetres (0: none would, or no resolution).
    int fitsDots = 0;
    double fitsMm = 0, dpi = 0;
    // Bars and caption taller than their label: their height and the
    // label's below the symbol's top, in millimetres (0: not so).
    double contentMm = 0, roomMm = 0;
    // A caption wider than the room its label has for it, whatever the
    // module: both widths in millimetres (0: not so).
    double captionMm = 0, captionRoomMm = 0;
    // A problem that wastes stock or spoils a symbol: the run is refused.
    // The others print, with a warning.
    bool Refused() const {
        return kind != PastCell && kind != QuietZone && kind != IntoRightMargin && kind != IntoBottomMargin;
    }
    std::string Message() const;
};

// The warnings of a run, summed up: the first label of each kind and how
// many share it, so that 72,000 labels without their quiet zone make one
// line, not 72,000.
class TRunReport {
public:
    void Add(const TLabelProblem& problem);
    // The warnings of labels after this report's, added as if one by one.
    void Merge(const TRunReport& later);
    bool Empty() const { return FFirst.empty(); }
    // One line a kind: "<the first label's message> (and 71 more labels)".
    std::vector<std::string> Lines() const;

private:
    std::vector<TLabelProblem> FFirst;
    std::vector<std::int64_t> FCounts;
};

// Where a printer can print on its paper: the queue's papers with their
// imageable areas, or for a destination that offers none (a PDF file, a
// raw queue) a margin all round.
struct TPrintableArea {
    std::vector<TQueueMedia> papers;
    std::string queue; // the queue's name, for the papers' messages
    double marginMm = 0;
    // How the pages turn onto the queue's paper (0, 90 or 180 clockwise):
    // the printable area is the fed paper's, turned with it.
    int pageTurn = 0;
};

// Refuses a grid whose cells lie partly or wholly off its paper, from its
// size alone: before a cell of it is made or a label counted, however many.
void CheckGridOnPaper(const SheetSettings& settings);

} // namespace app
