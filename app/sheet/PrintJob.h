// A print job: pages are rendered into a PDF as they come, and the job
// reaches the spooler (or its file) only on Finish.
#pragma once

#include "app/sheet/Document.h"
#include "app/sheet/QueueMedia.h"

#include "platform/FileReplace.h"

#include <QTemporaryFile>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace app {

class TPdfPage;
class TZrPdfWriter;

// Where a print job goes: the default printer, a named queue, a file
// (PdfFile, whatever its format), or a printer's own port reached over TCP
// without a spooler ("socket://host:9100"; always ZPL).
struct TZrPrintTarget {
    enum Kind { DefaultPrinter, Queue, PdfFile, Socket };
    Kind kind = DefaultPrinter;
    std::string name; // queue name, file path or socket URI
    // ZPL for a label printer without a driver instead of PDF: one label
    // format a page, its image on the resolution's dots.
    bool zpl = false;
};

class TZrPrintJob {
public:
    // Pages of the document's paper, the job named by its title. Raises
    // vcl::EPrinter when the target printer does not exist ("There is no
    // default printer currently selected" for the default), before any file
    // is made. For a resolution (dots per inch), the pages are a whole
    // number of its dots high and wide, so that a rasteriser's dot grid,
    // which starts at a page corner, meets the dots the labels were drawn on.
    // A queue's paper, as the printer feeds it, gives the page its size in
    // points exactly and the job its media name; the labels stay on whole
    // dots from the corner of its printable area, where a driver's raster
    // starts.
    TZrPrintJob(const TZrPrintTarget& target, const TZrDocument& document, double dotsPerInch = 0,
                const std::optional<TQueueMedia>& paper = std::nullopt);
    // Without Finish the job is discarded: nothing is printed, no file stays.
    ~TZrPrintJob();
    TZrPrintJob(const TZrPrintJob&) = delete;
    TZrPrintJob& operator=(const TZrPrintJob&) = delete;

    // The pages turned clockwise by degrees (0, 90 or 180) on the way to
    // the printer, before the first page: a roll's label drawn across its
    // page comes out along the label the printer feeds. The paper asked
    // for is then the turned page's.
    void SetTurn(int degrees);

    void AddPage(const TZrPage& page);
    // The same in two steps: a page rendered and compressed, on any thread
    // (several at once), then added to the job in its order. Not for ZPL,
    // whose pages go in by AddPage.
    TPdfPage RenderedPage(const TZrPage& page) const;
    void AddRenderedPage(TPdfPage page);
    // Submits the pages as one job, or moves the PDF into place; returns
    // the spooler's job number (0 for a file). To a socket, returns once the
    // printer's end has taken every byte, and raises otherwise.
    int Finish();
    // Whether Finish sent a socket's printer any byte: after a failure, the
    // printer may have some labels.
    bool AnythingSent() const { return FSent; }

private:
    void SendToSocket(const std::string& path);
    // The pages' size and origin for the queue's paper and the turn.
    void PlacePages();

    TZrPrintTarget FTarget;
    std::string FPrinter; // CUPS destination, for printer targets
    std::string FTitle;
    TZrPaperSize FPaper;
    std::string FMedia; // the queue's name of its paper, when it has one
    std::optional<TQueueMedia> FQueuePaper;
    double FWidthMm;
    double FHeightMm;
    double FUnitsPerMm;                          // of the pages' drawing: dots with a resolution, else points
    vcl::TTemporaryPath FFileHeld;               // FFile, for a signal to remove until it has gone
    QTemporaryFile FFile;                        // a queue's job before the hand-over
    std::unique_ptr<vcl::TFileReplace> FReplace; // a PDF file's new content
    std::unique_ptr<TZrPdfWriter> FWriter;
    double FDotsPerInch = 0;
    int FTurn = 0;
    std::function<void(std::string_view)> FZplSink; // a ZPL job's bytes
    std::string FHost, FPort;                       // a socket's
    bool FSent = false;
};

// The host and port of a socket URI ("socket://host:9100", the port 9100
// when not given; "[::1]:9100" for an IPv6 address); raises vcl::EPrinter
// for anything else.
std::pair<std::string, std::string> SocketAddress(const std::string& uri);

// Every page of the document in one job.
void PrintDocument(const TZrDocument& document, const TZrPrintTarget& target);

// The resolution a printer target prints at by default (the queue's
// printer-resolution-default, which the spooler takes from its PPD), in dots
// per inch; none for a PDF file or a queue that does not say.
std::optional<double> DefaultDotsPerInch(const TZrPrintTarget& target);

} // namespace app
