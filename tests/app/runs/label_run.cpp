// Label numbering, sheet layout and the cell bitmap of the preview run.
#include "tests/app/runs/LabelRunFixture.h"

#include "app/templates/TemplateDatabase.h"
#include "platform/SysUtils.h"
#include "platform/qt/QtCanvas.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using namespace app;
using namespace labelrun_test;

// The expected values fit a scale of 1123 pixels to 297 mm, about 3.7811 per millimetre, with the
// fraction dropped: 15 mm is 56.7 and gives 56, 20 mm is 75.6 and gives 75. Not-a-number becomes 0
// and values beyond the int range stop at its ends, because a plain cast of either to int is
// undefined in C++.
TEST(LabelRunUnits, MillimetresToPixelsTruncateAndSurviveDamagedValues) {
    const struct {
        double mm;
        int px;
    } cases[] = {
        {15, 56},
        {50, 189},
        {20, 75},
        {297, 1123},
        {0, 0},
        {-1, -3}, // toward zero, not down
        {std::nan(""), 0},
        {1e300, std::numeric_limits<int>::max()},
        {-1e300, std::numeric_limits<int>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max()},
    };
    for (const auto& c : cases) EXPECT_EQ(MmToPx(c.mm), c.px) << c.mm;
}

// A format index stands for a row of SheetFormats(). SymbologyOfFormat has no answer for a libzint
// row, which ZintOfFormat resolves instead, and neither has one for the index just past the end.
TEST(LabelRunUnits, FormatItemsMapToSymbologies) {
    EXPECT_EQ(SymbologyOfFormat(0), barcode::bcCode128B);
    EXPECT_EQ(SymbologyOfFormat(1), barcode::bcCodeEAN128B);
    EXPECT_EQ(SymbologyOfFormat(2), barcode::bcCode39);
    EXPECT_EQ(SymbologyOfFormat(3), barcode::bcCode93);
    EXPECT_EQ(SymbologyOfFormat(-1), std::nullopt);
    // Every other symbology of the engine follows once, then libzint's.
    const std::vector<TSheetFormat>& formats = SheetFormats();
    // Fatal on a mismatch, because the lines below index the table directly.
    ASSERT_EQ(formats.size(), 4u + 19 + zint::ZintSymbologies().size());
    // An empty optional never equals a number, so a row without an engine type is not counted for
    // any t.
    for (int t = 0; t < barcode::BarcodeTypeCount; ++t)
        EXPECT_EQ(std::count_if(formats.begin(), formats.end(), [t](const TSheetFormat& f) { return f.engine == t; }),
                  1)
            << t;
    EXPECT_EQ(SymbologyOfFormat(4), barcode::bcCode_2_5_interleaved);
    EXPECT_EQ(formats[4].item, "Interleaved 2 of 5");
    // Row 23 is the first libzint row: it follows the four leading items (0 to 3) and the nineteen
    // further engine rows (4 to 22).
    const int qr = 4 + 19;
    EXPECT_EQ(SymbologyOfFormat(qr), std::nullopt);
    EXPECT_EQ(ZintOfFormat(qr), &zint::ZintSymbologies()[0]);
    EXPECT_EQ(SymbologyOfFormat(int(formats.size())), std::nullopt);
    EXPECT_EQ(ZintOfFormat(int(formats.size())), nullptr);

    // One set of spellings: the items first, then the engine's and libzint's names.
    const struct {
        // A value of 0 or more is the exact row expected. -1 asks only for an engine row whose
        // item spells the same as the engine's own title, so the test need not know its index, and
        // -2 means the name must not be found.
        const char* name;
        int item;
    } names[] = {{"Code 128", 0}, {"code128", 0}, {"CODE-128", 0}, {"EAN128", 1},  {"Code 39", 2},  {"code_93", 3},
                 {"EAN-13", -1},  {"ean13", -1},  {"QR Code", qr}, {"qrcode", qr}, {"no such", -2}, {"Code 128 A", -1}};
    for (const auto& n : names) {
        const std::optional<int> item = FormatOfName(n.name);
        if (n.item == -2) {
            EXPECT_EQ(item, std::nullopt) << n.name;
        } else if (n.item == -1) {
            ASSERT_TRUE(item) << n.name;
            // The engine field is tested first because the right-hand side dereferences it; &&
            // skips that when the row has none.
            EXPECT_TRUE(formats[*item].engine &&
                        barcode::SymbologyNameKey(formats[*item].item) ==
                            barcode::SymbologyNameKey(barcode::BCdata[*formats[*item].engine].Title))
                << n.name;
        } else {
            EXPECT_EQ(item, n.item) << n.name;
        }
    }
    EXPECT_EQ(FormatOfName("EAN-13"), FormatOfName("EAN13"));
}

// The checks find the cells a label's ink may meet through the layout's
// index by top edge: it must visit every cell a look at each would find,
// whatever the cells' order, heights or damaged edges.
TEST(SheetLayoutIndex, CellsNearARectangleAreThoseAScanOfEveryCellFinds) {
    std::mt19937 random(26);
    auto mm = [&](double from, double to) { return std::uniform_real_distribution<double>(from, to)(random); };
    std::vector<TRectOnPaper> drawn;
    // Rows of alike tops out of order, heights of 1 to 40 mm.
    for (int j = 0; j < 150; ++j)
        drawn.push_back({mm(0, 200), std::floor(mm(0, 20)) * 15, mm(1, 60), j % 7 == 0 ? mm(20, 40) : mm(1, 15)});
    // Edges that are no finite number: no top to sort by, yet the last one
    // meets everything below its top.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    drawn.push_back({10, nan, 10, 10});
    drawn.push_back({10, 10, 10, nan});
    drawn.push_back({0, 100, 300, inf});
    TSheetLayout layout;
    layout.SetDrawn(drawn);
    for (int q = 0; q < 300; ++q) {
        const TRectOnPaper r{mm(-20, 220), mm(-20, 320), mm(0, 40), mm(0, 40)};
        std::vector<std::size_t> found, scanned;
        layout.ForTops([&](double top) { return r.top < top + layout.tallest; },
                       [&](double top) { return top < r.Bottom(); },
                       [&](std::size_t j) {
                           if (drawn[j].Intersects(r)) found.push_back(j);
                       });
        for (std::size_t j = 0; j < drawn.size(); ++j)
            if (drawn[j].Intersects(r)) scanned.push_back(j);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, scanned) << r.left << ", " << r.top;
    }
}

