// An open print job of the preview component: pages are rendered into a PDF
// as they come, and the job reaches the spooler (or its file) only on Finish.
#pragma once

#include "app/preview/ZrPreview.h"

#include <QTemporaryFile>

#include <memory>
#include <string>

namespace app {

class TZrPdfWriter;

class TZrPrintJob {
public:
    // Raises vcl::EPrinter when the target printer does not exist, before
    // any file is made.
    TZrPrintJob(const TZrPrintTarget& target, const std::string& title, TZrPaperSize paper, double widthMm,
                double heightMm);
    // Without Finish the job is discarded: nothing is printed, no file stays.
    ~TZrPrintJob();
    TZrPrintJob(const TZrPrintJob&) = delete;
    TZrPrintJob& operator=(const TZrPrintJob&) = delete;

    void AddPage(const TZrPage& page);
    // Submits the pages as one job, or moves the PDF into place.
    void Finish();
    int PagesAdded() const { return FPagesAdded; }

private:
    TZrPrintTarget FTarget;
    std::string FPrinter; // CUPS destination, for printer targets
    std::string FTitle;
    TZrPaperSize FPaper;
    double FWidthMm;
    double FHeightMm;
    QTemporaryFile FFile;
    std::unique_ptr<TZrPdfWriter> FWriter;
    int FPagesAdded = 0;
};

} // namespace app
