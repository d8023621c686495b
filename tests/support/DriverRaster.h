// What a printer's driver receives: a job's PDF run through the queue's real
// filter chain (pdftopdf, then gstoraster or pdftoraster, as the PPD asks),
// as cupsfilter runs it, and the CUPS raster read back page by page. The
// PPDs are those of CUPS's own sample drivers, made with ppdc.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace testsupport {

struct DriverPage {
    QImage image;           // 8-bit grey, dark where the printer prints
    int dpiX = 0, dpiY = 0; // the raster's resolution
    int pageWidthPt = 0, pageHeightPt = 0;
    // Where the raster lies on the page: the driver's imageable area, in
    // points from the page's top-left corner (a driver with margins rasters
    // only its printable area).
    int imagingLeftPt = 0, imagingTopPt = 0;
};

// The PPD of one of CUPS's sample drivers by its file name ("laserjet",
// "zebra", "epson24", "dymo", ...), made once per test process.
QString SamplePpd(const QString& name);

// A copy of the driver's PPD (a path) whose queue stores the submitted PDF
// itself, at the resolution asked for: a test runs the driver's chain over it.
std::string StoringPpd(const QString& original, int dpi);

// The driver's pages of pdf through ppd's filter chain with the job's
// options ("media=A4", "Resolution=300dpi"); empty when the chain fails
// (error says why).
std::vector<DriverPage> DriverPages(const QString& ppd, const QString& pdf, const QStringList& options,
                                    QString* error = nullptr);

} // namespace testsupport
