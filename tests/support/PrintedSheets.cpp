/*
 * Runs the external PDF tools (pdftoppm, gs, pdftotext, pdfinfo) and turns what they write into
 * images, words, places and page sizes that a test can compare. Page images pass through a
 * temporary folder into memory and are then measured or decoded. A dot counts as dark when its
 * grey value is below 128, and a crop goes to the decoder only after it is set on a larger white
 * ground. A tool that fails shows up as a googletest failure, except in RunTool and
 * TryReadPdfInfo, which leave the verdict to their caller.
 */
#include "tests/support/PrintedSheets.h"

#include "tests/support/SymbolDecode.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace testsupport {

ToolRun RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    ToolRun r;
    // False also when the program could not be started. The caller then sees exit code -1 and no
    // output, and QProcess's destructor ends a program that is still running.
    if (!p.waitForFinished(60000)) return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

namespace {
// A page at 600 dpi is larger than Qt reads by default.
std::vector<QImage> ReadPages(const QString& folder) {
    // This is a setting of the whole process: 0 switches the limit off for later image reads too.
    QImageReader::setAllocationLimit(0);
    std::vector<QImage> pages;
    // Name order is page order only while the numbers are padded to one width: page-002 sorts
    // before page-010, but page-10 would sort before page-2. A file that cannot be decoded still
    // adds a null image, so the count stays that of the files.
    for (const QFileInfo& f : QDir(folder).entryInfoList({"page*.png"}, QDir::Files, QDir::Name))
        pages.emplace_back(f.filePath());
    return pages;
}
} // namespace

std::vector<QImage> RasterisePdf(const QString& pdf, int dpi) {
    // Deleted with its files on return, by which time ReadPages has loaded the images into memory.
    QTemporaryDir out;
    QProcess p;
    p.start("pdftoppm", {"-r", QString::number(dpi), "-gray", "-png", pdf, out.filePath("page")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftoppm failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return ReadPages(out.path());
}

std::vector<QImage> RasterisePdfWithGhostscript(const QString& pdf, int dpi) {
    QTemporaryDir out;
    QProcess p;
    // Ghostscript fills in %03d itself, one file per page; the zero padding keeps the order
    // ReadPages relies on up to page 999.
    p.start("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pnggray", "-r" + QString::number(dpi),
                   "-dGraphicsAlphaBits=1", "-dTextAlphaBits=1", "-sOutputFile=" + out.filePath("page-%03d.png"), pdf});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "gs failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return ReadPages(out.path());
}

// Measures run lengths along one row. White, white, dark, dark, dark, white, dark gives {3, 1, 1}:
// the entries alternate bar and space and begin and end with a bar, so their number is odd unless
// no bar is met. The middle row of area must lie inside the image.
std::vector<int> ElementWidths(const QImage& gray, const QRect& area) {
    const int y = area.center().y();
    const uchar* line = gray.constScanLine(y);
    std::vector<int> widths;
    bool dark = false;
    int run = 0;
    for (int x = std::max(area.left(), 0); x <= std::min(area.right(), gray.width() - 1); ++x) {
        const bool d = line[x] < 128;
        if (widths.empty() && run == 0 && !d) continue; // before the first bar
        if (run > 0 && d != dark) {
            widths.push_back(run);
            run = 0;
        }
        dark = d;
        ++run;
    }
    // A light run still open at the end is the ground after the last bar and is dropped.
    if (run > 0 && dark) widths.push_back(run);
    return widths;
}

bool IsBlankPage(const QImage& page) {
    const QImage g = page.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < g.height(); ++y) {
        const uchar* line = g.constScanLine(y);
        for (int x = 0; x < g.width(); ++x)
            if (line[x] < 128) return false;
    }
    return true;
}

QRect InkBox(const QImage& page, const QRect& area) {
    // Clipped first because QImage::copy fills what lies beyond the image with zeros, which would
    // count as ink.
    const QRect within = area.intersected(page.rect());
    // Only the area converted: a page at 600 dpi is 35 million dots.
    const QImage g = page.copy(within).convertToFormat(QImage::Format_Grayscale8);
    // Start values that any dark dot replaces; if none is found, left stays greater than right and
    // marks the empty result.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = 0; y < g.height(); ++y) {
        const uchar* line = g.constScanLine(y);
        for (int x = 0; x < g.width(); ++x)
            if (line[x] < 128) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    }
    // The box was found in the crop's coordinates. With within starting at (200, 100), a dot at
    // (5, 7) of the crop is (205, 107) on the page.
    return left > right ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom)).translated(within.topLeft());
}

std::vector<Decoded> DecodeArea(const QImage& page, const QRect& area) {
    const QImage crop = page.copy(area).convertToFormat(QImage::Format_Grayscale8);
    QImage padded(crop.width() + 200, crop.height() + 200, QImage::Format_Grayscale8);
    padded.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the image is decoded.
    QPainter(&padded).drawImage(100, 100, crop);
    return DecodeImage(padded);
}

QRect DotsOf(double leftMm, double topMm, double widthMm, double heightMm, int dpi) {
    // Both edges are rounded, not the width, so rectangles that adjoin in millimetres neither
    // overlap nor leave a gap. At 300 dpi, 10 mm plus 50 mm runs from dot 118 to 708, and one
    // starting at 60 mm begins at 709. The -1 is there because QRect's corners are inclusive.
    const double d = dpi / 25.4;
    return QRect(QPoint(static_cast<int>(std::lround(leftMm * d)), static_cast<int>(std::lround(topMm * d))),
                 QPoint(static_cast<int>(std::lround((leftMm + widthMm) * d)) - 1,
                        static_cast<int>(std::lround((topMm + heightMm) * d)) - 1));
}

