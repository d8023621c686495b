// A print job: pages are rendered into a PDF as they come, and the job
// reaches the spooler (or its file) only on Finish.
#pragma once

#include "app/sheet/Document.h"
#include "app/sheet/QueueMedia.h"

#include "platform/FileReplace.h"

#include <QTemporaryFile>

#include <memory>
#include <optional>
#include <string>

namespace app {

class TPdfPage;
class TZrPdfWriter;

// Where a print job goes: the default printer, a named queue, or a PDF file.
struct TZrPrintTarget {
    enum Kind { DefaultPrinter, Queue, PdfFile };
    Kind kind = DefaultPrinter;
    std::string name; // queue name or file path
};

class TZrPrintJob {
public:
    // Pages of the document's paper, the job named by its title. Raises
    // vcl::EPrinter when the target printer does not exist ("There is no
    // default printer currently selected" for the default), before any file
    // is made. For a resolution (dots per inch), the pages are a whole
    // number of its dots high and wide, so that a rasteriser's dot grid,
    // which starts at a page corner, meets the dots the labels were drawn on.
    // A queue's paper gives the page its size in points exactly and the job
    // its media name; the labels stay on whole dots from the top left.
    TZrPrintJob(const TZrPrintTarget& target, const TZrDocument& document, double dotsPerInch = 0,
                const std::optional<TQueueMedia>& paper = std::nullopt);
    // Without Finish the job is discarded: nothing is printed, no file stays.
    ~TZrPrintJob();
    TZrPrintJob(const TZrPrintJob&) = delete;
    TZrPrintJob& operator=(const TZrPrintJob&) = delete;

    void AddPage(const TZrPage& page);
    // The same in two steps: a page rendered and compressed, on any thread
    // (several at once), then added to the job in its order.
    TPdfPage RenderedPage(const TZrPage& page) const;
    void AddRenderedPage(TPdfPage page);
    // Submits the pages as one job, or moves the PDF into place; returns
    // the spooler's job number (0 for a file).
    int Finish();

private:
    TZrPrintTarget FTarget;
    std::string FPrinter; // CUPS destination, for printer targets
    std::string FTitle;
    TZrPaperSize FPaper;
    std::string FMedia; // the queue's name of its paper, when it has one
    double FWidthMm;
    double FHeightMm;
    double FUnitsPerMm;                          // of the pages' drawing: dots with a resolution, else points
    vcl::TTemporaryPath FFileHeld;               // FFile, for a signal to remove until it has gone
    QTemporaryFile FFile;                        // a queue's job before the hand-over
    std::unique_ptr<vcl::TFileReplace> FReplace; // a PDF file's new content
    std::unique_ptr<TZrPdfWriter> FWriter;
};

// Every page of the document in one job.
void PrintDocument(const TZrDocument& document, const TZrPrintTarget& target);

// The resolution a printer target prints at by default (the queue's
// printer-resolution-default, which the spooler takes from its PPD), in dots
// per inch; none for a PDF file or a queue that does not say.
std::optional<double> DefaultDotsPerInch(const TZrPrintTarget& target);

} // namespace app
