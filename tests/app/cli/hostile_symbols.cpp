// Inputs that used to make symbols no reader takes, or files that do not
// scan, and still exit 0: each now gives the sound symbol or is refused with
// a message naming why, leaving no file behind.
#include "tests/app/cli/CliFixture.h"

#include "tests/support/ZxingDecode.h"

#include <zbar.h>

#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QSvgRenderer>

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using clitest::RunVantrel;

namespace {

// An SVG drawn at one pixel a unit of its view box, as it was written.
QImage RenderSvg(const QString& path) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) return {};
    const QSize size = renderer.viewBox().size();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    return image;
}

// A symbol file as pixels, one a unit as written (PDF at 96 dpi).
QImage ImageOf(const QString& file, const std::string& ext) {
    if (ext == "svg") return RenderSvg(file);
    if (ext == "pdf") {
        const std::vector<QImage> pages = clitest::RasterisePdf(file, 96);
        return pages.size() == 1 ? pages[0] : QImage();
    }
    return QImage(file);
}

// Pixels darker than light grey within margin pixels of the image's edge.
int DarkNearTheEdge(const QImage& image, int margin) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += (x < margin || y < margin || x >= image.width() - margin || y >= image.height() - margin) &&
                    qGray(image.pixel(x, y)) < 200;
    return dark;
}

// A byte that a terminal takes for a control: C0 but the line end, DEL, and
// C1 as UTF-8 writes it.
bool HasRawControl(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b < 0x20 && b != '\n') || b == 0x7F) return true;
        if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