TEST_F(LabelRunTest, PrepareSetsHeightSymbologyNumberAndCellHeight) {
    sheet.codeFormat = 2;
    sheet.SetPrefix("ABC-"); // the window upper-cased it into the record
    // The pixel values come from the sheet's millimetres: a 15 mm cell is 56 pixels high. The
    // second PrepareRun below works on the same bc, which is how the test sees that Code 39 is
    // kept.
    run.PrepareRun(sheet);
    EXPECT_EQ(bc.Height(), 37);
    EXPECT_EQ(bc.Typ(), barcode::bcCode39);
    EXPECT_EQ(run.WorkPrefix(), "ABC-");
    EXPECT_EQ(run.RunningNumber(), 10);
    EXPECT_EQ(cell.height, 56);

    // No selection keeps the symbology; a bar height whose pixel product
    // leaves 32 bits wraps as the integer arithmetic does.
    sheet.codeFormat = -1;
    // The wrapped product is then divided by 297 and truncated toward zero: -2147308406 / 297 is
    // -7229994.6, which gives -7229994.
    sheet.barHeight = 1912430; // x 1123 = 2147658890 -> -2147308406
    run.PrepareRun(sheet);
    EXPECT_EQ(bc.Typ(), barcode::bcCode39);
    EXPECT_EQ(bc.Height(), -7229994);
}

// A number longer than the digit count overflows: the first prefix character moves on by one and
// numbering restarts at 1. With 4 digits, 9999 + 1 has five characters, so KORVA- becomes LORVA-
// and the label reads 0001. The minus sign counts as a character: -999 still fits in four, -1000
// does not. The number itself wraps at 32 bits, and with 11 digits even the lowest value fits, so
// that case leaves the prefix alone.
TEST_F(LabelRunTest, NumbersAdvanceAndOverflowIntoThePrefix) {
    const std::int32_t maxInt = std::numeric_limits<std::int32_t>::max();
    const struct {
        const char* prefix;
        std::int32_t value;
        std::int32_t increment;
        std::int32_t length;
        std::vector<std::string> labels;
        // The running number after the last label, already advanced and ready for a following one:
        // after LORVA-0002 it is 3.
        std::int32_t next;
    } cases[] = {
        {"KORVA-", 9998, 1, 4, {"KORVA-9998", "KORVA-9999", "LORVA-0001", "LORVA-0002"}, 3},
        {"KORVA-", -999, -1, 4, {"KORVA--999", "LORVA-0001", "LORVA-0000", "LORVA--001"}, -2},
        {"KORVA-", 10, 0, 4, {"KORVA-0010", "KORVA-0010", "KORVA-0010"}, 10},
        {"", 98, 1, 2, {"98", "99", "01"}, 2}, // nothing to advance; restarts all the same
        {"K-", 99, 1, 2, {"K-99", "L-01"}, 2}, // a second overflow advances the same character
        {"K-", 9, 1, 1, {"K-9", "L-1", "L-2"}, 3},
        {"K-",
         maxInt,
         1,
         11,
         {"K-02147483647", "K--2147483648", "K--2147483647"},
         std::numeric_limits<std::int32_t>::min() + 2},
        {"ABCDEFGHIJKLMNOPQRSTUVWX", 10, 1, 4, {"ABCDEFGHIJKLMNOPQRSTUVWX0010"}, 11},
    };
    for (const auto& c : cases) {
        sheet.SetPrefix(c.prefix);
        sheet.value = c.value;
        sheet.increment = c.increment;
        sheet.length = c.length;
        sheet.row = 1;
        // One row with a column for each expected label, so the page holds just the labels of the
        // case.
        sheet.col = static_cast<int>(c.labels.size());
        sheet.pageWidth = 1000;
        Preview();
        EXPECT_EQ(LabelTexts(document.Page(0)), c.labels) << c.prefix << " " << c.value;
        EXPECT_EQ(run.RunningNumber(), c.next) << c.prefix << " " << c.value;
    }
}

