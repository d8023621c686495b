// vantrel symbol: every type in every format, read back by zbar where it
// knows the symbology; the pattern output; usage and encoding failures.
#include "tests/app/cli/CliFixture.h"

#include "barcode/Barcode.h"
#include "tests/support/ZxingDecode.h"

#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <zbar.h>

using clitest::RunVantrel;
using testsupport::ZbarSetting;

namespace {

// The all-types test hands these to the decoder. EAN-2 and EAN-5 are switched on as symbologies of
// their own because their rows in the table stand alone, with no main symbol beside them. The
// minimum lengths of 2 for Interleaved 2 of 5 and 1 for Codabar keep a short text from being
// turned down for its length.
const std::vector<ZbarSetting> Lenient = {{zbar::ZBAR_I25, zbar::ZBAR_CFG_MIN_LEN, 2},
                                          {zbar::ZBAR_CODABAR, zbar::ZBAR_CFG_ENABLE, 1},
                                          {zbar::ZBAR_CODABAR, zbar::ZBAR_CFG_MIN_LEN, 1},
                                          {zbar::ZBAR_EAN2, zbar::ZBAR_CFG_ENABLE, 1},
                                          {zbar::ZBAR_EAN5, zbar::ZBAR_CFG_ENABLE, 1}};

// Ties a spelling on the command line to the engine's type and to what a scan must give back. The
// two zbar fields are null together: the test looks at zbarType alone before it compares both.
struct TypeCase {
    const char* name; // as typed: table names in any case, or the number
    barcode::TBarcodeType typ;
    const char* text;
    const char* zbarType; // nullptr: zbar does not know the symbology
    // What zbar returns, which need not be the text: the Codabar row gains its start and stop
    // letters (A0123456789B), and 4250005 as UPC-E0 comes back as 04250005, with the leading zero.
    const char* zbarData;
};

// One row for each engine type. The spellings vary on purpose, in case and between name and
// number. The rows stand in the order of the numbers, counted from 0, so "6" is the seventh row,
// Code128B, and "22" the last. A new row must keep a text that its symbology can encode, with a
// correct check digit where the text includes one.
const TypeCase kTypes[] = {
    {"2_5_interleaved", barcode::bcCode_2_5_interleaved, "12345678", "I2/5", "12345678"},
    {"2_5_industrial", barcode::bcCode_2_5_industrial, "1234", nullptr, nullptr},
    {"2_5_MATRIX", barcode::bcCode_2_5_matrix, "1234", nullptr, nullptr},
    {"code39", barcode::bcCode39, "KORVA-0010", "CODE-39", "KORVA-0010"},
    {"Code39 Extended", barcode::bcCode39Extended, "Ab-1", "CODE-39", "A+B/M1"}, // zbar reads the pairs raw
    {"Code128A", barcode::bcCode128A, "KORVA-0010", "CODE-128", "KORVA-0010"},
    {"6", barcode::bcCode128B, "Hello-128", "CODE-128", "Hello-128"},
    {"code128c", barcode::bcCode128C, "123456", "CODE-128", "123456"},
    {"Code93", barcode::bcCode93, "CODE-93", "CODE-93", "CODE-93"},
    {"code93 extended", barcode::bcCode93Extended, "korva-0010", "CODE-93", "korva-0010"},
    {"MSI", barcode::bcCodeMSI, "12345", nullptr, nullptr},
    {"PostNet", barcode::bcCodePostNet, "12345", nullptr, nullptr},
    {"Codebar", barcode::bcCodeCodabar, "0123456789", "Codabar", "A0123456789B"},
    {"EAN8", barcode::bcCodeEAN8, "55123457", "EAN-8", "55123457"},
    {"ean13", barcode::bcCodeEAN13, "5901234123457", "EAN-13", "5901234123457"},
    {"UPC_A", barcode::bcCodeUPC_A, "042100005264", "UPC-A", "042100005264"},
    {"UPC_E0", barcode::bcCodeUPC_E0, "4250005", "UPC-E", "04250005"},
    {"upc_e1", barcode::bcCodeUPC_E1, "1234502", nullptr, nullptr},
    {"UPC Supp2", barcode::bcCodeUPC_Supp2, "12", "EAN-2", "12"},
    {"UPC Supp5", barcode::bcCodeUPC_Supp5, "52495", "EAN-5", "52495"},
    {"EAN128A", barcode::bcCodeEAN128A, "KORVA-0010", "CODE-128", "KORVA-0010"},
    {"ean128b", barcode::bcCodeEAN128B, "12", "CODE-128", "12"},
    {"22", barcode::bcCodeEAN128C, "0012345678901231", "CODE-128", "0012345678901231"},
};
// A type added to the engine stops the build here until the table has a row for it.
static_assert(std::size(kTypes) == barcode::BarcodeTypeCount);

// The output expected of --pattern, made by calling the engine in the test's own process: the
// pattern, a line feed, the width, a line feed. The ratio is left at the engine's default, so a
// run compared with this must not pass --ratio.
std::string EnginePattern(barcode::TBarcodeType typ, const std::string& text, int modul, bool checksum = false) {
    barcode::TKvBarcode bc;
    bc.SetTyp(typ);
    bc.SetText(text);
    bc.SetModul(modul);
    bc.SetCheckSum(checksum);
    const std::string pattern = bc.MakeData();
    return pattern + "\n" + std::to_string(bc.GetWidth()) + "\n";
}

// Draws the file at the size it declares. The white fill comes first because a new QImage holds
// undefined pixels, and whatever the SVG leaves unpainted would show them. A file that Qt cannot
// parse gives a null image, which the callers assert on.
QImage RenderSvg(const QString& path) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) return {};
    QImage image(renderer.defaultSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// A symbol file as pixels: SVG drawn by Qt, PDF through pdftoppm (one page),
// bitmaps as they are; null when it cannot be read.
QImage ImageOfSymbolFile(const QString& file, const std::string& ext) {
    if (ext == "svg") return RenderSvg(file);
    if (ext == "pdf") {
        const std::vector<QImage> pages = clitest::RasterisePdf(file, 192);
        // EXPECT and not ASSERT, since ASSERT returns without a value and this function has one to
        // return. A wrong page count is thus recorded here, and the null image then stops the
        // calling test.
        EXPECT_EQ(pages.size(), 1u) << file.toStdString();
        return pages.size() == 1 ? pages[0] : QImage();
    }
    return QImage(file);
}

// The shapes an SVG paints: rectangles, polygons and paths.
int ShapeCount(const QByteArray& svg) {
    // The word boundary counts an opening tag such as "<rect " but not a longer name that begins
    // the same way. Text elements are left out, so a caption would not change the count.
    static const QRegularExpression shape(QStringLiteral("<(rect|polygon|path)\\b"));
    return static_cast<int>(QString::fromUtf8(svg).count(shape));
}

} // namespace

