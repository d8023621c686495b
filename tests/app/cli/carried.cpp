// What the bars carry is what the label says, on the command line: texts
// that were once changed without a word now give the sound symbol or a
// refusal; arguments in the locale's encoding (UTF-8 here) become ISO 8859-1
// or are refused by name; messages come back in the locale's encoding.
#include "tests/app/cli/CliFixture.h"

#include "tests/support/PatternReaders.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/ZxingDecode.h"

#include <QFileInfo>
#include <QSettings>

#include <zbar.h>

using clitest::RunVantrel;

namespace {

struct SymbolCase {
    QStringList args; // after "symbol"
    int exitCode;
    const char* err;  // the whole of stderr
    const char* type; // the reader's type of the written symbol (zbar's; QRCode: zxing-cpp's); nullptr: none
    const char* data; // what it reads
};

// Once changed without a word (exit 0): each now the sound symbol, or refused.
const SymbolCase kSymbols[] = {
    // Eleven digits, the usual way to enter UPC-A: its check digit follows.
    {{"--type", "UPC_A", "--text", "04210000526", "--checksum"}, 0, "", "UPC-A", "042100005264"},
    // Six digits of UPC-E with number system 0 and the check digit of 04200000500.
    {{"--type", "UPC_E0", "--text", "425000", "--checksum"}, 0, "", "UPC-E", "04250005"},
    // An odd count of digits gets a leading zero, in the caption too.
    {{"--type", "2_5_interleaved", "--text", "12345"}, 0, "", "I2/5", "012345"},
    // Its own start and stop letters.
    {{"--type", "Codebar", "--text", "A12345B"}, 0, "", "Codabar", "A12345B"},
    {{"--type", "Code39", "--text", "AbC"}, 1, "vantrel: Code 39 cannot carry 'b' of \"AbC\"\n", nullptr, nullptr},
    {{"--type", "Code39", "--text", "A*B"}, 1, "vantrel: Code 39 cannot carry '*' of \"A*B\"\n", nullptr, nullptr},
    {{"--type", "Code128A", "--text", "abc"},
     1,
     "vantrel: Code 128 A cannot carry 'a', 'b', 'c' of \"abc\"\n",
     nullptr,
     nullptr},
    // A wrong check digit with the checksum off.
    {{"--type", "EAN13", "--text", "4006381333932"},
     1,
     "vantrel: EAN-13 cannot carry \"4006381333932\": its check digit is 1, not 2\n",
     nullptr,
     nullptr},
    // UTF-8 arguments: ISO 8859-1 characters reach the engine as such, and
    // its message names them as the terminal shows them.
    {{"--type", "Code128B", "--text", QString::fromUtf8("Gr\u00f6\u00dfe")},
     1,
     "vantrel: Code 128 B cannot carry '\u00f6', '\u00df' of \"Gr\u00f6\u00dfe\"\n",
     nullptr,
     nullptr},
    {{"--type", "QR Code", "--text", QString::fromUtf8("Gr\u00f6\u00dfe")},
     0,
     "",
     "QRCode", // read by zxing-cpp: see AnIso88591PrefixReachesBarsAndCaptions
     "Gr\u00f6\u00dfe"},
    {{"--type", "Code128B", "--text", QString::fromUtf8("\u03a9-1")},
     2,
     "vantrel: --text holds the character U+03A9, which is not in ISO 8859-1: labels cannot carry it\n"
     "Usage: vantrel symbol --type NAME --text TEXT [OPTIONS] (-o FILE | --pattern)\n",
     nullptr,
     nullptr},
};

const std::vector<testsupport::ZbarSetting> Lenient = {{zbar::ZBAR_I25, zbar::ZBAR_CFG_MIN_LEN, 2},
                                                       {zbar::ZBAR_CODABAR, zbar::ZBAR_CFG_ENABLE, 1}};

} // namespace

TEST(CarriedOnTheCommandLine, SymbolsAreSoundOrRefused) {
    QTemporaryDir dir;
    for (const SymbolCase& c : kSymbols) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const QString file = dir.filePath("symbol.png");
        QFile::remove(file);
        const clitest::Outcome o =
            RunVantrel(QStringList{"symbol"} + c.args + QStringList{"--modul", "3", "-o", file}, dir.path());
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
        EXPECT_EQ(o.err, c.err);
        if (!c.type) {
            EXPECT_FALSE(QFile::exists(file));
            continue;
        }
        if (std::string(c.type) == "QRCode") {
            const std::vector<testsupport::ZxingDecoded> found = testsupport::ZxingDecodeImage(QImage(file));
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].format, c.type);
            EXPECT_EQ(found[0].text, c.data);
            continue;
        }
        const std::vector<testsupport::Decoded> found = testsupport::DecodeImage(QImage(file), Lenient);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].type, c.type);
        EXPECT_EQ(found[0].data, c.data);
    }
}