// The digit count comes from the sheet record and may hold any 32-bit value. Zero and negative
// counts behave alike: even the restarted 1 is too long for them, yet each label overflows once
// rather than looping until it fits.
TEST_F(LabelRunTest, DamagedDigitCountsFormatSafely) {
    // Thirty zeros and a two-digit number make up the 32 characters at which padding stops. A
    // 32-bit number has at most 11 characters, sign included, so it cannot outgrow that.
    const std::string zeros(30, '0');
    const struct {
        const char* prefix;
        std::int32_t length;
        std::vector<std::string> labels;
    } cases[] = {
        // Every number is longer than 0 characters: every label overflows, once.
        {"KORVA-", 0, {"LORVA-1", "MORVA-1", "NORVA-1"}},
        {"KORVA-", -5, {"LORVA-1", "MORVA-1", "NORVA-1"}},
        // Padding stops at 32 characters; such numbers never overflow.
        {"K-", 1000000, {"K-" + zeros + "10", "K-" + zeros + "11", "K-" + zeros + "12"}},
        {"K-",
         std::numeric_limits<std::int32_t>::max(),
         {"K-" + zeros + "10", "K-" + zeros + "11", "K-" + zeros + "12"}},
    };
    for (const auto& c : cases) {
        sheet.SetPrefix(c.prefix);
        sheet.length = c.length;
        sheet.row = 1;
        sheet.col = 3;
        sheet.pageWidth = 1000;
        Preview();
        EXPECT_EQ(LabelTexts(document.Page(0)), c.labels) << c.length;
    }

    // The first byte wraps from 255 to 0 (text only: no symbology carries it).
    sheet.SetPrefix("\xFF-");
    sheet.length = 0;
    run.PrepareRun(sheet);
    // The length is passed explicitly because the text begins with a zero byte, which would
    // otherwise end the string at once. The next call overflows again and moves that byte from 0
    // to 1.
    EXPECT_EQ(run.NextLabelText(), std::string("\0-1", 3));
    EXPECT_EQ(run.NextLabelText(), "\x01-1");
}

TEST_F(LabelRunTest, DefaultSheetFillsA4WithSeventyTwoLabelsAtTheirCells) {
    Preview();
    ASSERT_EQ(document.PageCount(), 1);
    const TZrPage& page = document.Page(0);
    ASSERT_EQ(page.objects.size(), 72u);
    EXPECT_EQ(LabelTexts(page), Series("KORVA-", 10, 72));
    for (int i = 0; i < 72; ++i) {
        // Labels run along a row before going down, four to a row. Label 5 is in row 1, column 1,
        // so its left edge is at 60 mm and its top at 30.15 mm.
        const int r = i / 4, c = i % 4;
        EXPECT_DOUBLE_EQ(page.objects[i].leftMm, c * 50 + 10.0) << i;
        EXPECT_DOUBLE_EQ(page.objects[i].topMm, r * 15 + 15.15) << i;
        EXPECT_EQ(page.objects[i].graphic->PixelWidth(), 189);
        EXPECT_EQ(page.objects[i].graphic->PixelHeight(), 56);
    }
    EXPECT_EQ(run.RunningNumber(), 82);
}

TEST_F(LabelRunTest, AnySheetOfThePrintCanBePreviewed) {
    sheet.pageNo = 3;
    run.PrepareRun(sheet);
    // The sheet index counts from zero, so 2 is the third sheet. The labels of the two sheets
    // before it are passed over: it starts at 10 + 144 = 154 and leaves the running number at 226,
    // as if all three had been drawn.
    ASSERT_TRUE(run.PreviewRun(document, font, {}, 2));
    EXPECT_EQ(LabelTexts(document.Page(0)), Series("KORVA-", 10 + 2 * 72, 72));
    EXPECT_EQ(run.RunningNumber(), 10 + 3 * 72);
}

TEST_F(LabelRunTest, PreviewMarksTheLabelsAPrintWouldRefuseOrWarnAbout) {
    sheet.codeFormat = 2;
    sheet.SetPrefix("KORVA-LONG-"); // Code 39: wider than the 50 mm cells
    std::vector<TLabelProblem> problems;
    run.PrepareRun(sheet);
    ASSERT_TRUE(run.PreviewRun(document, font, {}, 0, &problems));
    ASSERT_EQ(problems.size(), 72u);
    const auto& marks = document.Page(0).marks;
    ASSERT_EQ(marks.size(), 72u);
    // Columns 1 to 3 run into their neighbour, the last off the paper.
    for (int i = 0; i < 72; ++i) {
        EXPECT_TRUE(marks[i].refused) << i;
        EXPECT_EQ(problems[i].kind, i % 4 != 3 ? TLabelProblem::OverlapsNeighbour : TLabelProblem::LeavesPaper);
        EXPECT_DOUBLE_EQ(marks[i].leftMm, i % 4 * 50 + 10.0);
    }
    EXPECT_EQ(
        problems[0].Message().rfind("The label \"KORVA-LONG-0010\" (sheet 1, row 1, column 1): its symbol runs ", 0),
        0u)
        << problems[0].Message();

    // Centred short symbols keep their quiet zones: nothing to mark but
    // the last column's, centred into the sheet's 10 mm right margin.
    sheet = DefaultSheetSettings();
    run.SetCentred(true);
    problems.clear();
    run.PrepareRun(sheet);
    ASSERT_TRUE(run.PreviewRun(document, font, {}, 0, &problems));
    ASSERT_EQ(problems.size(), 18u);
    for (const TLabelProblem& p : problems) {
        EXPECT_EQ(p.kind, TLabelProblem::IntoRightMargin) << p.Message();
        EXPECT_EQ(p.column, 3) << p.Message();
    }
    sheet.rightMargin = 0;
    problems.clear();
    run.PrepareRun(sheet);
    ASSERT_TRUE(run.PreviewRun(document, font, {}, 0, &problems));
    EXPECT_TRUE(problems.empty()) << problems.front().Message();
    EXPECT_TRUE(document.Page(0).marks.empty());
}