TEST(SymbolCommand, EveryTypeInEveryFormatMatchesTheEngineAndDecodes) {
    QTemporaryDir dir;
    for (const TypeCase& c : kTypes) {
        SCOPED_TRACE(c.name);
        // Module width 2 here and in both runs below; the width on the pattern's second line
        // depends on it.
        const std::string pattern = EnginePattern(c.typ, c.text, 2);
        const clitest::Outcome p =
            RunVantrel({"symbol", "--type", c.name, "--text", c.text, "--modul", "2", "--pattern"}, dir.path());
        ASSERT_EQ(p.exitCode, 0) << p.err;
        EXPECT_EQ(p.out, pattern);
        // The first line of the output holds one character per element, so the place of the line
        // feed is the number of elements. The SVG check below relies on it.
        const int elements = static_cast<int>(pattern.find('\n'));

        for (const char* ext : {"png", "bmp", "svg", "pdf"}) {
            SCOPED_TRACE(ext);
            // Named by the type's number, as the spellings hold spaces and mixed case. Each type
            // and format has its own file, so an image left by an earlier round cannot stand in
            // for one that was not written.
            const QString file = dir.filePath(QStringLiteral("s%1.%2").arg(int(c.typ)).arg(ext));
            const clitest::Outcome o =
                RunVantrel({"symbol", "--type", c.name, "--text", c.text, "--modul", "2", "--height", "60", "-o", file},
                           dir.path());
            ASSERT_EQ(o.exitCode, 0) << o.err;
            // One shape per element, and one for the white ground.
            if (std::string(ext) == "svg") {
                EXPECT_EQ(ShapeCount(clitest::ReadAll(file)), elements + 1);
            }
            const QImage image = ImageOfSymbolFile(file, ext);
            ASSERT_FALSE(image.isNull());
            // Types unknown to zbar leave the round only here, after their file has been written
            // and loaded and, for SVG, its shapes counted.
            if (!c.zbarType) continue;
            const std::vector<testsupport::Decoded> found = testsupport::DecodeImage(image, Lenient);
            // Exactly one symbol: with the lenient settings, a stray second reading in another
            // symbology would fail here too.
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].type, c.zbarType);
            EXPECT_EQ(found[0].data, c.zbarData);
        }
    }
}

