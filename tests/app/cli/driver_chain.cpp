// Labels as a printer's driver receives them: sheets printed with vantrel
// print to private queues made from CUPS's sample drivers, each stored job
// run through that driver's real filter chain and every label of the
// raster read back by two decoders and measured dot by dot.
#include "tests/app/cli/CliFixture.h"

#include "app/runs/LabelDesign.h"
#include "app/runs/LabelSymbol.h"
#include "platform/Units.h"
#include "tests/support/DriverRaster.h"
#include "tests/support/PatternReaders.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/PrivateQueueTest.h"
#include "tests/support/UpcReader.h"
#include "tests/support/ZxingDecode.h"
#include "zint/ZintSymbol.h"

#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <set>

using clitest::RunVantrel;

namespace {

struct Driver {
    const char* ppd; // the sample driver
    int dpi;         // the queue's default resolution
    const char* paper;
};

void PrintTo(const Driver& d, std::ostream* os) { *os << d.ppd << " " << d.dpi << " dpi " << d.paper; }

// How a symbology's elements are measured in the raster.
enum class Elements {
    Modular,    // every bar and space a whole number of modules
    TwoWidths,  // narrow and wide
    PostNet,    // bars of one width at one pitch, full or short
    NoElements, // a 2D symbol: its decoders say enough
};

// For the symbologies zbar does not read: the raster's elements, as a
// pattern (see PatternReaders.h), read back to the label's digits.
using PatternReader = std::string (*)(const std::string& pattern);

template <testsupport::ReadResult (*Reader)(const std::string&)> std::string Digits(const std::string& pattern) {
    const testsupport::ReadResult r = Reader(pattern);
    return r.ok() ? r.digits : "(" + r.error + ")";
}
// As UPC-E's caption: number system, six digits, check digit.
std::string UpcEDigits(const std::string& p) {
    const testsupport::UpcEReading r = testsupport::ReadUpcE(p);
    return r.ok ? std::to_string(r.numberSystem) + r.digits + r.check : "(" + r.error + ")";
}

struct Symbology {
    const char* format;
    const char* prefix;
    int length, value;
    const char* zbar;  // zbar's name of the symbology; null where it does not read it
    const char* zxing; // zxing-cpp's
    Elements elements;
    int rows = 4, columns = 3;
    QStringList more = {};
    double leastRatio = 2; // of a wide element to a narrow one, as readers take it
    PatternReader reader = nullptr;
    // A retail number carries its own check digit, so that only one in ten
    // consecutive numbers is one: the sheet prints a list of consecutive
    // numbers (value on, length - 1 digits) each with its check digit,
    // which vary from label to label.
    bool checked = false;
};

// The EAN/UPC check digit of digits: weights 3 and 1 from the right.
char CheckDigit(const std::string& digits) {
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) sum += (digits[digits.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// The label texts as the sheet numbers them, row by row.
std::vector<std::string> Texts(const Symbology& s, int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%0*d", s.checked ? s.length - 1 : s.length, s.value + i);
        const std::string text = s.prefix + std::string(digits);
        texts.push_back(s.checked ? text + CheckDigit(text) : text);
    }
    return texts;
}

// What a decoder reads for a label's text: zbar gives Codabar's start and
// stop characters, zxing-cpp leaves them out.
std::string Read(const Symbology& s, const std::string& text, bool zbar) {
    if (zbar && std::string(s.format) == "Codabar") return "A" + text + "B";
    return text;
}

// The area on a white ground with room for quiet zones, for zxing.
QImage Padded(const QImage& page, const QRect& area) {
    QImage image(area.width() + 80, area.height() + 80, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter p(&image);
    p.drawImage(40, 40, page.copy(area));
    return image;
}

// How many dots down from row top the dark run at column x reaches.
int DarkDown(const QImage& page, int x, int top) {
    int y = top;
    while (y < page.height() && page.constScanLine(y)[x] < 128) ++y;
    return y - top;
}

int DarkUp(const QImage& page, int x, int bottom) {
    int y = bottom;
    while (y >= 0 && page.constScanLine(y)[x] < 128) --y;
    return bottom - y;
}

constexpr double LeftMm = 10, TopMm = 15.15, CellWidthMm = 50, CellHeightMm = 15;

// Every symbology the sheets offer through the engine, and QR Code through
// libzint, with contents they take.
const Symbology Symbologies[] = {
    {"Code 128", "KORVA-", 4, 10, "CODE-128", "Code128", Elements::Modular},
    {"EAN128", "KORVA-", 4, 10, "CODE-128", "Code128", Elements::Modular},
    {"Code 39", "KORVA-", 4, 10, "CODE-39", "Code39", Elements::TwoWidths},
    {"Code 93", "KORVA-", 4, 10, "CODE-93", "Code93", Elements::Modular},
    {"Interleaved 2 of 5", "12", 6, 10, "I2/5", "ITF", Elements::TwoWidths},
    {"Industrial 2 of 5",
     "12",
     6,
     10,
     nullptr,
     nullptr,
     Elements::TwoWidths,
     4,
     3,
     {},
     2,
     Digits<testsupport::ReadIndustrial2of5>},
    {"Matrix 2 of 5",
     "12",
     6,
     10,
     nullptr,
     nullptr,
     Elements::TwoWidths,
     4,
     3,
     {},
     2.25,
     Digits<testsupport::ReadMatrix2of5>},
    // Its hyphen would be two characters of Code 39 to a reader not told of it.
    {"Code 39 Extended", "KORVA", 4, 10, "CODE-39", "Code39", Elements::TwoWidths},
    {"Code 128 A", "KORVA-", 4, 10, "CODE-128", "Code128", Elements::Modular},
    {"Code 128 C", "12", 6, 10, "CODE-128", "Code128", Elements::Modular},
    {"Code 93 Extended", "KORVA-", 4, 10, "CODE-93", "Code93", Elements::Modular},
    {"MSI", "12", 6, 10, nullptr, nullptr, Elements::TwoWidths, 4, 3, {}, 2, Digits<testsupport::ReadMsi>},
    {"PostNet", "12", 6, 10, nullptr, nullptr, Elements::PostNet, 4, 3, {}, 2, Digits<testsupport::ReadPostNet>},
    {"Codabar", "1", 7, 10, "Codabar", "Codabar", Elements::TwoWidths},
    {"EAN-8", "9638", 4, 507, "EAN-8", "EAN-8", Elements::Modular, 4, 3, {}, 2, nullptr, true},
    {"EAN-13", "4006", 9, 38133393, "EAN-13", "EAN-13", Elements::Modular, 4, 3, {}, 2, nullptr, true},
    {"UPC-A", "03600029", 4, 145, "UPC-A", "UPC-A", Elements::Modular, 4, 3, {}, 2, nullptr, true},
    {"UPC-E0", "0123", 4, 4565, "UPC-E", "UPC-E", Elements::Modular, 1, 1},
    {"UPC-E1", "1123", 4, 4562, nullptr, "UPC-E", Elements::Modular, 1, 1, {}, 2, UpcEDigits},
    {"UPC Supp2", "", 2, 10, "EAN-2", nullptr, Elements::Modular},
    {"UPC Supp5", "5", 4, 1000, "EAN-5", nullptr, Elements::Modular},
    {"EAN-128 A", "KORVA-", 4, 10, "CODE-128", "Code128", Elements::Modular},
    {"EAN-128 C", "12", 6, 10, "CODE-128", "Code128", Elements::Modular},
    {"QR Code", "KORVA-", 4, 10, "QR-Code", "QRCode", Elements::NoElements, 4, 3, {"--module-size", "0.4"}},
};

TEST(DriverSheetTable, HoldsEverySymbologyTheEngineDraws) {
    int engine = 0;
    for (const app::TSheetFormat& f : app::SheetFormats()) {
        if (!f.engine) continue;
        ++engine;
        EXPECT_TRUE(std::any_of(std::begin(Symbologies), std::end(Symbologies), [&](const Symbology& s) {
            return f.item == std::string(s.format);
        })) << f.item;
    }
    EXPECT_EQ(engine, barcode::BarcodeTypeCount);
}

// One queue per driver and resolution: every sheet goes through it.
class DriverSheets : public testsupport::PrivateQueueTest<::testing::TestWithParam<Driver>> {
protected:
    DriverSheets() : PrivateQueueTest("vantrel-sheets") {}
};

TEST_P(DriverSheets, EveryLabelReadsItsCaptionOnTheDriversDots) {
    const Driver& d = GetParam();
    const std::string queue = std::string("chain-") + d.ppd + "-" + std::to_string(d.dpi);
    const QString ppd = testsupport::SamplePpd(d.ppd);
    ASSERT_TRUE(cups->AddQueueWithPpd(queue, testsupport::StoringPpd(ppd, d.dpi))) << cups->Reason();
    const int module = static_cast<int>(vcl::MmToDots(app::NominalModuleMm, d.dpi));
    for (const Symbology& s : Symbologies) {
        SCOPED_TRACE(queue + " " + d.paper + " " + s.format);
        cups->ClearStoredJobs();
        QTemporaryDir dir;
        QStringList numbers = {
            "--prefix", s.prefix, "--length", QString::number(s.length), "--value", QString::number(s.value)};
        if (s.checked) {
            QByteArray list;
            for (const std::string& text : Texts(s, s.rows * s.columns)) list += QByteArray::fromStdString(text) + "\n";
            clitest::WriteFile(dir.filePath("numbers.txt"), list);
            numbers = {"--data", "numbers.txt"};
        }
        const QStringList args = QStringList{"print",      "--new-series",
                                             "--settings", "v.cfg",
                                             "--printer",  QString::fromStdString(queue),
                                             "--paper",    d.paper,
                                             "--format",   s.format,
                                             "--rows",     QString::number(s.rows),
                                             "--cols",     QString::number(s.columns),
                                             "--centre",   "--quiet"} +
                                 numbers + s.more;
        const clitest::Outcome o = RunVantrel(args, dir.path());
        ASSERT_EQ(o.exitCode, 0) << o.err;
        ASSERT_TRUE(cups->WaitForStoredJobs(1, std::chrono::seconds(30)));
        const QString job = dir.filePath("job.pdf");
        clitest::WriteFile(job, QByteArray::fromStdString(cups->StoredJobs().at(0).data));
        // The driver's own paper, to the point: nothing for pdftopdf to move.
        const testsupport::PdfInfo info = testsupport::ReadPdfInfo(job);
        ASSERT_EQ(info.pages, 1);
        QString error;
        const std::vector<testsupport::DriverPage> pages = testsupport::DriverPages(
            ppd, job, {QStringLiteral("media=%1").arg(d.paper), QStringLiteral("Resolution=%1dpi").arg(d.dpi)}, &error);
        ASSERT_EQ(pages.size(), 1u) << error.toStdString();
        const testsupport::DriverPage& page = pages[0];
        ASSERT_EQ(page.dpiX, d.dpi);
        EXPECT_EQ(QSizeF(page.pageWidthPt, page.pageHeightPt), info.sizes.at(0));
        const double rasterLeftMm = page.imagingLeftPt * 25.4 / 72, rasterTopMm = page.imagingTopPt * 25.4 / 72;
        const std::vector<std::string> texts = Texts(s, s.rows * s.columns);
        for (int i = 0; i < s.rows * s.columns; ++i) {
            SCOPED_TRACE(texts[i]);
            const QRect cell = testsupport::DotsOf(LeftMm + i % s.columns * CellWidthMm - rasterLeftMm,
                                                   TopMm + i / s.columns * CellHeightMm - rasterTopMm, CellWidthMm,
                                                   CellHeightMm, d.dpi);
            // Each decoder finds the one symbol it reads, or nothing.
            std::vector<std::string> zbar, zxing;
            for (const testsupport::Decoded& r : testsupport::DecodeArea(page.image, cell))
                zbar.push_back(r.type + " " + r.data);
            for (const testsupport::ZxingDecoded& r : testsupport::ZxingDecodeImage(Padded(page.image, cell)))
                zxing.push_back(r.format + " " + r.text);
            EXPECT_EQ(zbar, s.zbar ? std::vector<std::string>{std::string(s.zbar) + " " + Read(s, texts[i], true)}
                                   : std::vector<std::string>{});
            EXPECT_EQ(zxing, s.zxing ? std::vector<std::string>{std::string(s.zxing) + " " + Read(s, texts[i], false)}
                                     : std::vector<std::string>{});
            if (s.elements == Elements::NoElements) continue;
            // Across the top of the bars, above any caption or guard; for
            // PostNet across the foot, where its short bars stand too.
            const QRect ink = testsupport::InkBox(page.image, cell);
            int firstBar = ink.left();
            while (page.image.constScanLine(ink.top())[firstBar] >= 128) ++firstBar;
            const int baseline = ink.top() + DarkDown(page.image, firstBar, ink.top()) - 1;
            const QRect top(ink.left() - 2, s.elements == Elements::PostNet ? baseline - 8 : ink.top(), ink.width() + 4,
                            9);
            const std::vector<int> widths = testsupport::ElementWidths(page.image, top);
            ASSERT_GT(widths.size(), 10u);
            std::set<int> bars, spaces;
            for (std::size_t k = 0; k < widths.size(); ++k) (k % 2 ? spaces : bars).insert(widths[k]);
            EXPECT_EQ(*bars.begin(), module);
            std::set<int> all = bars;
            all.insert(spaces.begin(), spaces.end());
            std::string pattern;
            if (s.elements == Elements::PostNet) {
                // One bar width at one pitch, the short bars two fifths of
                // the full ones and standing on the same baseline.
                EXPECT_EQ(bars, std::set<int>{module});
                EXPECT_EQ(spaces, std::set<int>{2 * module});
                std::vector<int> heights;
                int x = top.left();
                while (page.image.constScanLine(top.center().y())[x] >= 128) ++x;
                for (std::size_t k = 0; k < widths.size(); x += widths[k++])
                    if (k % 2 == 0) heights.push_back(DarkUp(page.image, x + widths[k] / 2, baseline));
                const auto [shortest, tallest] = std::minmax_element(heights.begin(), heights.end());
                EXPECT_EQ(std::set<int>(heights.begin(), heights.end()), (std::set<int>{*shortest, *tallest}));
                EXPECT_EQ(*shortest - 1, (*tallest - 1) * 2 / 5);
                for (std::size_t k = 0; k < widths.size(); ++k)
                    pattern += k % 2 ? '1' : heights[k / 2] == *tallest ? '5' : 'A';
            } else if (s.elements == Elements::Modular) {
                EXPECT_EQ(*spaces.begin(), module);
                for (const int w : all) EXPECT_EQ(w % module, 0) << w;
                for (std::size_t k = 0; k < widths.size(); ++k)
                    pattern += static_cast<char>((k % 2 ? '0' : '5') + widths[k] / module - 1);
            } else {
                // Narrow and wide (Matrix 2 of 5's start and stop bars
                // aside): the wide at least the least ratio.
                EXPECT_EQ(*spaces.begin(), module);
                ASSERT_GE(all.size(), 2u);
                if (s.leastRatio == 2) {
                    EXPECT_EQ(all.size(), 2u);
                }
                EXPECT_GE(*std::next(all.begin()), s.leastRatio * module);
                for (std::size_t k = 0; k < widths.size(); ++k)
                    pattern += static_cast<char>((k % 2 ? '0' : '5') + std::distance(all.begin(), all.find(widths[k])));
            }
            if (s.reader) {
                EXPECT_EQ(s.reader(pattern), texts[i]) << pattern;
            }
        }
    }
    EXPECT_TRUE(cups->RemoveQueue(queue));
}

INSTANTIATE_TEST_SUITE_P(SampleDrivers, DriverSheets,
                         ::testing::Values(Driver{"laserjet", 300, "A4"}, Driver{"laserjet", 300, "Letter"},
                                           Driver{"laserjet", 600, "A4"}, Driver{"laserjet", 600, "Letter"},
                                           Driver{"zebra", 203, "A4"}, Driver{"epson24", 180, "A4"},
                                           Driver{"epson24", 180, "Letter"}),
                         [](const ::testing::TestParamInfo<Driver>& info) {
                             return std::string(info.param.ppd) + std::to_string(info.param.dpi) + info.param.paper;
                         });

class DriverChain : public testsupport::PrivateQueueTest<> {
protected:
    DriverChain() : PrivateQueueTest("vantrel-chain") {}
};

// A bar width reduction thins a QR Code's dark modules by whole dots on
// the driver's raster, and every label still reads.
TEST_F(DriverChain, BarWidthReductionThinsAQrSheetsModules) {
    ASSERT_TRUE(
        cups->AddQueueWithPpd("chain-laserjet", testsupport::StoringPpd(testsupport::SamplePpd("laserjet"), 300)))
        << cups->Reason();
    const int module = zint::ModuleDots(0.4, 300);
    const QStringList sheet = {
        "print",    "--new-series",  "--settings", "v.cfg",  "--printer", "chain-laserjet", "--paper",
        "A4",       "--format",      "QR Code",    "--rows", "4",         "--cols",         "3",
        "--centre", "--module-size", "0.4",        "--quiet"};
    std::vector<QImage> rasters;
    for (const int reduction : {0, 1}) {
        SCOPED_TRACE(reduction);
        cups->ClearStoredJobs();
        QTemporaryDir dir;
        const clitest::Outcome o =
            RunVantrel(sheet + QStringList{"--bar-width-reduction", QString::number(reduction)}, dir.path());
        ASSERT_EQ(o.exitCode, 0) << o.err;
        ASSERT_TRUE(cups->WaitForStoredJobs(1, std::chrono::seconds(30)));
        const QString job = dir.filePath("job.pdf");
        clitest::WriteFile(job, QByteArray::fromStdString(cups->StoredJobs().at(0).data));
        QString error;
        const std::vector<testsupport::DriverPage> pages = testsupport::DriverPages(
            testsupport::SamplePpd("laserjet"), job, {"media=A4", "Resolution=300dpi"}, &error);
        ASSERT_EQ(pages.size(), 1u) << error.toStdString();
        const testsupport::DriverPage& page = pages[0];
        const double rasterLeftMm = page.imagingLeftPt * 25.4 / 72, rasterTopMm = page.imagingTopPt * 25.4 / 72;
        for (int i = 0; i < 12; ++i) {
            const std::string text = "KORVA-" + std::to_string(10 + i).insert(0, 2, '0');
            SCOPED_TRACE(text);
            const QRect cell =
                testsupport::DotsOf(LeftMm + i % 3 * CellWidthMm - rasterLeftMm,
                                    TopMm + i / 3 * CellHeightMm - rasterTopMm, CellWidthMm, CellHeightMm, 300);
            std::vector<std::string> zbar, zxing;
            for (const testsupport::Decoded& r : testsupport::DecodeArea(page.image, cell)) zbar.push_back(r.data);
            for (const testsupport::ZxingDecoded& r : testsupport::ZxingDecodeImage(Padded(page.image, cell)))
                zxing.push_back(r.text);
            EXPECT_EQ(zbar, std::vector<std::string>{text});
            EXPECT_EQ(zxing, std::vector<std::string>{text});
            // The top-left finder's outer ring, seven modules across and
            // down, less the reduction at its right and bottom (the caption
            // below may be the wider).
            const int top = testsupport::InkBox(page.image, cell).top();
            int left = cell.left();
            while (left < cell.right() && page.image.constScanLine(top)[left] >= 128) ++left;
            const std::vector<int> across = testsupport::ElementWidths(page.image, QRect(left, top, 7 * module + 2, 1));
            ASSERT_FALSE(across.empty());
            EXPECT_EQ(across[0], 7 * module - reduction);
            EXPECT_EQ(DarkDown(page.image, left, top), 7 * module - reduction);
        }
        rasters.push_back(page.image);
    }
    ASSERT_EQ(rasters.size(), 2u);
    EXPECT_NE(rasters[0], rasters[1]);
    // Two dots off a module of two would leave nothing: refused, naming
    // the symbology and the resolution, before anything is sent.
    const int before = cups->SubmittedJobCount();
    QTemporaryDir dir;
    const clitest::Outcome o =
        RunVantrel({"print", "--new-series", "--settings", "v.cfg", "--printer", "chain-laserjet", "--paper", "A4",
                    "--format", "QR Code", "--module-size", "0.17", "--bar-width-reduction", "2"},
                   dir.path());
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("A bar width reduction of 2 dots leaves no dark module of QR Code at 300 dpi, whose module "
                         "is 2 dots"),
              std::string::npos)
        << o.err;
    EXPECT_EQ(cups->SubmittedJobCount(), before);
    EXPECT_TRUE(cups->RemoveQueue("chain-laserjet"));
}

TEST_F(DriverChain, APaperTheQueueDoesNotOfferIsRefusedBeforeAnythingIsSent) {
    ASSERT_TRUE(cups->AddQueueWithPpd("chain-zebra", testsupport::StoringPpd(testsupport::SamplePpd("zebra"), 203)))
        << cups->Reason();
    QTemporaryDir dir;
    const int before = cups->SubmittedJobCount();
    const clitest::Outcome o = RunVantrel(
        {"print", "--new-series", "--settings", "v.cfg", "--printer", "chain-zebra", "--paper", "Letter"}, dir.path());
    EXPECT_NE(o.exitCode, 0);
    EXPECT_NE(o.err.find("The queue \"chain-zebra\" offers no paper of 215.9 x 279.4 mm (it offers "),
              std::string::npos)
        << o.err;
    // A dry run says the same.
    const clitest::Outcome check = RunVantrel(
        {"print", "--dry-run", "--new-series", "--settings", "v.cfg", "--printer", "chain-zebra", "--paper", "Letter"},
        dir.path());
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.err.find("offers no paper of 215.9 x 279.4 mm"), std::string::npos) << check.err;
    EXPECT_EQ(cups->SubmittedJobCount(), before);
    // Nothing reserved: the series has not moved.
    const clitest::Outcome dry =
        RunVantrel({"print", "--new-series", "--settings", "v.cfg", "--pdf", "out.pdf"}, dir.path());
    EXPECT_NE(dry.err.find("KORVA-0010 to"), std::string::npos) << dry.err;
    EXPECT_TRUE(cups->RemoveQueue("chain-zebra"));
}

// The LaserJet prints nothing within 6.35 mm of A4's sides: the default
// grid's fourth column, centred, reaches past that; three columns do not.
TEST_F(DriverChain, LabelsOutsideThePrintableAreaAreRefusedByName) {
    ASSERT_TRUE(
        cups->AddQueueWithPpd("chain-laserjet", testsupport::StoringPpd(testsupport::SamplePpd("laserjet"), 300)))
        << cups->Reason();
    QTemporaryDir dir;
    const QStringList sheet = {"print", "--new-series", "--settings", "v.cfg", "--paper", "A4", "--centre"};
    const int before = cups->SubmittedJobCount();
    clitest::Outcome o = RunVantrel(sheet + QStringList{"--printer", "chain-laserjet"}, dir.path());
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("The label \"KORVA-0013\" (sheet 1, row 1, column 4) reaches "), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(" mm outside what the queue \"chain-laserjet\" can print"), std::string::npos) << o.err;
    const clitest::Outcome check =
        RunVantrel(sheet + QStringList{"--printer", "chain-laserjet", "--dry-run"}, dir.path());
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.err.find("The label \"KORVA-0013\" (sheet 1, row 1, column 4) reaches "), std::string::npos)
        << check.err;
    EXPECT_EQ(cups->SubmittedJobCount(), before);
    // A PDF file's margin is the one given.
    o = RunVantrel(sheet + QStringList{"--pdf", "out.pdf", "--printable-margin", "6.35"}, dir.path());
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("The label \"KORVA-0013\" (sheet 1, row 1, column 4) reaches 2.3 mm into the paper's "
                         "unprintable margin"),
              std::string::npos)
        << o.err;
    EXPECT_FALSE(QFile::exists(dir.filePath("out.pdf")));
    // Nothing reserved by the refusals: the run inside starts at 0010.
    o = RunVantrel(sheet + QStringList{"--pdf", "out.pdf", "--printable-margin", "4"}, dir.path());
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.err.find("72 labels, KORVA-0010 to KORVA-0081"), std::string::npos) << o.err;
    o = RunVantrel(sheet + QStringList{"--printer", "chain-laserjet", "--cols", "3"}, dir.path());
    EXPECT_EQ(o.exitCode, 0) << o.err;
    ASSERT_TRUE(cups->WaitForStoredJobs(1, std::chrono::seconds(30)));
    EXPECT_TRUE(cups->RemoveQueue("chain-laserjet"));
}