// A grid's right and bottom margins are guides of the preview, and a
// symbol that reaches into one is warned, once a label, the dry run as the
// preview; its quiet zone and caption may lie there, as the first
// column's quiet zone lies in the left margin.
TEST_F(LabelRunTest, ASymbolInTheRightOrBottomMarginIsWarned) {
    run.SetDotsPerInch(300);
    auto preview = [&](std::vector<TLabelProblem>& problems) {
        problems.clear();
        run.PrepareRun(sheet);
        ASSERT_TRUE(run.PreviewRun(document, font, {}, 0, &problems));
        TRunReport report;
        run.PrepareRun(sheet);
        run.CheckRun(font, report);
        EXPECT_EQ(report.Lines().size(), problems.empty() ? 0u : 1u) << "the dry run as the preview";
    };
    std::vector<TLabelProblem> problems;
    preview(problems);
    EXPECT_TRUE(problems.empty()) << "the default sheet: " << problems.front().Message();
    const std::vector<TZrGuide>& guides = document.Page(0).guides;
    ASSERT_EQ(guides.size(), 2u);
    EXPECT_EQ(guides[0].kind, TZrGuide::RightMargin);
    EXPECT_DOUBLE_EQ(guides[0].leftMm, 200);
    EXPECT_DOUBLE_EQ(guides[0].widthMm, 10);
    EXPECT_EQ(guides[0].why, "The right margin (10 mm): no label's symbol may reach here");
    EXPECT_EQ(guides[1].kind, TZrGuide::BottomMargin);
    EXPECT_DOUBLE_EQ(guides[1].topMm, 297 - 15.15);

    // Where the last column's bars end, from how far they reach into a wide margin.
    sheet.rightMargin = 30;
    preview(problems);
    ASSERT_EQ(problems.size(), 18u);
    for (const TLabelProblem& p : problems) {
        EXPECT_EQ(p.kind, TLabelProblem::IntoRightMargin);
        EXPECT_EQ(p.column, 3);
        EXPECT_TRUE(document.Page(0).marks[&p - problems.data()].why == p.Message());
    }
    const double barsEnd = 180 + problems[0].byMm;
    EXPECT_NE(problems[0].Message().find("The label \"KORVA-0013\" (sheet 1, row 1, column 4): its symbol reaches " +
                                         vcl::Format("%.1f", problems[0].byMm) + " mm into the right margin"),
              std::string::npos)
        << problems[0].Message();
    // A millimetre in warns by that much; a millimetre out leaves only the quiet zone there.
    sheet.rightMargin = 210 - barsEnd + 1;
    preview(problems);
    ASSERT_EQ(problems.size(), 18u);
    EXPECT_NEAR(problems[0].byMm, 1, 0.09);
    sheet.rightMargin = 210 - barsEnd - 1;
    preview(problems);
    EXPECT_TRUE(problems.empty()) << problems.front().Message();

    // The bottom row's captions lie in the default bottom margin; its bars
    // do once the margin is taller.
    sheet = DefaultSheetSettings();
    sheet.bottomMargin = 20;
    preview(problems);
    ASSERT_EQ(problems.size(), 4u);
    for (const TLabelProblem& p : problems) {
        EXPECT_EQ(p.kind, TLabelProblem::IntoBottomMargin) << p.Message();
        EXPECT_EQ(p.row, 17);
    }
    EXPECT_NE(problems[0].Message().find("mm into the bottom margin"), std::string::npos) << problems[0].Message();
}

// The template list and the run judge a label's place on the paper by one
// rule: every sheet listed printable has all its cells' symbol room on the
// paper (those whose figures, rounded in points, put two labels of
// 297.638 pt on A4's 595.276), and a refusal never reads "0.0 mm".
TEST_F(LabelRunTest, EveryTemplateListedPrintableHasItsCellsOnThePaper) {
    const templates::TTemplateDatabase db = templates::TTemplateDatabase::Load();
    const templates::TLabelTemplate* herma = db.Find("Herma 4625");
    ASSERT_TRUE(herma);
    EXPECT_TRUE(herma->Supported());
    EXPECT_GT(TemplateLayout(*herma).cells[1].label.Right(), herma->paper.width) << "the case that shows the fault";
    // Three labels of 70.2 mm on A4: the outline passes the edge, which is
    // then the cut; their symbols' room is on the paper.
    const templates::TLabelTemplate* herma4464 = db.Find("Herma 4464");
    ASSERT_TRUE(herma4464);
    EXPECT_TRUE(herma4464->Supported()) << herma4464->unsupported;
    int checked = 0;
    for (const templates::TLabelTemplate& t : db.Templates()) {
        if (!t.Supported() || t.paper.roll) continue;
        SCOPED_TRACE(t.Name());
        sheet = DefaultSheetSettings();
        sheet.pageNo = 1;
        run.SetTemplate(t);
        run.SetDotsPerInch(300);
        const std::string refusal = Refusal();
        EXPECT_EQ(refusal.find("lies "), std::string::npos) << refusal;
        EXPECT_EQ(refusal.find(" 0.0 mm"), std::string::npos) << refusal;
        ++checked;
    }
    EXPECT_GT(checked, 1000);
    run.SetTemplate(std::nullopt);
}

// The default sheet in every symbology, at the resolutions of label and
// office printers: a symbol too big for its label is refused naming a
// module that fits, never by a rounding ("runs 0.0 mm into the next label").
TEST_F(LabelRunTest, TheDefaultSheetIsRefusedOnlyForWhatReallyDoesNotFit) {
    const auto& formats = SheetFormats();
    for (std::size_t f = 0; f < formats.size(); ++f)
        for (const double dpi : {203.0, 300.0, 600.0}) {
            SCOPED_TRACE(formats[f].item + " at " + std::to_string(int(dpi)) + " dpi");
            sheet = DefaultSheetSettings();
            sheet.codeFormat = static_cast<std::int16_t>(f);
            run.SetDotsPerInch(dpi);
            const std::string refusal = Refusal();
            EXPECT_EQ(refusal.find(" 0.0 mm"), std::string::npos) << refusal;
            EXPECT_EQ(refusal.find(" 0.000 mm"), std::string::npos) << refusal;
            if (refusal.find("into the next label") != std::string::npos ||
                refusal.find("into the row below") != std::string::npos) {
                EXPECT_NE(refusal.find("; a module of "), std::string::npos) << refusal;
            }
            if (formats[f].item == "Data Matrix") {
                EXPECT_EQ(refusal, "");
            }
        }
}

