// vantrel print --turn on sheets: each label's symbol and caption turned in
// its cell, which stays where it is on the page. Every cell of the printed
// sheet, turned back, decodes with two decoders and has its caption under
// its bars, so that the caption reads along them; labels too small for the
// turned symbol are refused by name.
#include "tests/app/cli/CliFixture.h"

#include "app/runs/SheetLayout.h"
#include "app/settings/SheetSettings.h"
#include "app/templates/TemplateDatabase.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/SymbolDecode.h"
#include "tests/support/ZxingDecode.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTransform>

#include <cstdio>

using clitest::RunVantrel;
using namespace testsupport;

namespace {

constexpr int Dpi = 300;

std::string Serial(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "KORVA-%04d", n);
    return text;
}

bool DarkRow(const QImage& grey, int y) {
    for (int x = 0; x < grey.width(); ++x)
        if (grey.pixelColor(x, y).value() <= 127) return true;
    return false;
}

// The label on white with room for its quiet zones, as a scanner sees it.
QImage OnWhite(const QImage& label, int margin) {
    QImage image(label.width() + 2 * margin, label.height() + 2 * margin, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).drawImage(margin, margin, label);
    return image;
}

// One line across the bars, a few rows below their top, repeated: zxing
// reads each symbol once, however tall its bars.
QImage ScanLine(const QImage& label) {
    const QImage grey = label.convertToFormat(QImage::Format_Grayscale8);
    int top = 0;
    while (top < grey.height() && !DarkRow(grey, top)) ++top;
    const QImage line = grey.copy(0, std::min(top + 2, grey.height() - 1), grey.width(), 1);
    QImage image(grey.width(), 12, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) QPainter(&image).drawImage(0, y, line);
    return OnWhite(image, 40);
}

// The rows of the image that hold ink, as runs [first, last].
std::vector<std::pair<int, int>> InkBands(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < grey.height(); ++y) {
        if (!DarkRow(grey, y)) continue;
        if (!bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.emplace_back(y, y);
    }
    return bands;
}

app::TSheetLayout TemplateCells(const char* name) {
    const app::templates::TTemplateDatabase db = app::templates::TTemplateDatabase::Load();
    const app::templates::TLabelTemplate* t = db.Find(name);
    if (!t) ADD_FAILURE() << "no template " << name;
    return t ? app::TemplateLayout(*t) : app::TSheetLayout{};
}

app::TSheetLayout GridCells(int rows, int cols, double widthMm, double heightMm, double topMm, double leftMm) {
    app::SheetSettings s = app::DefaultSheetSettings();
    s.row = rows;
    s.col = cols;
    s.cellWidth = widthMm;
    s.cellHeight = heightMm;
    s.topMargin = topMm;
    s.leftMargin = leftMm;
    return app::GridLayout(s, false);
}

} // namespace

