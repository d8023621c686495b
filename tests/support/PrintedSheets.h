// Reads printed sheets back: PDF pages rasterised with pdftoppm, and the
// label of every cell of a grid decoded with zbar at its place.
#pragma once

#include "tests/support/SymbolDecode.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A command-line tool's exit code and output (exit code -1 when it did not
// finish within a minute).
struct ToolRun {
    int exitCode = -1;
    std::string out, err;
};
ToolRun RunTool(const QString& program, const QStringList& args);

// Every page of the PDF file as a grey image at dpi (a failed expectation
// and no pages when pdftoppm fails).
std::vector<QImage> RasterisePdf(const QString& pdf, int dpi = 300);

// The same through Ghostscript without anti-aliasing, as CUPS rasterises a
// job for a raster printer: every dot a shape touches is painted.
std::vector<QImage> RasterisePdfWithGhostscript(const QString& pdf, int dpi);

bool IsBlankPage(const QImage& page);

// The smallest rectangle holding every dark dot (grey below 128) of area on
// page; an empty rectangle when there is none.
QRect InkBox(const QImage& page, const QRect& area);

// What zbar finds in area of page, the area set on a white ground with room
// for quiet zones around it, so that nothing outside it is read.
std::vector<Decoded> DecodeArea(const QImage& page, const QRect& area);

// A rectangle in millimetres from the page's corner as the dots of a page
// rasterised at dpi.
QRect DotsOf(double leftMm, double topMm, double widthMm, double heightMm, int dpi);

// The widths in dots of the bars and spaces that a scan across area's
// middle row meets, from its first dark dot to its last (page in 8-bit grey).
std::vector<int> ElementWidths(const QImage& grayPage, const QRect& area);

// The words of a PDF file in the order pdftotext reads them: a sheet's
// captions.
std::vector<std::string> PdfWords(const QString& pdf);

// Where pdftotext finds each word: its page (from 1) and its top-left
// corner in points, for every time the word appears.
struct PdfPlace {
    int page = 0;
    double x = 0, y = 0;
    bool operator==(const PdfPlace&) const = default;
};
std::map<std::string, std::vector<PdfPlace>> PdfWordPlaces(const QString& pdf);

// The page count and page sizes in points, as poppler reads the PDF.
struct PdfInfo {
    int pages = 0;
    std::vector<QSizeF> sizes;
};
PdfInfo ReadPdfInfo(const QString& path);
// The same for a file that may be no readable PDF (a document cut short):
// nothing, and no failed expectation, when poppler cannot read it.
std::optional<PdfInfo> TryReadPdfInfo(const QString& path);

struct LabelGrid {
    int columns = 4;
    double cellWidthMm = 50;
    double cellHeightMm = 15;
    double leftMm = 10;
    double topMm = 15.15;
};

// Expects cell i of the page (row by row) to hold exactly one symbol of
// zbar type `type` reading texts[i], its first bar within 0.5 mm of the
// cell's top-left corner.
void ExpectLabelsAtCells(const QImage& page, int dpi, const LabelGrid& grid, const std::vector<std::string>& texts,
                         const std::string& type = "CODE-128");

} // namespace testsupport