// POSTNET, which zbar does not read: its check digit is in the bars.
TEST(CarriedOnTheCommandLine, PostNetCarriesItsCheckDigit) {
    QTemporaryDir dir;
    const clitest::Outcome o = RunVantrel({"symbol", "--type", "PostNet", "--text", "12345", "--pattern"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const testsupport::ReadResult read = testsupport::ReadPostNet(o.out.substr(0, o.out.find('\n')));
    EXPECT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.digits, "12345");
    // Five digits and the check digit 5 (1+2+3+4+5 = 15), between frame bars.
    EXPECT_EQ(testsupport::BarHeightsOf(o.out.substr(0, o.out.find('\n'))).size(), 2u + 6 * 5);
}

// Bytes that are no UTF-8 have no character to name: refused as such.
TEST(CarriedOnTheCommandLine, AnArgumentThatIsNoTextOfTheLocaleIsRefused) {
    QTemporaryDir dir;
    const clitest::Outcome o = clitest::RunProgram(
        QStringLiteral("/bin/sh"),
        {"-c", "exec \"$0\" print --prefix \"$(printf 'K\\351-')\" --dry-run", QStringLiteral(VANTREL_BINARY)},
        dir.path(), QProcessEnvironment::systemEnvironment(), 60000);
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_EQ(o.err.rfind("vantrel: --prefix: the argument is not valid text in the locale's encoding\n", 0), 0u)
        << o.err;
}

// Print runs: nothing is printed and the numbering stays where bars would
// not carry a label's text; a prefix beyond ISO 8859-1 is a usage error.
TEST(CarriedOnTheCommandLine, PrintRunsRefuseBeforeAnythingIsWritten) {
    const struct {
        QStringList args;
        int exitCode;
        const char* err;
    } cases[] = {
        // The prefix's overflow turns Z into '[', which Code 39 has not;
        // the rollover is said first.
        {{"--format", "Code 39", "--prefix", "Z-", "--value", "9990"},
         1,
         "vantrel: warning: The initial string rolls over in this run: Z-9999 is followed by [-0001\n"
         "vantrel: Label 11 (sheet 1, row 3, column 3): Code 39 cannot carry '[' of \"[-0001\"; nothing is printed\n"},
        {{"--prefix", QString::fromUtf8("Gr\u00f6\u00dfe-")},
         1,
         "vantrel: Label 1 (sheet 1, row 1, column 1): Code 128 B cannot carry '\u00f6', '\u00df' of "
         "\"Gr\u00f6\u00dfe-0010\"; nothing is printed\n"},
        {{"--prefix", QString::fromUtf8("\u2603-")},
         2,
         "vantrel: --prefix holds the character U+2603, which is not in ISO 8859-1: labels cannot carry it\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QTemporaryDir dir;
        const clitest::Outcome o =
            RunVantrel(QStringList{"print"} + c.args + QStringList{"--pdf", "out.pdf"}, dir.path());
        EXPECT_EQ(o.exitCode, c.exitCode);
        EXPECT_EQ(o.err.rfind(c.err, 0), 0u) << o.err;
        // The series' own files may stand, with the numbering as it was;
        // no job is written.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("out.pdf"))) << "a PDF was written";
    }
}

// A QR sheet carries the ISO 8859-1 prefix in its bars and its captions.
TEST(CarriedOnTheCommandLine, AnIso88591PrefixReachesBarsAndCaptions) {
    QTemporaryDir dir;
    const clitest::Outcome o =
        RunVantrel({"print", "--format", "QR Code", "--prefix", QString::fromUtf8("Gr\u00f6\u00dfe-"), "--rows", "2",
                    "--cols", "2", "--cell-width", "60", "--cell-height", "40", "--centre", "--pdf", "qr.pdf"},
                   dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(
        o.err.rfind("4 labels, Gr\u00f6\u00dfe-0010 to Gr\u00f6\u00dfe-0013, on 1 sheet to qr.pdf, drawn for 600 dpi\n",
                    0),
        0u)
        << o.err;
    const std::vector<QImage> pages = testsupport::RasterisePdf(dir.filePath("qr.pdf"), 300);
    ASSERT_EQ(pages.size(), 1u);
    // Byte mode without an ECI is ISO 8859-1 as the QR standard has it;
    // zbar guesses other encodings for such bytes, zxing-cpp reads the standard.
    std::vector<std::string> read;
    for (const testsupport::ZxingDecoded& d : testsupport::ZxingDecodeImage(pages[0])) read.push_back(d.text);
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, (std::vector<std::string>{"Gr\u00f6\u00dfe-0010", "Gr\u00f6\u00dfe-0011", "Gr\u00f6\u00dfe-0012",
                                              "Gr\u00f6\u00dfe-0013"}));
    const testsupport::ToolRun text = testsupport::RunTool("pdftotext", {"-enc", "UTF-8", dir.filePath("qr.pdf"), "-"});
    EXPECT_NE(text.out.find("Gr\u00f6\u00dfe-0013"), std::string::npos) << text.out;
}

// A reprint of a QR run draws its symbols as the run did: the content
// template and the module are the journal's, not the reprint's options.
TEST(CarriedOnTheCommandLine, AReprintOfAQrRunCarriesWhatItsPrintCarried) {
    QTemporaryDir dir;
    const QStringList sheet = {"--rows", "2", "--cols", "2", "--cell-width", "60", "--cell-height", "40", "--centre"};
    clitest::Outcome o =
        RunVantrel(QStringList{"print", "--format", "QR Code", "--content", "https://example.com/asset/{serial}",
                               "--module-size", "0.6", "--pdf", "qr.pdf", "-q"} +
                       sheet,
                   dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    o = RunVantrel(
        QStringList{"print", "--format", "QR Code", "--reprint", "KORVA-0010..KORVA-0013", "--pdf", "again.pdf", "-q"} +
            sheet,
        dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    auto read = [&](const char* pdf) {
        const std::vector<QImage> pages = testsupport::RasterisePdf(dir.filePath(pdf), 300);
        std::vector<std::string> texts;
        for (const QImage& page : pages)
            for (const testsupport::ZxingDecoded& d : testsupport::ZxingDecodeImage(page)) texts.push_back(d.text);
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    const std::vector<std::string> printed = read("qr.pdf");
    EXPECT_EQ(printed, (std::vector<std::string>{
                           "https://example.com/asset/KORVA-0010", "https://example.com/asset/KORVA-0011",
                           "https://example.com/asset/KORVA-0012", "https://example.com/asset/KORVA-0013"}));
    EXPECT_EQ(read("again.pdf"), printed);
    // The same pages, but for the document's own dates and names.
    const std::vector<QImage> a = testsupport::RasterisePdf(dir.filePath("qr.pdf"), 150);
    const std::vector<QImage> b = testsupport::RasterisePdf(dir.filePath("again.pdf"), 150);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i] == b[i]) << "page " << i + 1;
}

// A text of the user's settings file that labels would carry is converted
// as the arguments are: a character beyond ISO 8859-1 is named.
TEST(CarriedOnTheCommandLine, TheContentOfTheUserSettingsIsConvertedToo) {
    QTemporaryDir dir;
    {
        QSettings ini(dir.filePath("config/vantrel/vantrel.conf"), QSettings::IniFormat);
        ini.setValue("symbol/content", QString::fromUtf8("https://example.com/\u2603/{serial}"));
    }
    const QProcessEnvironment env = clitest::Environment({{"XDG_CONFIG_HOME", dir.filePath("config")}});
    clitest::Outcome o = RunVantrel({"print", "--format", "QR Code", "--dry-run"}, dir.path(), env);
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_EQ(o.err.rfind("vantrel: The content of the user settings holds the character U+2603, which is not in ISO "
                          "8859-1: labels cannot carry it\n",
                          0),
              0u)
        << o.err;
    // Symbologies that take no content do not read it, and an option stands over it.
    EXPECT_EQ(RunVantrel({"print", "--dry-run"}, dir.path(), env).exitCode, 0);
    o = RunVantrel({"print", "--format", "QR Code", "--content", "x{serial}", "--dry-run"}, dir.path(), env);
    EXPECT_EQ(o.exitCode, 0) << o.err;
}
