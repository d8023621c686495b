// Print...: the desktop's print dialog, which chooses a queue or a PDF
// file, with the sheets and the start label added and what will be printed.
#pragma once

#include "app/sheet/PrintJob.h"

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace app {

struct TPrintChoice {
    TZrPrintTarget target;
    int sheets = 1;
    int startLabel = 1;
};

// What the print of sheets from startLabel would be ("144 labels,
// KORVA-0010 to KORVA-0153, on 2 sheets"), or why it would be refused.
using TPrintSummary = std::function<std::string(int sheets, int startLabel)>;

// The dialog, the sheets box fixed when they follow from a list's rows or a
// count of labels;
// none when the user cancels. Only the choice comes back: the job is the
// window's own, through its PDF writer and the spooler's hand-over.
std::optional<TPrintChoice> AskPrint(QWidget* parent, const TPrintChoice& initial, bool sheetsFixed,
                                     const TPrintSummary& summary);

// The desktop's print dialog alone, for a print whose labels are chosen
// already (a reprint): a queue or a PDF file, or none when cancelled or
// when it asks for copies, which would print every label again.
std::optional<TZrPrintTarget> AskPrintTarget(QWidget* parent, const TZrPrintTarget& initial);

} // namespace app