// A cell is placed only if its far edge, offset included, stays within the page: 4 x 50 + 10 = 210
// fits a 210 mm page exactly, while 209.99 mm leaves three columns. Cells left out use up no
// number, so the texts stay consecutive. Zero or negative counts still give a page, but an empty
// one.
TEST_F(LabelRunTest, PreviewPlacesOnlyCellsWithinThePage) {
    const struct {
        int col, row;
        double pageWidth, pageHeight;
        int perRow, rows;
    } cases[] = {
        {5, 18, 210, 297, 4, 18}, // 5 x 50 + 10 > 210
        {4, 20, 210, 297, 4, 18}, // 19 x 15 + 15.15 > 297
        {4, 18, 209.99, 297, 3, 18}, {0, 18, 210, 297, 0, 0},
        {4, -1, 210, 297, 0, 0},     {4, 18, 40, 297, 0, 0}, // not even one cell fits
    };
    for (const auto& c : cases) {
        sheet.col = c.col;
        sheet.row = c.row;
        sheet.pageWidth = c.pageWidth;
        sheet.pageHeight = c.pageHeight;
        Preview();
        ASSERT_EQ(document.PageCount(), 1);
        const TZrPage& page = document.Page(0);
        ASSERT_EQ(page.objects.size(), static_cast<std::size_t>(c.perRow * c.rows)) << c.col << "x" << c.row;
        EXPECT_EQ(LabelTexts(page), Series("KORVA-", 10, c.perRow * c.rows));
        // The remainder by perRow is never taken when perRow is 0, because the page then has no
        // objects.
        for (std::size_t i = 0; i < page.objects.size(); ++i)
            EXPECT_DOUBLE_EQ(page.objects[i].leftMm, static_cast<int>(i) % c.perRow * 50 + 10.0);
        EXPECT_EQ(run.RunningNumber(), 10 + c.perRow * c.rows);
    }
}

// The labels share one cell bitmap, so after the run it shows the second of the two, and bc still
// holds that label's text.
TEST_F(LabelRunTest, CellBitmapHoldsTheLastLabelWithBarsAndCaptionInPlace) {
    sheet.row = 1;
    sheet.col = 2;
    Preview();
    ASSERT_EQ(cell.Bitmap().width(), 189);
    ASSERT_EQ(cell.Bitmap().height(), 56);
    EXPECT_EQ(bc.Text(), "KORVA-0011");

    // The bitmap is exactly what DrawBarcode paints on a fresh white bitmap.
    QImage direct = vcl::NewWhiteBitmap(189, 56);
    {
        // The inner scope ends the painter before the image is compared; a QPainter must not still
        // be active on it then.
        QPainter painter(&direct);
        vcl::QtCanvas canvas(painter);
        bc.DrawBarcode(canvas);
    }
    EXPECT_EQ(cell.Bitmap(), direct);

    // Code 128 starts with a bar: column 0 is black on rows 0..37 only.
    for (int y = 0; y < 56; ++y) EXPECT_EQ(cell.Bitmap().pixel(0, y) == qRgb(0, 0, 0), y <= 37) << y;
    // Finds the first row below the bars that has a dark pixel and counts such rows. The break
    // counts a row once however many dark pixels it has; first stays -1 if there are none.
    auto darkRows = [](const QImage& image) {
        int first = -1, count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128 && y > 37) {
                    if (first < 0) first = y;
                    ++count;
                    break;
                }
        return std::pair{first, count};
    };
    const auto [captionTop, captionRows] = darkRows(cell.Bitmap());
    EXPECT_GE(captionTop, 38);
    EXPECT_GT(captionRows, 3);
    const auto& calls =
        dynamic_cast<const TZrRecordedGraphic&>(*document.Page(0).objects[1].graphic).Recording().Calls();
    // The caption is the last thing drawn for a label, at y 38, directly below the last bar row.
    // This looks at the recorded calls, so it does not depend on how the font is rasterised.
    ASSERT_TRUE(std::holds_alternative<vcl::TextCall>(calls.back()));
    EXPECT_EQ(std::get<vcl::TextCall>(calls.back()).y, 38);
    EXPECT_EQ(std::get<vcl::TextCall>(calls.back()).font, font);

    bc.SetShowText(barcode::bcoNone);
    Preview();
    EXPECT_EQ(darkRows(cell.Bitmap()).second, 0);
}