TEST(SymbolCommand, PatternFollowsChecksumModulAndRatio) {
    QTemporaryDir dir;
    const clitest::Outcome o = RunVantrel(
        {"symbol", "--type", "Code39", "--text", "AB1", "--checksum", "--modul", "3", "--ratio", "2.5", "--pattern"},
        dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // Set up by hand because EnginePattern takes no ratio.
    barcode::TKvBarcode bc;
    bc.SetTyp(barcode::bcCode39);
    bc.SetText("AB1");
    bc.SetCheckSum(true);
    bc.SetModul(3);
    bc.SetRatio(2.5);
    EXPECT_EQ(o.out, bc.MakeData() + "\n" + std::to_string(bc.GetWidth()) + "\n");
    EXPECT_NE(o.out, EnginePattern(barcode::bcCode39, "AB1", 3)) << "--checksum had no effect";
}

TEST(SymbolCommand, RotationAndCaptionShapeTheFile) {
    QTemporaryDir dir;
    // Writes one symbol and returns its path. The base arguments are shared, so two files differ
    // by nothing but the extra options and their sizes can be compared. A failed run is only
    // recorded; the null checks on the images then stop the test.
    auto write = [&](const QString& name, QStringList extra) {
        QStringList args{"symbol", "--type",   "Code128B", "--text", "ROT-90",          "--modul",
                         "2",      "--height", "40",       "-o",     dir.filePath(name)};
        args += extra;
        const clitest::Outcome o = RunVantrel(args, dir.path());
        EXPECT_EQ(o.exitCode, 0) << o.err;
        return dir.filePath(name);
    };
    const QImage flat(write("flat.png", {}));
    const QImage turned(write("turned.png", {"--angle", "90"}));
    ASSERT_FALSE(flat.isNull());
    ASSERT_FALSE(turned.isNull());
    // A quarter turn swaps the sides to the pixel. The decoding below shows that the bars turned
    // with the canvas and were not cut off.
    EXPECT_EQ(turned.width(), flat.height());
    EXPECT_EQ(turned.height(), flat.width());
    EXPECT_EQ(clitest::DecodedTexts(turned), std::vector<std::string>{"ROT-90"});

    // Both caption lines are text in the vector file, and take room in the bitmap.
    const QByteArray svg = clitest::ReadAll(write("caption.svg", {"--caption", "both"}));
    // The angle brackets ask for an element whose whole content is the caption. "both" means the
    // encoded text and the name of the type, hence the second check for Code128B.
    EXPECT_TRUE(svg.contains(">ROT-90<")) << svg.left(400).toStdString();
    EXPECT_TRUE(svg.contains(">Code128B<"));
    const QImage captioned(write("caption.png", {"--caption", "code"}));
    // The caption line is added to the bar height of 40 and not taken out of it, while the width
    // is still that of the bars.
    EXPECT_GT(captioned.height(), flat.height());
    EXPECT_EQ(captioned.width(), flat.width());
}

TEST(SymbolCommand, UnencodableTextFailsNamingTheCharacterAndWritesNothing) {
    QTemporaryDir dir;
    // These command lines are well formed and fail only when the text is encoded, so the exit code
    // is 1 and not the 2 of a usage error. Where a character is named it is the first one that
    // does not fit: the V of VS-6368, before the S.
    const struct {
        const char* type;
        const char* text;
        const char* message;
    } cases[] = {
        {"EAN13", "12a", "Barcode must be numeric"},
        {"Code93", "A:B", "Code 93 cannot carry ':' (in A:B)"},
        {"Codabar", "VS-6368", "Codabar cannot carry 'V' (in VS-6368)"},
    };
    const QString kept = dir.filePath("kept.png");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        for (const char* ext : {"png", "svg", "pdf"}) {
            const QString file = dir.filePath(QStringLiteral("bad.%1").arg(ext));
            const clitest::Outcome o =
                RunVantrel({"symbol", "--type", c.type, "--text", QString::fromLatin1(c.text), "-o", file}, dir.path());
            EXPECT_EQ(o.exitCode, 1);
            EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
            EXPECT_FALSE(QFile::exists(file));
        }
        // A file already there stays as it was.
        QFile existing(kept);
        // Opening for writing truncates the file, so each case starts again from "old" whatever
        // the one before left there.
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("old");
        // Closing flushes the bytes to disk; the command is another process and would otherwise
        // find an empty file.
        existing.close();
        EXPECT_EQ(
            RunVantrel({"symbol", "--type", c.type, "--text", QString::fromLatin1(c.text), "-o", kept}, dir.path())
                .exitCode,
            1);
        EXPECT_EQ(clitest::ReadAll(kept), QByteArray("old"));
    }
}