// Ratios outside a symbology's range, or any but 2 for one whose widths are
// whole modules, are refused as a text the bars cannot carry is.
TEST(HostileSymbols, RatiosOutsideTheSymbologysRangeAreRefused) {
    QTemporaryDir dir;
    const char* whole = ": its bars and spaces are whole modules, not ";
    const struct {
        const char* type;
        const char* text;
        const char* ratio;
        std::string message; // empty: written
    } cases[] = {
        {"Code128B", "123456", "1", std::string("Code 128 B takes a ratio of 2 only") + whole + "1"},
        {"Code128B", "123456", "0", std::string("Code 128 B takes a ratio of 2 only") + whole + "0"},
        {"Code128A", "123456", "-3", std::string("Code 128 A takes a ratio of 2 only") + whole + "-3"},
        {"Code128C", "123456", "0.5", std::string("Code 128 C takes a ratio of 2 only") + whole + "0.5"},
        {"EAN128A", "123456", "1e-308", std::string("EAN-128 A takes a ratio of 2 only") + whole + "1e-308"},
        {"EAN128B", "123456", "3", std::string("EAN-128 B takes a ratio of 2 only") + whole + "3"},
        {"EAN128C", "123456", "1", std::string("EAN-128 C takes a ratio of 2 only") + whole + "1"},
        {"Code93", "CODE93", "1.5", std::string("Code 93 takes a ratio of 2 only") + whole + "1.5"},
        {"Code93 Extended", "Ab", "0", std::string("Code 93 Extended takes a ratio of 2 only") + whole + "0"},
        {"Code39", "AB", "1", "Code 39 takes a ratio of 2 to 3, not 1"},
        {"Code39", "AB", "3.5", "Code 39 takes a ratio of 2 to 3, not 3.5"},
        {"2_5_matrix", "12", "2", "Matrix 2 of 5 takes a ratio of 2.25 to 3, not 2"},
        {"MSI", "12", "-1", "MSI takes a ratio of 2 to 3, not -1"},
        {"PostNet", "12", "0.5", "PostNet takes a ratio of 1 to 3, not 0.5"},
        {"Code128B", "123456", "2", ""},
        {"Code39", "AB", "2.5", ""},
        {"PostNet", "12", "1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " --ratio " + c.ratio);
        const QString file = dir.filePath("r.png");
        const clitest::Outcome o = RunVantrel(
            {"symbol", "--type", c.type, "--text", c.text, "--ratio", c.ratio, "--modul", "3", "-o", file}, dir.path());
        const clitest::Outcome p =
            RunVantrel({"symbol", "--type", c.type, "--text", c.text, "--ratio", c.ratio, "--pattern"}, dir.path());
        if (c.message.empty()) {
            EXPECT_EQ(o.exitCode, 0) << o.err;
            EXPECT_TRUE(QFile::remove(file));
            EXPECT_EQ(p.exitCode, 0) << p.err;
            continue;
        }
        // The exit of a text the bars do not carry.
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_EQ(o.err, "vantrel: " + c.message + "\n");
        EXPECT_EQ(p.exitCode, 1);
        EXPECT_EQ(p.err, o.err);
        EXPECT_EQ(p.out, "") << "no pattern, and no width such as -97";
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
    }
}

// A symbol file keeps white all round it, also where the standard asks for
// no quiet zone (Aztec) and a caption follows the symbol: readers find the
// symbol in every file.
TEST(HostileSymbols, TwoDSymbolFilesHaveAQuietZoneAllRound) {
    QTemporaryDir dir;
    std::mt19937 random(20270103);
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-./:";
    for (const char* type : {"Aztec", "QR Code"}) {
        for (int i = 0; i < 25; ++i) {
            std::string text;
            const int length = 1 + static_cast<int>(random() % 40);
            for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
            for (const char* ext : {"png", "svg"}) {
                SCOPED_TRACE(std::string(type) + " '" + text + "' " + ext);
                const QString file = dir.filePath(QStringLiteral("q.%1").arg(ext));
                const QStringList caption = i % 2 ? QStringList{"--caption", "code"} : QStringList{};
                const clitest::Outcome o =
                    RunVantrel(QStringList{"symbol", "--type", type, "--text", QString::fromStdString(text), "--modul",
                                           "3", "-o", file} +
                                   caption,
                               dir.path());
                ASSERT_EQ(o.exitCode, 0) << o.err;
                const QImage image = ImageOf(file, ext).convertToFormat(QImage::Format_Grayscale8);
                ASSERT_FALSE(image.isNull());
                EXPECT_EQ(DarkNearTheEdge(image, 6), 0) << "dark pixels within two modules of the edge";
                const auto found = testsupport::ZxingDecodeImage(image);
                EXPECT_TRUE(found.size() == 1 && found[0].text == text) << "not read";
            }
        }
    }
}

// Every kind of symbol in every kind of file, caption and all, has white
// all round: the engine's symbols their --quiet-zone, libzint's the
// standard's and at least two modules.
TEST(HostileSymbols, EveryFileHasWhiteAllRound) {
    QTemporaryDir dir;
    const struct {
        const char* type;
        const char* text;
    } cases[] = {
        {"Code128B", "KORVA-0010"},
        {"EAN13", "4006381333931"},
        {"UPC_E0", "4250005"},
        {"Data Matrix", "KORVA-0010"},
        {"PDF417", "KORVA-0010"},
        {"gs1-128", "(01)09501101530003"},
        {"Aztec", "A"},
    };
    for (const auto& c : cases) {
        for (const char* ext : {"png", "bmp", "svg", "pdf"}) {
            SCOPED_TRACE(std::string(c.type) + " " + ext);
            const QString file = dir.filePath(QStringLiteral("w.%1").arg(ext));
            const clitest::Outcome o = RunVantrel(
                {"symbol", "--type", c.type, "--text", c.text, "--modul", "3", "--caption", "code", "-o", file},
                dir.path());
            ASSERT_EQ(o.exitCode, 0) << o.err;
            const QImage image = ImageOf(file, ext);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(DarkNearTheEdge(image, 6), 0);
        }
    }
}

// A CSV column by number skips a header row the file has; an empty column
// name is refused instead of reading whole lines.
TEST(HostileLists, AColumnByNumberSkipsAHeaderAndAnEmptyNameIsRefused) {
    QTemporaryDir dir;
    clitest::WriteFile(dir.filePath("items.csv"), "id,sku\n1,KORVA-1\n2,KORVA-2\n");
    clitest::WriteFile(dir.filePath("names.csv"), "Bolt,red\nNut,blue\n");
    const struct {
        QStringList args;
        int exitCode;
        std::string out; // part of standard output
        std::string err; // part of standard error
    } cases[] = {
        {{"--data", "items.csv", "--column", "2"}, 0, "labels: 2 on 1 sheet\nfirst: KORVA-1\nlast: KORVA-2\n", ""},
        {{"--data", "items.csv", "--column", "sku"}, 0, "first: KORVA-1\n", ""},
        {{"--data", "items.csv", "--column", "2", "--no-header"}, 0, "labels: 3 on 1 sheet\nfirst: sku\n", ""},
        {{"--data", "names.csv", "--column", "1"}, 0, "labels: 2 on 1 sheet\nfirst: Bolt\n", ""},
        {{"--data", "names.csv", "--column", "1", "--header"}, 0, "labels: 1 on 1 sheet\nfirst: Nut\n", ""},
        {{"--data", "items.csv", "--column", ""}, 2, "", "vantrel: --column needs a column's name or number\n"},
        {{"--data", "items.csv", "--column", "  "}, 2, "", "vantrel: --column needs a column's name or number\n"},
        {{"--data", "items.csv", "--column", "2", "--header", "--no-header"},
         2,
         "",
         "vantrel: --header and --no-header exclude each other\n"},
        {{"--header"}, 2, "", "vantrel: --header is for --data FILE\n"},
        {{"--data", "items.csv", "--column", "sku", "--no-header"},
         1,
         "",
         "vantrel: Column 'sku' by name needs a header row\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const clitest::Outcome o = RunVantrel(QStringList{"print"} + c.args + QStringList{"--dry-run"}, dir.path());
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
        EXPECT_TRUE(Contains(o.out, c.out)) << o.out;
        if (c.err.empty())
            EXPECT_EQ(o.err, "");
        else
            EXPECT_EQ(o.err.rfind(c.err, 0), 0u) << o.err;
        // A dry run writes nothing: no settings file, no journal.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).join(' '), "items.csv names.csv");
    }
}

// Control characters of a list row, a prefix or a file name reach the
// terminal as \xNN in refusals, warnings, dry runs and the journal.
TEST(HostileLists, ControlCharactersReachTheTerminalEscaped) {
    QTemporaryDir dir;
    clitest::WriteFile(dir.filePath("rows.txt"), "\x1b]0;owned\x07"
                                                 "A1\nB\xc2\x9b"
                                                 "2J\n");
    clitest::WriteFile(dir.filePath("long.txt"), "\x1b[2J" + QByteArray(3000, 'a') + "\n");
    const struct {
        QStringList args;
        int exitCode;
        std::string shown; // in the output or the error
    } cases[] = {
        {{"print", "--data", "rows.txt", "--format", "QR Code", "--pdf", "rows.pdf"}, 0, "\\x1B]0;owned\\x07A1"},
        {{"journal"}, 0, "\\x1B]0;owned\\x07A1 .. B\\x9B2J"},
        {{"print", "--data", "long.txt", "--format", "QR Code", "--dry-run"}, 1, "The label \"\\x1B[2Jaaa"},
        {{"print", "--prefix", "\x1b[31mA", "--format", "QR Code", "--dry-run"}, 0, "first: \\x1B[31mA0010"},
        {{"print", "--prefix", "\x1b[31mA", "--dry-run"}, 1, "cannot carry '\\x1B' of \"\\x1B[31mA0010\""},
        {{"print", "--data", "no\x1b[2Jsuch.txt", "--dry-run"}, 1, "\"no\\x1B[2Jsuch.txt\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const clitest::Outcome o = RunVantrel(c.args, dir.path());
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
        EXPECT_TRUE(Contains(o.out + o.err, c.shown)) << o.out << o.err;
        EXPECT_FALSE(HasRawControl(o.out)) << o.out;
        EXPECT_FALSE(HasRawControl(o.err)) << o.err;
    }
}

// A dry run refuses what the run refuses, with the same message, and
// leaves nothing behind.
TEST(HostileDryRuns, ADryRunRefusesWhatTheRunRefuses) {
    const QStringList cases[] = {
        {"--cell-height", "1e-308"},
        {"--cell-width", "1e-308"},
        {"--cols", "200"},
        {"--bar-height", "100"},
        {"--prefix", "\xc3\xa9", "--format", "Code 39"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QTemporaryDir dir;
        const clitest::Outcome dry = RunVantrel(QStringList{"print", "--dry-run"} + args, dir.path());
        EXPECT_EQ(dry.exitCode, 1);
        EXPECT_EQ(dry.out, "");
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
        const clitest::Outcome real = RunVantrel(QStringList{"print", "--pdf", "out.pdf"} + args, dir.path());
        EXPECT_EQ(real.exitCode, 1);
        EXPECT_EQ(dry.err, real.err);
        EXPECT_FALSE(QFile::exists(dir.filePath("out.pdf")));
    }
}

namespace {

// A print scheduler on a socket of its own that takes every connection,
// sends the head of an answer and then one byte a second, for ever.
class TricklingScheduler {
public:
    explicit TricklingScheduler(const QString& path) : FPath(path.toStdString()) {
        FFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, FPath.c_str(), sizeof addr.sun_path - 1);
        FBound = FFd >= 0 && bind(FFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(FFd, 8) == 0;
        if (FBound) FThread = std::thread([this] { Serve(); });
    }
    ~TricklingScheduler() {
        FStop = true;
        if (FThread.joinable()) FThread.join();
        for (int fd : FClients) close(fd);
        if (FFd >= 0) close(FFd);
    }
    bool Bound() const { return FBound; }

private:
    void Serve() {
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: 100000\r\n\r\n";
        while (!FStop) {
            pollfd p{FFd, POLLIN, 0};
            if (poll(&p, 1, 100) == 1) {
                const int client = accept4(FFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (client >= 0) {
                    FClients.push_back(client);
                    FHeadSent.push_back(false);
                }
            }
            const auto now = std::chrono::steady_clock::now();
            const bool tick = now - FLastByte >= std::chrono::seconds(1);
            if (tick) FLastByte = now;
            for (std::size_t i = 0; i < FClients.size(); ++i) {
                char buffer[4096];
                while (recv(FClients[i], buffer, sizeof buffer, 0) > 0) {
                }
                if (!FHeadSent[i]) {
                    (void)send(FClients[i], head.data(), head.size(), MSG_NOSIGNAL);
                    FHeadSent[i] = true;
                } else if (tick) {
                    (void)send(FClients[i], "\x01", 1, MSG_NOSIGNAL);
                }
            }
        }
    }

    std::string FPath;
    int FFd = -1;
    bool FBound = false;
    std::atomic<bool> FStop{false};
    std::vector<int> FClients;
    std::vector<bool> FHeadSent;
    std::chrono::steady_clock::time_point FLastByte{};
    std::thread FThread;
};

} // namespace

// A scheduler that trickles its answer is given up once the whole answer
// has taken the timeout, naming it; while it is waited for, it is named.
// A dry run asks it only for a queue named with --printer.
TEST(HostileSchedulers, ATricklingAnswerIsGivenUpAtTheTimeout) {
    QTemporaryDir dir;
    const QString path = dir.filePath("trickle.sock");
    const TricklingScheduler scheduler(path);
    ASSERT_TRUE(scheduler.Bound());
    const std::string server = path.toStdString();
    const std::string waiting = "vantrel: waiting for the print scheduler at " + server + " (at most 3 s)\n";
    const std::string gaveUp = "vantrel: The print scheduler at " + server + " did not answer within 3 s\n";
    const struct {
        QStringList args;
        int exitCode;
        std::string err;
    } cases[] = {
        {{"--printer", "q1", "--cups-timeout", "3"}, 1, waiting + gaveUp},
        {{"--printer", "q1", "--cups-timeout", "3", "--dry-run"}, 1, waiting + gaveUp},
        // The default printer is not asked for in a dry run.
        {{"--cups-timeout", "3", "--dry-run"}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QElapsedTimer clock;
        clock.start();
        const clitest::Outcome o = RunVantrel(QStringList{"print"} + c.args, dir.path(),
                                              clitest::Environment({{"CUPS_SERVER", path}}), 120000);
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
        EXPECT_EQ(o.err, c.err);
        EXPECT_FALSE(QFile::exists(dir.filePath("Vantrel.cfg.journal")));
    }
}

// The caption of a symbol file says what its bars say: zbar's reading of
// the bitmap is the SVG's text.
TEST(HostileSymbols, CaptionsShowEveryDigitTheBarsCarry) {
    QTemporaryDir dir;
    const struct {
        QStringList args;
        const char* caption;
    } cases[] = {
        {{"--type", "UPC_E0", "--text", "425000", "--checksum"}, "04250005"},
        {{"--type", "UPC_E0", "--text", "4250005"}, "04250005"},
        {{"--type", "EAN128C", "--text", "1234", "--checksum"}, "012348"},
        {{"--type", "EAN128B", "--text", "1234", "--checksum"}, "12348"},
        {{"--type", "EAN13", "--text", "400638133393", "--checksum"}, "4006381333931"},
        {{"--type", "UPC Supp5", "--text", "52495", "--checksum"}, "52495"},
    };
    const std::vector<testsupport::ZbarSetting> addOns = {{zbar::ZBAR_EAN5, zbar::ZBAR_CFG_ENABLE, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const QStringList common = QStringList{"symbol"} + c.args + QStringList{"--modul", "2", "--caption", "code"};
        ASSERT_EQ(RunVantrel(common + QStringList{"-o", "c.svg"}, dir.path()).exitCode, 0);
        ASSERT_EQ(RunVantrel(common + QStringList{"-o", "c.png"}, dir.path()).exitCode, 0);
        const QString svg = QString::fromUtf8(clitest::ReadAll(dir.filePath("c.svg")));
        EXPECT_TRUE(svg.contains(QStringLiteral(">%1</text>").arg(c.caption))) << svg.toStdString();
        EXPECT_EQ(clitest::DecodedTexts(QImage(dir.filePath("c.png")), addOns), std::vector<std::string>{c.caption});
    }
}
