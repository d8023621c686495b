// The papers a queue offers, exactly as its driver declares them: a job
// whose page is one of them in points has nothing for CUPS's pdftopdf to
// centre or scale, so the dots a label was drawn on stay the printer's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _http_s http_t;
typedef struct cups_dest_s cups_dest_t;

namespace app {

struct TQueueMedia {
    std::string name; // the driver's name of the size ("A4", "w288h360")
    double widthPt = 0, heightPt = 0;
    // Where the printer can print, in points from the page's lower left
    // corner, as a PPD's *ImageableArea gives it.
    double left = 0, bottom = 0, right = 0, top = 0;
};

// Every *PaperDimension of a PPD, with its *ImageableArea (the whole page
// where it gives none).
std::vector<TQueueMedia> PpdMedia(std::string_view ppd);

// The paper of papers that is widthMm x heightMm within half a millimetre
// either way up as given; none when the queue offers no such size.
std::optional<TQueueMedia> MatchMedia(const std::vector<TQueueMedia>& papers, double widthMm, double heightMm);

// The papers of dest over an open connection: its PPD's, or without one the
// sizes and margins the queue answers over IPP. raw, when given, tells
// whether the queue has no driver at all (no PPD, and the spooler's own
// "Local Raw Printer" or no make and model): what it is sent reaches the
// printer as it is.
// custom: whether the queue takes sizes of its own (a PPD without
// *CustomPageSize does not).
std::vector<TQueueMedia> QueueMediaOf(http_t* http, cups_dest_t* dest, bool* raw = nullptr, bool* custom = nullptr);

} // namespace app