// A symbol file never replaces a series' settings file, its lock or its
// journal: the numbering and the record of what was printed stay.
TEST(SymbolCommand, NeverWritesOverTheSeriesFiles) {
    QTemporaryDir dir;
    // This run creates the settings file, its lock and its journal, which the loop needs to find
    // in place.
    ASSERT_EQ(RunVantrel({"print", "--pdf", "labels.pdf", "-q"}, dir.path()).exitCode, 0);
    for (const char* name : {"Vantrel.cfg", "Vantrel.cfg.lock", "Vantrel.cfg.journal"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(name);
        ASSERT_TRUE(QFile::exists(path));
        const QByteArray before = clitest::ReadAll(path);
        // The three names have no picture ending, so --file-type states the format. Without it the
        // run could be turned down for the ending and never come to the check meant here.
        const clitest::Outcome o =
            RunVantrel({"symbol", "--type", "code128", "--text", "A", "--file-type", "png", "-o", name}, dir.path());
        EXPECT_EQ(o.exitCode, 1);
        // The name was given relative to the working directory, but the message shows full paths,
        // for the target and for the settings file alike.
        EXPECT_EQ(o.err, "vantrel: Cannot write the symbol file \"" + path.toStdString() +
                             "\": it is the settings file \"" + dir.filePath("Vantrel.cfg").toStdString() +
                             "\", its lock or its journal (give -o another file name)\n");
        EXPECT_EQ(clitest::ReadAll(path), before);
    }
}

TEST(SymbolCommand, BadArgumentsAreUsageErrors) {
    QTemporaryDir dir;
    // The message is a fragment looked for anywhere in the error output. Two rows sit just past a
    // limit: type 23, where the numbers end at 22, and --modul 50, where 49 is the largest.
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"symbol", "--text", "1"}, "--type is required"},
        {{"symbol", "--type", "EAN13", "--pattern"}, "--text is required"},
        {{"symbol", "--type", "EAN13", "--text", "1"}, "either -o FILE or --pattern"},
        {{"symbol", "--type", "EAN13", "--text", "1", "--pattern", "-o", "x.png"}, "either -o FILE or --pattern"},
        {{"symbol", "--type", "Code 11", "--text", "1", "--pattern"}, "unknown symbology 'Code 11'"},
        {{"symbol", "--type", "23", "--text", "1", "--pattern"}, "unknown symbology '23'"},
        {{"symbol", "--type", "EAN13", "--text", "1", "-o", "x.jpg"}, "must end in .bmp, .png, .svg or .pdf"},
        {{"symbol", "--type", "EAN13", "--text", "1", "--modul", "50", "--pattern"}, "--modul must be 1 to 49"},
        {{"symbol", "--type", "EAN13", "--text", "1", "--ratio", "2,5", "--pattern"},
         "'2,5' is not a valid floating point value"},
        {{"symbol", "--type", "EAN13", "--text", "1", "--caption", "top", "--pattern"}, "--caption"},
        {{"symbol", "--type", "EAN13", "--text", "1", "--pattern", "--pattern"}, "given twice"},
        {{"symbol", "--type", "EAN13", "--text"}, "'--text' needs a value"},
        {{"symbol", "--colour", "red"}, "unknown option '--colour'"},
        {{"symbol", "extra"}, "unexpected argument 'extra'"},
        {{"label"}, "unknown command 'label'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const clitest::Outcome o = RunVantrel(c.args, dir.path());
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("Usage: vantrel"), std::string::npos) << o.err;
        // Complaint and usage text go to the error stream alone, so a caller that reads a pattern
        // from standard output gets nothing instead of a wrong one.
        EXPECT_TRUE(o.out.empty());
    }
    // Checked once after all the runs: neither an x.png nor a settings file has appeared in the
    // folder.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    // Help that was asked for is a success and goes to standard output, unlike the usage text
    // after an error.
    const clitest::Outcome help = RunVantrel({"symbol", "--help"}, dir.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--pattern"), std::string::npos);
    const clitest::Outcome version = RunVantrel({"--version"}, dir.path());
    EXPECT_EQ(version.exitCode, 0);
    // rfind with position 0 matches at the very start or not at all, so this is a test of the
    // prefix; the version number itself is left open.
    EXPECT_EQ(version.out.rfind("vantrel ", 0), 0u) << version.out;
}