// A symbol wider than its cell makes the cell the symbol's width plus 5 pixels: 145 + 5 = 150
// instead of 75. The cell's place on the page does not move, so the first label, about 40 mm wide
// from 10 mm, covers the start of the second at 30 mm.
TEST_F(LabelRunTest, WideSymbolWidensTheCellForTheRestOfTheRun) {
    sheet.cellWidth = 20; // 75 pixels
    sheet.col = 3;
    sheet.row = 1;
    sheet.SetPrefix("");
    sheet.value = 1;
    sheet.length = 2;
    // "01" is narrower than the cell; KORVA-0010 at Modul 1 is 145 pixels.
    run.PrepareRun(sheet);
    // The text is set by hand only to measure the two symbols; the preview replaces it with each
    // label.
    bc.SetText("KORVA-0010");
    ASSERT_EQ(bc.GetWidth(), 145);
    bc.SetText("01");
    ASSERT_LT(bc.GetWidth(), 75);

    run.PreviewRun(document, font);
    ASSERT_EQ(document.Page(0).objects.size(), 3u);
    EXPECT_EQ(document.Page(0).objects[0].graphic->PixelWidth(), 75);

    sheet.SetPrefix("KORVA-");
    sheet.value = 10;
    sheet.length = 4;
    sheet.col = 2;
    Preview();
    const TZrPage& page = document.Page(0);
    ASSERT_EQ(page.objects.size(), 2u);
    for (const TZrPlaced& placed : page.objects) EXPECT_EQ(placed.graphic->PixelWidth(), 150);
    EXPECT_EQ(cell.width, 150);
    EXPECT_EQ(cell.Bitmap().width(), 150);
    // The wider label reaches beyond its cell on the page.
    EXPECT_GT(page.objects[0].leftMm + page.objects[0].widthMm, page.objects[1].leftMm);
}

// The cell size is checked before the page is cleared, so a refused preview leaves the earlier
// page and bitmap as they were. The number is 10 and not 82 because PrepareRun sets it back and no
// label is taken after that.
TEST_F(LabelRunTest, CellSizesWithoutABitmapStopBeforeAnythingIsDrawn) {
    Preview();
    ASSERT_EQ(document.Page(0).objects.size(), 72u);
    const QImage lastLabel = cell.Bitmap();

    const struct {
        double cellWidth, cellHeight;
        const char* message;
    } cases[] = {
        {0, 15, "Cell size 0 x 56 pixels cannot hold a label"},
        {50, 0, "Cell size 189 x 0 pixels cannot hold a label"},
        {-50, 15, "Cell size -189 x 56 pixels cannot hold a label"},
        {std::nan(""), 15, "Cell size 0 x 56 pixels cannot hold a label"},
        {1e7, 15, "Cell size 37811447 x 56 pixels cannot hold a label"},
        {5000, 5000, "Cell size 18905 x 18905 pixels cannot hold a label"}, // 357 M pixels
    };
    for (const auto& c : cases) {
        sheet.cellWidth = c.cellWidth;
        sheet.cellHeight = c.cellHeight;
        // The page is made huge, yet the 1e7 mm cell is still wider than it and is reported all
        // the same: the size check does not wait for a cell to fit.
        sheet.pageWidth = sheet.pageHeight = 1e6;
        run.PrepareRun(sheet);
        try {
            run.PreviewRun(document, font);
            ADD_FAILURE() << "no error for " << c.cellWidth << " x " << c.cellHeight;
        } catch (const vcl::Exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(document.Page(0).objects.size(), 72u) << "preview cleared";
        EXPECT_EQ(cell.Bitmap(), lastLabel);
        EXPECT_EQ(run.RunningNumber(), 10);
    }
}

// Here the plain cell passes the first check and the page is cleared, so it ends up empty. The
// failure comes when the symbol widens the cell: 145 x 49 + 5 = 7110 pixels. The widened size is
// not kept, and the refused label uses up no number.
TEST_F(LabelRunTest, SymbolTooWideForAnyBitmapStopsAtThatLabel) {
    sheet.row = 1;
    sheet.cellHeight = 4000; // 15124 pixels: a 189-pixel cell still fits in memory
    sheet.pageHeight = 1e5;
    bc.SetModul(49); // 145 modules of 49 pixels
    run.PrepareRun(sheet);
    try {
        run.PreviewRun(document, font);
        ADD_FAILURE() << "no error";
    } catch (const vcl::Exception& e) {
        EXPECT_STREQ(e.what(), "Cell size 7110 x 15124 pixels cannot hold a label");
    }
    EXPECT_TRUE(document.Page(0).objects.empty());
    EXPECT_EQ(cell.width, 189);
    EXPECT_EQ(run.RunningNumber(), 10);
}

TEST_F(LabelRunTest, EngineErrorEndsThePreviewAtThatLabel) {
    sheet.codeFormat = 3; // Code 93 cannot carry ':', which '9' advances to
    sheet.SetPrefix("9-");
    sheet.value = 9998;
    run.PrepareRun(sheet);
    try {
        run.PreviewRun(document, font);
        ADD_FAILURE() << "no error";
    } catch (const vcl::Exception& e) {
        EXPECT_STREQ(e.what(), "Code 93 cannot carry ':' (in :-0001)");
    }
    EXPECT_EQ(LabelTexts(document.Page(0)), (std::vector<std::string>{"9-9998", "9-9999"}));
}

// Reports of consecutive sheets merged in their order say what one report
// of every label says: each kind's first label and how many share it.
TEST(RunReport, SheetsMergedInOrderReportAsLabelByLabel) {
    using K = TLabelProblem::Kind;
    // QuietZone occurs at 0, 1, 3 and 6, so its line names L0 and 3 more; PastCell occurs at 2, 4
    // and 5 and is first seen at L2.
    const K kinds[] = {K::QuietZone, K::QuietZone, K::PastCell, K::QuietZone, K::PastCell, K::PastCell, K::QuietZone};
    TRunReport whole, merged, sheet;
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        const TLabelProblem p{kinds[i],
                              static_cast<int>(i / 3),
                              0,
                              static_cast<int>(i % 3),
                              "L" + std::to_string(i),
                              1.5,
                              {},
                              static_cast<std::int64_t>(i + 1),
                              {},
                              0};
        whole.Add(p);
        sheet.Add(p);
        // Closes a sheet after every third label, and after the seventh so that the last, partly
        // filled sheet is merged too. The sheet report is then replaced by an empty one, or its
        // labels would be counted again in the next merge.
        if (i % 3 == 2 || i + 1 == std::size(kinds)) {
            merged.Merge(sheet);
            sheet = TRunReport();
        }
    }
    EXPECT_EQ(merged.Lines(), whole.Lines());
    ASSERT_EQ(whole.Lines().size(), 2u);
    EXPECT_NE(whole.Lines()[0].find("\"L0\" (sheet 1, row 1, column 1)"), std::string::npos) << whole.Lines()[0];
    EXPECT_NE(whole.Lines()[0].find("(and 3 more labels)"), std::string::npos) << whole.Lines()[0];
    EXPECT_NE(whole.Lines()[1].find("\"L2\""), std::string::npos) << whole.Lines()[1];
}