// --for-queue draws the file as the queue's job is drawn, without sending
// it; a file drawn for no printer says for which resolution it is.
TEST_F(DriverChain, APdfForAQueueIsTheJobTheQueueGets) {
    ASSERT_TRUE(cups->AddQueueWithPpd("chain-zebra", testsupport::StoringPpd(testsupport::SamplePpd("zebra"), 203)))
        << cups->Reason();
    const QProcessEnvironment env = clitest::Environment({{"SOURCE_DATE_EPOCH", "1700000000"}});
    const QStringList sheet = {"print", "--new-series", "--settings", "v.cfg", "--paper", "A4", "--rows", "3"};
    QTemporaryDir queued, drawn, assumed;
    clitest::Outcome o = RunVantrel(sheet + QStringList{"--printer", "chain-zebra"}, queued.path(), env);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    ASSERT_TRUE(cups->WaitForStoredJobs(1, std::chrono::seconds(30)));
    const int submitted = cups->SubmittedJobCount();
    o = RunVantrel(sheet + QStringList{"--pdf", "out.pdf", "--for-queue", "chain-zebra"}, drawn.path(), env);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.err.find("on 1 sheet to out.pdf\n"), std::string::npos) << o.err;
    EXPECT_EQ(cups->SubmittedJobCount(), submitted);
    const QByteArray file = clitest::ReadAll(drawn.filePath("out.pdf"));
    EXPECT_FALSE(file.isEmpty());
    EXPECT_TRUE(file == QByteArray::fromStdString(cups->StoredJobs().at(0).data));
    o = RunVantrel(sheet + QStringList{"--pdf", "out.pdf"}, assumed.path(), env);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.err.find("on 1 sheet to out.pdf, drawn for 600 dpi\n"), std::string::npos) << o.err;
    EXPECT_FALSE(file == clitest::ReadAll(assumed.filePath("out.pdf")));
    o = RunVantrel({"print", "--pdf", "out.pdf", "--for-queue", "no-such-queue"}, assumed.path(), env);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("There is no printer named \"no-such-queue\""), std::string::npos) << o.err;
    o = RunVantrel({"print", "--for-queue", "chain-zebra"}, assumed.path(), env);
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_NE(o.err.find("--for-queue is for --pdf FILE"), std::string::npos) << o.err;
    EXPECT_TRUE(cups->RemoveQueue("chain-zebra"));
}

} // namespace