// libzint's symbologies by any of their names, drawn onto the same file
// writers, read back by zbar or zxing-cpp; options of the engine's alone are
// usage errors for them.
TEST(SymbolCommand, LibzintsSymbologiesInEveryFormatReadBack) {
    QTemporaryDir dir;
    // The parentheses of the GS1 text mark the application identifiers and are not encoded:
    // (01)09501101530003(10)ABC123 reads back as 010950110153000310ABC123.
    const struct {
        const char* type;
        const char* text;
        const char* zxingFormat; // nullptr: read by zbar
        const char* read;
    } cases[] = {
        {"qrcode", "https://example.com/a/KORVA-0010", "QRCode", "https://example.com/a/KORVA-0010"},
        {"Data Matrix", "KORVA-0010", "DataMatrix", "KORVA-0010"},
        {"PDF417", "KORVA-0010", "PDF417", "KORVA-0010"},
        {"gs1-128", "(01)09501101530003(10)ABC123", nullptr, "010950110153000310ABC123"},
    };
    for (const auto& c : cases) {
        for (const char* ext : {"png", "svg", "pdf"}) {
            SCOPED_TRACE(std::string(c.type) + " " + ext);
            // One name per format for all the symbologies, so each later case also replaces the
            // file of the case before it.
            const QString file = dir.filePath(QStringLiteral("z.%1").arg(ext));
            const clitest::Outcome o =
                RunVantrel({"symbol", "--type", c.type, "--text", c.text, "--modul", "3", "-o", file}, dir.path());
            ASSERT_EQ(o.exitCode, 0) << o.err;
            const QImage image = ImageOfSymbolFile(file, ext);
            ASSERT_FALSE(image.isNull());
            if (c.zxingFormat) {
                const auto found = testsupport::ZxingDecodeImage(image.convertToFormat(QImage::Format_Grayscale8));
                ASSERT_EQ(found.size(), 1u);
                EXPECT_EQ(found[0].format, c.zxingFormat);
                EXPECT_EQ(found[0].text, c.read);
            } else {
                const auto found = testsupport::DecodeImage(image);
                ASSERT_EQ(found.size(), 1u);
                // The data alone would be the same for a plain Code 128 with these characters; the
                // flag tells that the symbol was marked as GS1.
                EXPECT_TRUE(found[0].gs1);
                EXPECT_EQ(found[0].data, c.read);
            }
        }
    }
    // The first four rows are options that do not suit the symbology, thus exit code 2. The last
    // is a proper command line with data libzint refuses, thus 1: the weighted sum of
    // 0950110153000 is 47, which makes the check digit 3, and the text ends in 4.
    const struct {
        QStringList args;
        int exitCode;
        const char* message;
    } refused[] = {
        {{"--type", "QR Code", "--text", "x", "--pattern"}, 2, "--pattern is for the engine's 23 symbologies"},
        {{"--type", "QR Code", "--text", "x", "--angle", "90", "-o", "x.png"}, 2, "--angle is for the engine's"},
        {{"--type", "QR Code", "--text", "x", "--ecc", "Z", "-o", "x.png"},
         2,
         "--ecc: QR Code has no error-correction"},
        {{"--type", "EAN13", "--text", "x", "--ecc", "M", "-o", "x.png"}, 2, "--ecc is for libzint's symbologies"},
        {{"--type", "GS1-128", "--text", "(01)09501101530004", "-o", "x.png"}, 1, "vantrel: GS1-128: "},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const clitest::Outcome o = RunVantrel(QStringList{"symbol"} + c.args, dir.path());
        EXPECT_EQ(o.exitCode, c.exitCode);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        // Holds for both exit codes: a refusal by libzint, too, comes before a file exists.
        EXPECT_FALSE(QFile::exists(dir.filePath("x.png")));
    }
}