// The quiet zones as a scanner meets them on plain paper: the paper's edge
// and the bars and captions of the labels around, whatever lies between.
// Each label that lacks its zone says so once, the dry run as the preview.
TEST_F(LabelRunTest, QuietZonesAreTheBlankPaperAroundTheSymbol) {
    const int qr = FormatOfName("QR Code").value();
    const struct {
        const char* what;
        int format, rows, cols;
        double cellWidth, cellHeight, leftMargin;
        std::vector<std::pair<int, int>> warned; // (row, column)
        double byModules;
    } cases[] = {
        {"the default sheet", 0, 18, 4, 50, 15, 10, {}, 0},
        // No gap between the cells: only the first column's bars start at the paper's edge.
        {"no left margin", 0, 2, 4, 50, 15, 0, {{0, 0}, {1, 0}}, 10},
        // Every symbol 1.2 mm from its neighbour's bars, the last one's on its left.
        {"bars close", 0, 1, 3, 38, 15, 10, {{0, 0}, {0, 1}, {0, 2}}, 5.4},
        {"one narrow column", 0, 2, 1, 38, 15, 10, {}, 0},
        // QR Code keeps 4 modules all round: the caption of the row above is 1.4 mm over the second row.
        {"QR, caption close above", qr, 2, 1, 50, 16.5, 10, {{1, 0}}, 2.8},
        {"QR, room above", qr, 2, 1, 50, 20, 10, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sheet.codeFormat = static_cast<std::int16_t>(c.format);
        sheet.row = c.rows;
        sheet.col = c.cols;
        sheet.cellWidth = c.cellWidth;
        sheet.cellHeight = c.cellHeight;
        sheet.leftMargin = c.leftMargin;
        run.SetDotsPerInch(300);
        run.PrepareRun(sheet);
        std::vector<TLabelProblem> problems;
        ASSERT_TRUE(run.PreviewRun(document, font, {}, 0, &problems));
        std::vector<std::pair<int, int>> warned;
        for (const TLabelProblem& p : problems) {
            EXPECT_EQ(p.kind, TLabelProblem::QuietZone) << p.Message();
            EXPECT_NEAR(p.byModules, c.byModules, 0.1) << p.Message();
            EXPECT_NE(p.Message().find(vcl::Format("lacks %.1f modules (%.1f mm) of blank paper", p.byModules, p.byMm)),
                      std::string::npos)
                << p.Message();
            warned.emplace_back(p.row, p.column);
        }
        EXPECT_EQ(warned, c.warned);
        run.PrepareRun(sheet);
        TRunReport report;
        run.CheckRun(font, report);
        EXPECT_EQ(report.Lines().size(), c.warned.empty() ? 0u : 1u) << "the dry run as the preview";
    }
}

// On a die-cut label the cut is the quiet zone's edge: bars that would
// start at the label's left are centred by default so that their zones
// lie inside it (a wide label prints with no warning, as a plain grid
// does); a label narrower than the symbol with its zones warns on every
// label, though the same cells on plain paper, the gap blank, would not.
TEST_F(LabelRunTest, ADieCutLabelsCutIsItsQuietZonesEdge) {
    constexpr double dpi = 300, dot = 25.4 / dpi;
    // The default symbol as the run draws it: its bars and zones in millimetres.
    double barsMm = 0, zoneMm = 0;
    run.SetDotsPerInch(dpi);
    run.PrepareRun(sheet);
    {
        TSymbolGeometry g;
        g.unitMm = dot;
        g.modul = LinearModuleUnits(NominalModuleMm, dot);
        g.barHeight = 100;
        g.showCaption = false;
        const std::unique_ptr<TLabelSymbol> symbol = EngineSymbol(bc, g);
        symbol->Make("KORVA-0010");
        barsMm = symbol->Width() * dot;
        zoneMm = symbol->QuietZones().Left * g.modul * dot;
    }
    ASSERT_GT(zoneMm, 1);
    const templates::TTemplateDatabase db = templates::TTemplateDatabase::Load();
    ASSERT_TRUE(db.Find("Avery L7651"));
    const struct {
        const char* what;
        double labelWidth;
        bool warned;
    } cases[] = {
        {"a wide label", barsMm + 4 * zoneMm, false},
        {"a label with room for half the zones", barsMm + zoneMm, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        templates::TLabelTemplate t = *db.Find("Avery L7651");
        t.width = c.labelWidth;
        t.height = 20;
        t.markupMargin = 0;
        t.layouts = {{2, 2, 10, 15, c.labelWidth + 10, 25}};
        sheet = DefaultSheetSettings();
        sheet.pageNo = 1;
        run.SetTemplate(t);
        run.SetDotsPerInch(dpi);
        run.PrepareRun(sheet);
        TRunReport report;
        ASSERT_NO_THROW(run.CheckRun(font, report));
        if (!c.warned) {
            EXPECT_TRUE(report.Empty()) << report.Lines().front();
            continue;
        }
        ASSERT_EQ(report.Lines().size(), 1u);
        EXPECT_NE(report.Lines()[0].find("(sheet 1, row 1, column 1): its symbol's quiet zone lacks "),
                  std::string::npos)
            << report.Lines()[0];
        EXPECT_NE(report.Lines()[0].find("(and 3 more labels)"), std::string::npos) << report.Lines()[0];
        // The same cells on plain paper: the gaps are blank, no warning.
        run.SetTemplate(std::nullopt);
        sheet.row = 2;
        sheet.col = 2;
        sheet.cellWidth = c.labelWidth + 10;
        sheet.cellHeight = 25;
        sheet.leftMargin = 10 + 5;
        sheet.topMargin = 15;
        run.PrepareRun(sheet);
        TRunReport plain;
        ASSERT_NO_THROW(run.CheckRun(font, plain));
        EXPECT_TRUE(plain.Empty()) << plain.Lines().front();
    }
    run.SetTemplate(std::nullopt);
}

// Where the printer cannot print is a guide of the preview, the paper
// around the printable area shaded; the labels that reach there are marked
// refused, naming the queue. A PDF file's margin is kept all round.
TEST_F(LabelRunTest, ThePreviewShowsThePrintableAreaAndMarksWhatLeavesIt) {
    run.SetDotsPerInch(300);
    run.SetCentred(true); // the last column's symbols within 6.35 mm of the paper's edge
    sheet.rightMargin = 0;
    TQueueMedia a4{"A4", 595, 842, 18, 0, 577, 842}; // 6.35 mm at either side
    constexpr double Pt = 25.4 / 72;
    const struct {
        const char* what;
        TPrintableArea area;
        double left, top, width, height; // the printable area's guide; none when width is 0
        std::size_t refused;             // the last column's labels
        const char* why;
    } cases[] = {
        {"a queue's sides",
         {{a4}, "laser", 0},
         6.35,
         0,
         559 * Pt,
         842 * Pt,
         18,
         "outside what the queue \"laser\" can print"},
        {"a PDF file's margin", {{}, "", 4}, 4, 4, 202, 289, 0, nullptr},
        {"another paper's area", {{{"Letter", 612, 792, 18, 18, 594, 774}}, "laser", 0}, 0, 0, 0, 0, 0, nullptr},
        {"the whole paper", {}, 0, 0, 0, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        run.SetPrintableArea(c.area);
        run.PrepareRun(sheet);
        std::vector<TLabelProblem> problems;
        ASSERT_TRUE(run.PreviewRun(document, font, {}, 0, &problems));
        const TZrPage& page = document.Page(0);
        std::vector<const TZrGuide*> areas;
        for (const TZrGuide& g : page.guides)
            if (g.kind == TZrGuide::Printable) areas.push_back(&g);
        if (c.width == 0) {
            EXPECT_TRUE(areas.empty());
        } else {
            ASSERT_EQ(areas.size(), 1u);
            EXPECT_NEAR(areas[0]->leftMm, c.left, 0.01);
            EXPECT_NEAR(areas[0]->topMm, c.top, 0.01);
            EXPECT_NEAR(areas[0]->widthMm, c.width, 0.01);
            EXPECT_NEAR(areas[0]->heightMm, c.height, 0.01);
            EXPECT_FALSE(areas[0]->why.empty());
        }
        ASSERT_EQ(problems.size(), c.refused);
        ASSERT_EQ(page.marks.size(), c.refused);
        for (std::size_t i = 0; i < problems.size(); ++i) {
            EXPECT_EQ(problems[i].kind, TLabelProblem::OutsidePrintable);
            EXPECT_EQ(problems[i].column, 3);
            EXPECT_TRUE(page.marks[i].refused);
            EXPECT_NE(page.marks[i].why.find(c.why), std::string::npos) << page.marks[i].why;
        }
    }
    // A queue's area is named for it; a margin by its width.
    run.SetPrintableArea({{a4}, "laser", 0});
    Preview();
    EXPECT_NE(document.Page(0).guides[0].why.find("the queue \"laser\""), std::string::npos);
    run.SetPrintableArea({{}, "", 4});
    Preview();
    EXPECT_EQ(document.Page(0).guides[0].why.rfind("Within 4 mm of the paper's edge", 0), 0u)
        << document.Page(0).guides[0].why;
}

// A symbol wider than its one column runs past its cell onto no label, a
// warning, whatever the margins: the cells' edges and the symbol's are
// rounded to dots alike, so the row above never seems to meet it.
TEST_F(LabelRunTest, ASymbolPastItsCellIsJudgedAlikeWhateverTheMargins) {
    sheet.col = 1;
    sheet.cellWidth = 20;
    for (const double top : {15.15, 15.0, 10.07, 0.0})
        for (const double left : {10.0, 10.13})
            for (const int dpi : {203, 300, 600}) {
                SCOPED_TRACE(vcl::Format("margins %g,%g at %d dpi", top, left, dpi));
                sheet.topMargin = top;
                sheet.leftMargin = left;
                run.SetDotsPerInch(dpi);
                run.PrepareRun(sheet);
                std::vector<TLabelProblem> problems;
                ASSERT_TRUE(run.PreviewRun(document, font, {}, 0, &problems));
                ASSERT_EQ(problems.size(), 18u);
                for (const TLabelProblem& p : problems) EXPECT_EQ(p.kind, TLabelProblem::PastCell) << p.Message();
            }
}