// A sheet's labels turned a quarter or a half in their cells: cut out of
// the rasterised page at its cell and turned back, every label decodes to
// its serial with zbar and zxing, the bars first and the caption's line
// under them (along the bars), all inside the cell.
TEST(TurnedSheets, EveryLabelTurnedInItsCellDecodesWithItsCaptionAlongTheBars) {
    struct Case {
        const char* name;
        QStringList args;
        app::TSheetLayout cells;
        int turned;
    };
    const app::SheetSettings grid = app::DefaultSheetSettings();
    const Case cases[] = {
        {"the default grid turned half", {"--turn", "180"}, app::GridLayout(grid, false), 180},
        {"a grid of tall cells turned a quarter, fitted",
         {"--turn", "90", "--fit", "--rows", "4", "--cols", "8", "--cell-width", "26", "--cell-height", "70",
          "--margins", "10,0"},
         GridCells(4, 8, 26, 70, 10, 0),
         90},
        {"CD case spines turned a quarter, fitted",
         {"--template", "Avery 5691-Spine", "--turn", "90", "--fit", "--bar-height", "2"},
         TemplateCells("Avery 5691-Spine"),
         90},
        // Too narrow for any symbol upright, the spine turns by default.
        {"CD case spines by default",
         {"--template", "Avery 5691-Spine", "--fit", "--bar-height", "2"},
         TemplateCells("Avery 5691-Spine"),
         90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.cells.cells.empty());
        QTemporaryDir dir;
        const clitest::Outcome o = RunVantrel(
            QStringList{"print", "--pdf", "turned.pdf", "--dpi", QString::number(Dpi), "--sheets", "1"} + c.args,
            dir.path());
        ASSERT_EQ(o.exitCode, 0) << o.err;
        const std::vector<QImage> pages = RasterisePdf(dir.filePath("turned.pdf"), Dpi);
        ASSERT_EQ(pages.size(), 1u);
        // The cells stay where they are: the page is the paper upright.
        EXPECT_LT(pages[0].width(), pages[0].height());
        for (std::size_t i = 0; i < c.cells.cells.size(); ++i) {
            const app::TRectOnPaper& r = c.cells.cells[i].label;
            SCOPED_TRACE("cell " + std::to_string(i));
            const QImage cell = pages[0].copy(DotsOf(r.left, r.top, r.width, r.height, Dpi));
            const QImage label = cell.transformed(QTransform().rotate(-c.turned));
            // Upright, the label is as wide as the cell is tall at a quarter turn.
            EXPECT_EQ(label.width() > label.height(), c.turned == 90 ? r.height > r.width : r.width > r.height);
            const std::string serial = Serial(10 + static_cast<int>(i));
            const std::vector<Decoded> zbar = DecodeImage(OnWhite(label, 40));
            ASSERT_EQ(zbar.size(), 1u);
            EXPECT_EQ(zbar[0].data, serial);
            const std::vector<ZxingDecoded> zxing = ZxingDecodeImage(ScanLine(label));
            ASSERT_EQ(zxing.size(), 1u) << "no symbol across the label turned back";
            EXPECT_EQ(zxing[0].text, serial);
            const std::vector<std::pair<int, int>> bands = InkBands(label);
            ASSERT_EQ(bands.size(), 2u) << "bars, a gap, then the caption";
            EXPECT_GT(bands[0].second - bands[0].first, bands[1].second - bands[1].first) << "bars over caption";
        }
    }
}

// Labels that the turned symbol does not fit are refused before anything
// is written, the message naming the first such label and, where a module
// would fit, that module.
TEST(TurnedSheets, ALabelTheTurnedSymbolDoesNotFitIsRefusedByName) {
    struct Case {
        const char* name;
        QStringList args;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        // The default grid's cells are 16.9 mm tall: too short for the bars turned.
        {"bars longer than the cell is tall",
         {"--turn", "90"},
         {"The label \"KORVA-0010\"", "row 1, column 1", "into the row below", "fits its label"}},
        // Fitted, the caption keeps its size, and is wider than the cell is tall.
        {"a caption wider than the cell is tall", {"--turn", "90", "--fit"}, {"The label \"KORVA-0010\"", "caption"}},
        // Turned, the quiet zones lie above and below the bars: the upper one
        // reaches the band along the paper's top that the printer cannot print.
        {"a quiet zone above the bars where the printer cannot print",
         {"--turn", "90", "--fit", "--rows", "1", "--cols", "6", "--cell-width", "26", "--cell-height", "70",
          "--margins", "20,20", "--printable-margin", "20.5"},
         {"The label \"KORVA-0010\"", "into the paper's unprintable margin"}},
        // Bars of the default height across a spine run into the label beside
        // it (Fit would lower them).
        {"bars higher than a spine is wide",
         {"--template", "Avery 5691-Spine", "--turn", "90"},
         {"The label \"KORVA-0011\"", "into the next label"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const clitest::Outcome o =
            RunVantrel(QStringList{"print", "--pdf", "no.pdf", "--dpi", QString::number(Dpi), "--sheets", "1"} + c.args,
                       dir.path());
        EXPECT_EQ(o.exitCode, 1) << o.err;
        for (const std::string& s : c.said) EXPECT_NE(o.err.find(s), std::string::npos) << s << " in " << o.err;
        EXPECT_FALSE(QFile::exists(dir.filePath("no.pdf")));
    }
}