std::vector<std::string> PdfWords(const QString& pdf) {
    const ToolRun r = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> words;
    // The pattern also takes in the form feed pdftotext puts after a page, so words of different
    // pages stay apart.
    for (const QString& w : QString::fromStdString(r.out).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
        words.push_back(w.toStdString());
    return words;
}

std::map<std::string, std::vector<PdfPlace>> PdfWordPlaces(const QString& pdf) {
    const ToolRun r = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, std::vector<PdfPlace>> places;
    int page = 0;
    // Takes xMin, yMin and the text as it stands between the tags; an escaped character stays
    // escaped in the map's key.
    static const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
    for (const QString& line : QString::fromStdString(r.out).split('\n')) {
        // A page's tag comes before its words, so the count is already that page's number, from 1,
        // when they are read.
        if (line.contains(QStringLiteral("<page "))) ++page;
        const QRegularExpressionMatch m = word.match(line);
        if (m.hasMatch())
            places[m.captured(3).toStdString()].push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return places;
}

namespace {
// Either info or the error text is filled, so one reader serves both the caller that reports a
// failure and the one that stays quiet.
struct PdfInfoRead {
    std::optional<PdfInfo> info;
    std::string error;
};

PdfInfoRead RunPdfInfo(const QString& path) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Given a page range, pdfinfo prints a size line for each page instead of one for the
    // document, and it cuts the range at the last page.
    p.start("pdfinfo", {"-f", "1", "-l", "100000", path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {std::nullopt, p.readAll().toStdString()};
    PdfInfo info;
    const QString out = QString::fromLocal8Bit(p.readAll());
    static const QRegularExpression pages(R"(^Pages:\s+(\d+))", QRegularExpression::MultilineOption);
    // A line such as "Page    1 size: 595.276 x 841.89 pts" gives the size (595.276, 841.89).
    static const QRegularExpression size(R"(^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)",
                                         QRegularExpression::MultilineOption);
    if (auto m = pages.match(out); m.hasMatch()) info.pages = m.captured(1).toInt();
    for (auto it = size.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        info.sizes.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return {info, {}};
}
} // namespace

PdfInfo ReadPdfInfo(const QString& path) {
    PdfInfoRead read = RunPdfInfo(path);
    if (!read.info) {
        ADD_FAILURE() << "pdfinfo failed: " << read.error;
        return {};
    }
    return *read.info;
}

std::optional<PdfInfo> TryReadPdfInfo(const QString& path) { return RunPdfInfo(path).info; }

void ExpectLabelsAtCells(const QImage& page, int dpi, const LabelGrid& grid, const std::vector<std::string>& texts,
                         const std::string& type) {
    const double pxPerMm = dpi / 25.4;
    const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // With 4 columns, i = 5 is row 1, column 1; in the default grid that cell starts at 60 mm
        // and 30.15 mm.
        const int r = static_cast<int>(i) / grid.columns, c = static_cast<int>(i) % grid.columns;
        const double x0 = c * grid.cellWidthMm + grid.leftMm, y0 = r * grid.cellHeightMm + grid.topMm;
        // The cell with 3 mm before it and 1 mm above it, on a white ground
        // with quiet zones, so the neighbours stay out.
        const QRect area(static_cast<int>((x0 - 3) * pxPerMm), static_cast<int>((y0 - 1) * pxPerMm),
                         static_cast<int>(grid.cellWidthMm * pxPerMm),
                         static_cast<int>((grid.cellHeightMm + 0.5) * pxPerMm));
        const QImage crop = gray.copy(area);
        QImage padded(crop.width() + 200, crop.height() + 200, QImage::Format_Grayscale8);
        padded.fill(Qt::white);
        QPainter(&padded).drawImage(100, 100, crop);
        const auto decoded = DecodeImage(padded);
        // Leaves this function at the first cell without exactly one symbol, which also guards
        // decoded[0] below; the calling test goes on.
        ASSERT_EQ(decoded.size(), 1u) << "cell " << i << ", expected " << texts[i];
        EXPECT_EQ(decoded[0].type, type) << texts[i];
        EXPECT_EQ(decoded[0].data, texts[i]);

        // The first bar's top-left corner, where the cell starts.
        int firstX = -1, firstY = -1;
        // Goes column by column to find the leftmost dark column; the next loop then takes the
        // topmost dark dot within that column only.
        for (int x = 0; x < crop.width() && firstX < 0; ++x)
            for (int y = 0; y < crop.height(); ++y)
                if (qGray(crop.pixel(x, y)) < 128) {
                    firstX = x;
                    break;
                }
        ASSERT_GE(firstX, 0) << texts[i];
        for (int y = 0; y < crop.height() && firstY < 0; ++y)
            if (qGray(crop.pixel(firstX, y)) < 128) firstY = y;
        // Positions in the crop become page positions by adding area's corner. At 300 dpi the
        // tolerance is about 5.9 dots.
        EXPECT_NEAR(area.left() + firstX, x0 * pxPerMm, 0.5 * pxPerMm) << texts[i];
        EXPECT_NEAR(area.top() + firstY, y0 * pxPerMm, 0.5 * pxPerMm) << texts[i];
    }
}

} // namespace testsupport
