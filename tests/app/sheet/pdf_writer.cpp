// The print job's PDF writer: its pages, read back by poppler, show what the
// screen renderer shows; captions are text; failures of the device surface.
#include "app/sheet/PageRenderer.h"
#include "app/sheet/pdf/PdfWriter.h"
#include "platform/SysUtils.h"
#include "platform/qt/QtCanvas.h"
#include "tests/app/sheet/RecordedGraphics.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/SymbolDecode.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

using namespace app;

namespace {

constexpr double A4WidthPt = 595.28, A4HeightPt = 841.89;
constexpr int Dpi = 288; // three device pixels per recorded pixel at 96 ppi

// Page 1 at Dpi. Antialiased, so an edge on a pixel boundary colours no
// pixel beyond it (without, poppler widens a path of many rectangles).
QImage RasterFirstPage(const QString& pdf, const QString& dir) {
    const testsupport::ToolRun r = testsupport::RunTool(
        "pdftoppm", {"-r", QString::number(Dpi), "-f", "1", "-l", "1", "-singlefile", "-png", pdf, dir + "/page"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return QImage(dir + "/page.png").convertToFormat(QImage::Format_RGB32);
}

bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// A captioned Code 128 label, recorded as the label runs record it.
std::shared_ptr<TZrRecordedGraphic> Label(const std::string& text, const vcl::TFont& font, double angle = 0) {
    barcode::TKvBarcode bc;
    bc.SetTyp(barcode::bcCode128B);
    bc.SetModul(2);
    bc.SetHeight(60);
    bc.SetAngle(angle);
    bc.SetText(text);
    bc.SetShowText(barcode::bcoCode);
    bc.SetShowTextPosition(barcode::stpBottomCenter);
    bc.SetShowTextFont(font);
    vcl::RecordingCanvas rec = vcl::QtMeasuredRecording();
    bc.DrawBarcode(rec);
    return std::make_shared<TZrRecordedGraphic>(std::move(rec), bc.GetCanvasWidth() + 5, bc.GetCanvasHeight() + 30);
}

// Placed at whole recorded pixels, so that both rasterisers meet the same
// pixel edges (fractional edges each rounds its own way).
TZrPlaced Place(int xPx, int yPx, std::shared_ptr<const TZrRecordedGraphic> g) {
    const double pxToMm = 25.4 / TZrDocument::ScreenPpi();
    return {xPx * pxToMm, yPx * pxToMm, g->PixelWidth() * pxToMm, g->PixelHeight() * pxToMm, std::move(g)};
}

// The caption cells of a placed label, in device pixels of Dpi, a little grown:
// glyphs are drawn by two rasterisers there and may differ by a pixel.
std::vector<QRect> CaptionCells(const TZrPlaced& placed) {
    std::vector<QRect> cells;
    const auto* rec = dynamic_cast<const TZrRecordedGraphic*>(placed.graphic.get());
    const double k = Dpi / TZrDocument::ScreenPpi();
    for (const vcl::CanvasCall& call : rec->Recording().Calls())
        if (const auto* t = std::get_if<vcl::TextCall>(&call)) {
            const double x0 = placed.leftMm * Dpi / 25.4, y0 = placed.topMm * Dpi / 25.4;
            const int w = vcl::QtTextWidth(t->font, t->text), h = vcl::QtTextHeight(t->font);
            cells.push_back(
                QRect(int(x0 + t->x * k), int(y0 + t->y * k), int(w * k), int(h * k)).adjusted(-4, -4, 4, 4));
        }
    return cells;
}

TEST(PdfWriter, PagesShowWhatTheScreenShowsAndCaptionsStayText) {
    vcl::TFont underlined;
    underlined.Underline = true;
    TZrPage page;
    // Recorded pixels: a bar, a white gap beside it, a white cut across the bar.
    page.objects.push_back(Place(
        40, 80,
        Recorded({Rect(3, 2, 5, 10, vcl::clBlack), Rect(6, 2, 8, 10, vcl::clWhite), Rect(0, 6, 19, 7, vcl::clWhite)},
                 20, 15)));
    page.objects.push_back(Place(80, 230, Label("KORVA-0010", vcl::TFont{})));
    page.objects.push_back(Place(80, 450, Label("(a)\\b \xE9", underlined)));
    page.objects.push_back(Place(80, 680, Label("TURNED-77", vcl::TFont{}, 8)));

    QTemporaryDir dir;
    const QString pdfPath = dir.filePath("job.pdf");
    {
        QFile file(pdfPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        TZrPdfWriter pdf([&file](std::string_view bytes) { file.write(bytes.data(), qint64(bytes.size())); },
                         "\xC3\x89tiquettes (1)", A4WidthPt, A4HeightPt);
        pdf.BeginPage();
        TPdfOutput output(pdf.Page());
        RenderPage(page, output, 72 / 25.4);
        pdf.EndPage();
        pdf.BeginPage(); // an empty second page
        pdf.Finish();
        EXPECT_EQ(pdf.PageCount(), 2);
    }

    const testsupport::ToolRun info = testsupport::RunTool("pdfinfo", {pdfPath});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(info.err, "") << "poppler found faults in the file";
    EXPECT_NE(info.out.find("Title:           \xC3\x89tiquettes (1)"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Pages:           2"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("595.28 x 841.89 pts"), std::string::npos) << info.out;

    // The captions' face goes in as a font of its own, for the rasterisers'
    // font engines; its text maps back to Unicode.
    const testsupport::ToolRun fonts = testsupport::RunTool("pdffonts", {pdfPath});
    ASSERT_EQ(fonts.exitCode, 0) << fonts.err;
    EXPECT_NE(fonts.out.find("CID TrueType      Identity-H       yes yes yes"), std::string::npos) << fonts.out;

    const testsupport::ToolRun text = testsupport::RunTool("pdftotext", {"-enc", "Latin1", pdfPath, "-"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    for (const char* caption : {"KORVA-0010", "(a)\\b \xE9", "TURNED-77"})
        EXPECT_NE(text.out.find(caption), std::string::npos) << caption << " in\n" << text.out;

    const QImage printed = RasterFirstPage(pdfPath, dir.path());
    ASSERT_FALSE(printed.isNull());
    QImage screen = vcl::NewWhiteBitmap(printed.width(), printed.height());
    {
        QPainter painter(&screen);
        TPainterOutput output(painter);
        RenderPage(page, output, Dpi / 25.4);
    }

    // Outside the captions and the turned label every pixel agrees.
    std::vector<QRect> skip;
    for (std::size_t i = 1; i < 3; ++i)
        for (const QRect& r : CaptionCells(page.objects[i])) skip.push_back(r);
    const double mmToPx = Dpi / 25.4;
    const TZrPlaced& turned = page.objects[3];
    skip.push_back(
        QRectF(turned.leftMm * mmToPx, turned.topMm * mmToPx, turned.widthMm * mmToPx, turned.heightMm * mmToPx)
            .toAlignedRect());
    int differ = 0;
    for (int y = 0; y < printed.height(); ++y)
        for (int x = 0; x < printed.width(); ++x) {
            const QPoint p(x, y);
            if (std::any_of(skip.begin(), skip.end(), [&](const QRect& r) { return r.contains(p); })) continue;
            differ += Dark(printed, x, y) != Dark(screen, x, y);
        }
    EXPECT_EQ(differ, 0);

    // The captions' glyphs cover the same box as on the screen, within a pixel
    // or two of rounding.
    auto inkBox = [](const QImage& image, const QRect& cell) {
        QRect box;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (Dark(image, x, y)) box |= QRect(x, y, 1, 1);
        return box;
    };
    for (std::size_t i = 1; i < 3; ++i) {
        const QRect cell = CaptionCells(page.objects[i]).at(0);
        const QRect want = inkBox(screen, cell), got = inkBox(printed, cell);
        ASSERT_FALSE(want.isEmpty());
        EXPECT_LE(std::abs(got.left() - want.left()), 3) << i;
        EXPECT_LE(std::abs(got.right() - want.right()), 3) << i;
        EXPECT_LE(std::abs(got.top() - want.top()), 3) << i;
        EXPECT_LE(std::abs(got.bottom() - want.bottom()), 3) << i;
        // The same glyphs, not just the same box: the two rasterisers
        // disagree only along the outlines' edges, so every dark pixel of
        // one has a dark pixel of the other within a pixel of it.
        auto strays = [&cell](const QImage& a, const QImage& b) {
            int n = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    if (!Dark(a, x, y)) continue;
                    bool near = false;
                    for (int dy = -1; dy <= 1 && !near; ++dy)
                        for (int dx = -1; dx <= 1 && !near; ++dx) near = Dark(b, x + dx, y + dy);
                    n += !near;
                }
            return n;
        };
        if (i == 1) { // the underline of the other is drawn a pixel or two apart
            int ink = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x) ink += Dark(screen, x, y);
            EXPECT_LE(strays(screen, printed), ink / 50);
            EXPECT_LE(strays(printed, screen), ink / 50);
        }
    }

    // Every label reads back, the turned one too; the underline runs under its caption.
    std::vector<std::string> read;
    for (const auto& d : testsupport::DecodeImage(printed)) read.push_back(d.data);
    std::sort(read.begin(), read.end());
    // \xE9 is outside code set B: the symbol carries a space there.
    EXPECT_EQ(read, (std::vector<std::string>{"(a)\\b  ", "KORVA-0010", "TURNED-77"}));
    const QRect cell = CaptionCells(page.objects[2]).at(0);
    int longestRun = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        int run = 0;
        for (int x = cell.left(); x <= cell.right(); ++x) {
            run = Dark(printed, x, y) ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
    }
    EXPECT_GT(longestRun, (cell.width() - 8) * 9 / 10) << "no underline across the caption";
}

// A face of PostScript outlines (Type 1, OpenType CFF) has no TrueType
// subset: its captions travel as Type 3 outlines beside an embedded face,
// both still text, both where the screen puts them.
TEST(PdfWriter, ACaptionFaceWithoutTrueTypeOutlinesTravelsAsOutlines) {
    vcl::TFont cff;
    cff.Name = "Nimbus Sans";
    const QRawFont face = QRawFont::fromFont(vcl::QtFontOf(cff));
    ASSERT_TRUE(face.familyName() == "Nimbus Sans" && face.fontTable("glyf").isEmpty())
        << "Nimbus Sans of fonts-urw-base35 (Type 1 or OpenType CFF) is not installed";
    TZrPage page;
    page.objects.push_back(Place(80, 100, Label("KORVA-0010", vcl::TFont{})));
    page.objects.push_back(Place(80, 300, Label("NIMBUS-42", cff)));
    QTemporaryDir dir;
    const QString pdfPath = dir.filePath("job.pdf");
    {
        QFile file(pdfPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        TZrPdfWriter pdf([&file](std::string_view bytes) { file.write(bytes.data(), qint64(bytes.size())); }, "faces",
                         A4WidthPt, A4HeightPt);
        pdf.BeginPage();
        TPdfOutput output(pdf.Page());
        RenderPage(page, output, 72 / 25.4);
        pdf.Finish();
    }
    const testsupport::ToolRun fonts = testsupport::RunTool("pdffonts", {pdfPath});
    ASSERT_EQ(fonts.exitCode, 0) << fonts.err;
    EXPECT_NE(fonts.out.find("CID TrueType"), std::string::npos) << fonts.out;
    EXPECT_NE(fonts.out.find("Type 3"), std::string::npos) << fonts.out;
    const testsupport::ToolRun text = testsupport::RunTool("pdftotext", {pdfPath, "-"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    for (const char* caption : {"KORVA-0010", "NIMBUS-42"})
        EXPECT_NE(text.out.find(caption), std::string::npos) << caption << " in\n" << text.out;

    const QImage printed = RasterFirstPage(pdfPath, dir.path());
    QImage screen = vcl::NewWhiteBitmap(printed.width(), printed.height());
    {
        QPainter painter(&screen);
        TPainterOutput output(painter);
        RenderPage(page, output, Dpi / 25.4);
    }
    for (const TZrPlaced& placed : page.objects) {
        const QRect cell = CaptionCells(placed).at(0);
        int ink = 0, agree = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                ink += Dark(screen, x, y);
                agree += Dark(screen, x, y) && Dark(printed, x, y);
            }
        ASSERT_GT(ink, 0);
        EXPECT_GT(agree, ink * 2 / 3) << "the caption's glyphs are not where the screen has them";
    }
}

TEST(PdfWriter, AFailedWriteRaisesAndAnEmptyDocumentStillHasAPage) {
    // A sink that takes 1000 bytes, then fails as a full disk does.
    std::size_t room = 1000;
    auto full = [&room](std::string_view bytes) {
        if (bytes.size() > room) throw vcl::EFileError("Cannot write the print job: No space left on device");
        room -= bytes.size();
    };
    TZrPage page;
    page.objects.push_back(Place(10, 10, Label("KORVA-0010", vcl::TFont{})));
    try {
        TZrPdfWriter pdf(full, "full", A4WidthPt, A4HeightPt);
        for (int i = 0; i < 3; ++i) {
            pdf.BeginPage();
            TPdfOutput output(pdf.Page());
            RenderPage(page, output, 72 / 25.4);
            pdf.EndPage();
        }
        pdf.Finish();
        FAIL() << "a failed write went unreported";
    } catch (const vcl::EFileError& e) {
        EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos) << e.what();
    }

    std::string bytes;
    TZrPdfWriter empty([&bytes](std::string_view b) { bytes += b; }, "", A4WidthPt, A4HeightPt);
    empty.Finish();
    QTemporaryDir dir;
    QFile file(dir.filePath("empty.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), qint64(bytes.size()));
    file.close();
    const testsupport::ToolRun info = testsupport::RunTool("pdfinfo", {file.fileName()});
    EXPECT_EQ(info.err, "");
    EXPECT_NE(info.out.find("Pages:           1"), std::string::npos) << info.out;
}

// Pages drawn on threads of their own name their fonts in their own order
// of use; the document gives each page its fonts by those names, and the
// same pages give the same bytes whichever thread drew them.
TEST(PdfWriter, PagesFromOtherThreadsKeepTheirFontsAndTheirBytes) {
    vcl::TFont sans, mono;
    sans.Name = "Liberation Sans";
    mono.Name = "Liberation Mono";
    auto draw = [](TPdfPage& page, const std::vector<std::pair<vcl::TFont, std::string>>& texts) {
        double y = 100;
        for (const auto& [font, text] : texts) page.Text(font, QPointF(72, y += 40), text, vcl::clBlack);
    };
    const std::vector<std::vector<std::pair<vcl::TFont, std::string>>> pages = {
        {{sans, "Sans first"}}, {{mono, "iiii first"}, {sans, "then sans"}}};

    auto document = [&](bool threads) {
        qputenv("SOURCE_DATE_EPOCH", "1800000000");
        std::string bytes;
        TZrPdfWriter pdf([&bytes](std::string_view b) { bytes += b; }, "fonts", A4WidthPt, A4HeightPt);
        std::vector<TPdfPage> made;
        for (std::size_t i = 0; i < pages.size(); ++i) made.push_back(pdf.NewPage());
        if (threads) {
            std::vector<std::thread> drawing;
            for (std::size_t i = 0; i < pages.size(); ++i)
                drawing.emplace_back([&, i] {
                    draw(made[i], pages[i]);
                    made[i].Close();
                });
            for (std::thread& t : drawing) t.join();
        } else {
            for (std::size_t i = 0; i < pages.size(); ++i) draw(made[i], pages[i]);
        }
        for (TPdfPage& page : made) pdf.AddPage(std::move(page));
        pdf.Finish();
        qunsetenv("SOURCE_DATE_EPOCH");
        return bytes;
    };
    const std::string here = document(false), threaded = document(true);
    EXPECT_TRUE(here == threaded) << "the same pages, other bytes";

    QTemporaryDir dir;
    QFile file(dir.filePath("fonts.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(threaded.data(), qint64(threaded.size()));
    file.close();
    const testsupport::ToolRun info = testsupport::RunTool("pdfinfo", {"-isodates", file.fileName()});
    EXPECT_EQ(info.err, "") << "poppler found faults in the file";
    EXPECT_NE(info.out.find("CreationDate:    2027-01-15T08:00:00Z"), std::string::npos) << info.out;
    for (const char* p : {"1", "2"}) {
        const testsupport::ToolRun text =
            testsupport::RunTool("pdftotext", {"-f", p, "-l", p, "-layout", file.fileName(), "-"});
        EXPECT_EQ(text.err, "");
        const std::string want = std::string(p) == "1" ? "Sans first" : "iiii first";
        EXPECT_NE(text.out.find(want), std::string::npos) << text.out;
    }
    // In its own font: four monospaced i are 2.4 em wide (11 pixels to the
    // em), in the sans face under another page's name they would be 0.9.
    const testsupport::ToolRun words =
        testsupport::RunTool("pdftotext", {"-f", "2", "-l", "2", "-bbox", file.fileName(), "-"});
    double xMin = 0, xMax = 0;
    const std::size_t at = words.out.find("<word xMin=");
    ASSERT_NE(at, std::string::npos) << words.out;
    ASSERT_EQ(std::sscanf(words.out.c_str() + at, "<word xMin=\"%lf\" yMin=\"%*f\" xMax=\"%lf\"", &xMin, &xMax), 2);
    EXPECT_NEAR(xMax - xMin, 2.4 * 11, 0.5) << words.out;
    const testsupport::ToolRun fonts = testsupport::RunTool("pdffonts", {"-l", "2", file.fileName()});
    EXPECT_EQ(std::count(fonts.out.begin(), fonts.out.end(), '\n'), 4) << "two fonts:\n" << fonts.out;
}

} // namespace

// Boxes cover exactly their dots for both rasterisers without anti-aliasing
// (poppler as pdftoraster and viewers in one bit run it, Ghostscript as
// CUPS's gstoraster does), whatever their runs: bars of one top and height
// on several modules, narrowed by a dot, in a saved state, left of a moved
// origin, two alone, rows of a 2D symbol. Poppler widens a path of many
// rectangles by a dot, and a scale that is not undone exactly moves edges.
TEST(PdfWriter, BoxesCoverExactlyTheirDotsForBothRasterisers) {
    constexpr int Dots = 600, WidthDots = 1200, HeightDots = 400;
    constexpr double Unit = 72.0 / Dots;
    // Bars on modules of some dots, as a symbol's; "reduced" narrows each
    // by a dot; a 2D symbol is rows of modules.
    auto bars = [](int left, int top, int height, int module, int reduced) {
        std::vector<vcl::TRect> boxes;
        const int pattern[][2] = {{0, 2}, {3, 1}, {6, 1}, {11, 3}, {16, 4}, {22, 1}};
        for (const auto& [at, width] : pattern)
            boxes.push_back({left + at * module, top, left + (at + width) * module - 1 - reduced, top + height - 1});
        return boxes;
    };
    struct Step {
        const char* what;
        std::vector<vcl::TRect> boxes;
        bool saved = false; // drawn between Save and Restore
        int moveX = 0, moveY = 0;
    };
    std::vector<Step> steps = {
        {"the page's first paint", bars(20, 20, 100, 6, 0)},
        {"after it", bars(220, 20, 100, 6, 0)},
        {"narrowed bars", bars(420, 20, 100, 6, 1)},
        {"in a saved state", bars(620, 20, 99, 3, 0), true},
        {"lefts left of a moved origin", bars(-150, 0, 37, 6, 0), false, 1000, 20},
        {"two boxes", {{20, 200, 29, 260}, {40, 200, 40, 260}}},
        {"rows of a 2D symbol", {}},
    };
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            if ((row * 3 + col * 5) % 7 < 4)
                steps.back().boxes.push_back({300 + col * 7, 200 + row * 7, 306 + col * 7, 206 + row * 7});

    std::string bytes;
    TZrPdfWriter pdf([&bytes](std::string_view b) { bytes += b; }, "boxes", WidthDots * Unit, HeightDots * Unit, Unit);
    pdf.BeginPage();
    TPdfPage& page = pdf.Page();
    QImage expected(WidthDots, HeightDots, QImage::Format_Grayscale8);
    expected.fill(255);
    for (const Step& s : steps) {
        if (s.saved) page.Save();
        ASSERT_TRUE(page.Move(s.moveX, s.moveY));
        page.FillBoxes(s.boxes, vcl::clBlack);
        ASSERT_TRUE(page.Move(-s.moveX, -s.moveY));
        if (s.saved) page.Restore();
        for (const vcl::TRect& b : s.boxes)
            for (int y = b.top; y <= b.bottom; ++y)
                for (int x = b.left; x <= b.right; ++x) expected.setPixel(x + s.moveX, y + s.moveY, 0);
    }
    pdf.EndPage();
    pdf.Finish();
    QTemporaryDir dir;
    QFile file(dir.filePath("boxes.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), qint64(bytes.size()));
    file.close();

    const testsupport::ToolRun mono = testsupport::RunTool(
        "pdftoppm", {"-r", QString::number(Dots), "-mono", "-singlefile", file.fileName(), dir.filePath("mono")});
    ASSERT_EQ(mono.exitCode, 0) << mono.err;
    const std::vector<QImage> ghostscript = testsupport::RasterisePdfWithGhostscript(file.fileName(), Dots);
    ASSERT_EQ(ghostscript.size(), 1u);
    const std::pair<const char*, QImage> rasters[] = {
        {"poppler", QImage(dir.filePath("mono.pbm")).convertToFormat(QImage::Format_Grayscale8)},
        {"Ghostscript", ghostscript[0].convertToFormat(QImage::Format_Grayscale8)}};
    for (const auto& [name, raster] : rasters) {
        ASSERT_EQ(raster.size(), expected.size()) << name;
        for (const Step& s : steps) {
            // The dots of this step's boxes and a margin of 3 around them.
            QRect area;
            for (const vcl::TRect& b : s.boxes) area |= QRect(QPoint(b.left, b.top), QPoint(b.right, b.bottom));
            area = area.translated(s.moveX, s.moveY).adjusted(-3, -3, 3, 3);
            int wrong = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    wrong += Dark(raster, x, y) != (qGray(expected.pixel(x, y)) < 128);
            EXPECT_EQ(wrong, 0) << name << ", " << s.what;
        }
    }
}
