// vantrel print to label printers without a driver: ZPL read back into the
// dots a printer burns by a reader of our own, every label decoded by two
// decoders to its caption; the series moves only once the bytes are whole.
#include "tests/app/cli/CliFixture.h"

#include "app/settings/SettingsFile.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/PrivateQueueTest.h"
#include "tests/support/SymbolDecode.h"
#include "tests/support/ZplReader.h"
#include "tests/support/ZxingDecode.h"

#include <QPainter>
#include <QTransform>

#include <chrono>
#include <future>
#include <thread>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using clitest::RunVantrel;
using namespace testsupport;

namespace {

constexpr int Rows = 12;

// A 105 x 148 mm roll label of three labels one above the other.
const QStringList Grid = {"--paper",      "A6", "--rows",        "3",  "--cols",  "1", "--margins", "5,8",
                          "--cell-width", "89", "--cell-height", "45", "--centre"};

std::string Serial(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "KORVA-%04d", n);
    return text;
}

// One line across the bars of the label's image (a few dots into them)
// with quiet room each side, as a scanner reads it: zxing then reads each
// symbol once, however tall its bars.
QImage ScanLine(const QImage& label) {
    int top = 0;
    auto dark = [&](int y) {
        for (int x = 0; x < label.width(); ++x)
            if (label.pixelColor(x, y).value() <= 127) return true;
        return false;
    };
    while (top < label.height() && !dark(top)) ++top;
    const QImage line = label.copy(0, std::min(top + 4, label.height() - 1), label.width(), 1);
    QImage image(label.width() + 80, Rows, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < Rows; ++y) painter.drawImage(40, y, line);
    return image;
}

// Each format's labels, cell by cell, read by zbar and by zxing; both must
// read the same text or the cell reads as "?". Blank cells are left out.
std::vector<std::string> ReadLabels(const std::vector<ZplFormat>& formats, int dpi) {
    std::vector<std::string> texts;
    for (const ZplFormat& f : formats) {
        EXPECT_TRUE(f.error.empty()) << f.error;
        EXPECT_EQ(f.width, std::lround(105 / 25.4 * dpi));
        EXPECT_EQ(f.length, std::lround(148 / 25.4 * dpi));
        for (int i = 0; i < 3; ++i) {
            const QRect cell = DotsOf(8, 5 + 45.0 * i, 89, 45, dpi);
            const QImage part = f.dots.copy(cell).convertToFormat(QImage::Format_Grayscale8);
            bool blank = true;
            for (int y = 0; y < part.height() && blank; ++y)
                for (int x = 0; x < part.width() && blank; ++x) blank = part.pixelColor(x, y).value() > 127;
            if (blank) continue; // past the last label
            const std::vector<Decoded> zbar = DecodeArea(f.dots, cell);
            const QImage alone = ScanLine(part);
            const std::vector<ZxingDecoded> zxing = ZxingDecodeImage(alone);
            const bool same = zbar.size() == 1 && zxing.size() == 1 && zbar[0].data == zxing[0].text;
            texts.push_back(same ? zbar[0].data
                                 : "? zbar " + std::to_string(zbar.size()) + " zxing " + std::to_string(zxing.size()));
        }
    }
    return texts;
}

std::int32_t SeriesValue(const QString& dir) {
    const app::TSettingsRead read = app::ReadSettings((dir + "/Vantrel.cfg").toStdString());
    EXPECT_EQ(read.state, app::TSettingsState::Read) << read.message;
    return read.stored.record.value;
}

TEST(PrintZpl, AFileAndStandardOutputHoldOneFormatAPageEveryLabelScanning) {
    QTemporaryDir dir;
    clitest::Outcome o = RunVantrel(QStringList{"print", "--labels", "5", "--zpl", "labels.zpl"} + Grid, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.err.find("5 labels, KORVA-0010 to KORVA-0014, on 2 sheets to labels.zpl, drawn for 203 dpi\n"),
              std::string::npos)
        << o.err;
    const std::vector<ZplFormat> formats = ReadZpl(clitest::ReadAll(dir.filePath("labels.zpl")).toStdString());
    ASSERT_EQ(formats.size(), 2u);
    EXPECT_EQ(ReadLabels(formats, 203),
              (std::vector<std::string>{Serial(10), Serial(11), Serial(12), Serial(13), Serial(14)}));
    EXPECT_EQ(SeriesValue(dir.path()), 15);
    o = RunVantrel({"journal", "--json"}, dir.path());
    EXPECT_NE(o.out.find("\"labels\":5"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find(QDir(dir.path()).filePath("labels.zpl").toStdString()), std::string::npos) << o.out;

    // At the printer's 300 dpi, to standard output.
    o = RunVantrel(QStringList{"print", "--labels", "3", "--dpi", "300", "--zpl", "-"} + Grid, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::vector<ZplFormat> out = ReadZpl(o.out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(ReadLabels(out, 300), (std::vector<std::string>{Serial(15), Serial(16), Serial(17)}));
    EXPECT_EQ(SeriesValue(dir.path()), 18);
}

// A ZPL file that would replace an input, or that cannot be written, costs
// no serial.
TEST(PrintZpl, AFileThatCannotBeWrittenWholeLeavesTheSeries) {
    QTemporaryDir dir;
    ASSERT_EQ(RunVantrel({"print", "--pdf", "first.pdf", "-q"}, dir.path()).exitCode, 0);
    const QByteArray settings = clitest::ReadAll(dir.filePath("Vantrel.cfg"));
    clitest::Outcome o = RunVantrel({"print", "--zpl", "Vantrel.cfg"}, dir.path());
    EXPECT_EQ(o.exitCode, 1) << o.err;
    EXPECT_NE(o.err.find("(give --zpl another file name)"), std::string::npos) << o.err;
    o = RunVantrel({"print", "--zpl", "no-such-folder/labels.zpl"}, dir.path());
    EXPECT_NE(o.exitCode, 0);
    o = RunVantrel({"print", "--zpl", "/dev/full"}, dir.path());
    EXPECT_NE(o.exitCode, 0) << o.err;
    EXPECT_EQ(clitest::ReadAll(dir.filePath("Vantrel.cfg")), settings);
    for (const QStringList& refused : {QStringList{"--zpl", "a.zpl", "--pdf", "a.pdf"},
                                       QStringList{"--zpl", "a.zpl", "--printer", "q"}, QStringList{"--zpl", ""}}) {
        o = RunVantrel(QStringList{"print"} + refused, dir.path());
        EXPECT_EQ(o.exitCode, 2) << refused.join(' ').toStdString() << ": " << o.err;
    }
}

// A label printer's port on this machine: a listener on 127.0.0.1 at a
// free port that takes one connection and keeps every byte until the
// sender closes it (or a few seconds pass).
class PortListener {
public:
    PortListener() {
        FSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (::bind(FSocket, reinterpret_cast<sockaddr*>(&a), size) != 0 || ::listen(FSocket, 1) != 0 ||
            ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&a), &size) != 0)
            ADD_FAILURE() << "no listener: " << std::strerror(errno);
        FPort = ntohs(a.sin_port);
        FReceived = std::async(std::launch::async, [this] { return Receive(); });
    }
    ~PortListener() {
        if (FReceived.valid()) (void)FReceived.get();
        ::close(FSocket);
    }
    int Port() const { return FPort; }
    // What the connection brought: empty when none came.
    std::string Received() { return FReceived.get(); }

private:
    std::string Receive() {
        pollfd p{FSocket, POLLIN, 0};
        if (::poll(&p, 1, 60000) <= 0) return {};
        const int c = ::accept4(FSocket, nullptr, nullptr, SOCK_CLOEXEC);
        std::string bytes;
        char buffer[65536];
        for (;;) {
            pollfd q{c, POLLIN, 0};
            if (::poll(&q, 1, 10000) <= 0) break;
            const ssize_t n = ::read(c, buffer, sizeof buffer);
            if (n <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(c);
        return bytes;
    }

    int FSocket = -1;
    int FPort = 0;
    std::future<std::string> FReceived;
};

// Straight to a printer's port: the labels it receives scan, and the
// series has moved by them; a port nobody listens on gives the block back.
TEST(PrintZpl, APrintersPortReceivesTheLabelsAndARefusalCostsNoSerial) {
    QTemporaryDir dir;
    PortListener printer;
    const QString uri = QString("socket://127.0.0.1:%1").arg(printer.Port());
    clitest::Outcome o = RunVantrel(QStringList{"print", "--labels", "4", "--printer", uri} + Grid, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.err.find("4 labels, KORVA-0010 to KORVA-0013, on 2 sheets to printer " + uri.toStdString()),
              std::string::npos)
        << o.err;
    const std::vector<ZplFormat> formats = ReadZpl(printer.Received());
    ASSERT_EQ(formats.size(), 2u);
    EXPECT_EQ(ReadLabels(formats, 203), (std::vector<std::string>{Serial(10), Serial(11), Serial(12), Serial(13)}));
    EXPECT_EQ(SeriesValue(dir.path()), 14);

    // The same port once nobody listens there.
    const QByteArray settings = clitest::ReadAll(dir.filePath("Vantrel.cfg"));
    int closed = -1;
    {
        PortListener gone;
        closed = gone.Port();
        // Connected to and left at once, so that the port closes.
        const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(closed));
        ASSERT_EQ(::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ::close(c);
        EXPECT_EQ(gone.Received(), "");
    }
    o = RunVantrel(QStringList{"print", "--printer", QString("socket://127.0.0.1:%1").arg(closed)}, dir.path());
    EXPECT_EQ(o.exitCode, 1) << o.err;
    EXPECT_NE(o.err.find("Connection refused"), std::string::npos) << o.err;
    EXPECT_EQ(clitest::ReadAll(dir.filePath("Vantrel.cfg")), settings) << "the block was not given back";
    o = RunVantrel({"journal", "--json", "--last", "1"}, dir.path());
    EXPECT_NE(o.out.find("\"result\":\"failed\""), std::string::npos) << o.out;

    for (const char* bad : {"socket://", "socket://host:port", "socket://host:70000"}) {
        o = RunVantrel({"print", "--printer", bad}, dir.path());
        EXPECT_NE(o.exitCode, 0) << bad;
        EXPECT_NE(o.err.find("is not a printer's socket"), std::string::npos) << o.err;
    }
    EXPECT_EQ(clitest::ReadAll(dir.filePath("Vantrel.cfg")), settings);
}

// A printer's port that takes the connection and drops it, after reading
// nothing or only the first bytes of the job: the print fails, said so,
// and is not journalled as printed. Its labels stay used: its end took the
// bytes, and what the printer made of them no one here can tell.
TEST(PrintZpl, APrinterThatDropsTheConnectionFailsThePrint) {
    QTemporaryDir dir;
    for (const std::size_t taken : {std::size_t{0}, std::size_t{1000}}) {
        SCOPED_TRACE(taken);
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), size), 0);
        ASSERT_EQ(::listen(listener, 1), 0);
        ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &size), 0);
        std::future<void> dropped = std::async(std::launch::async, [&] {
            pollfd p{listener, POLLIN, 0};
            if (::poll(&p, 1, 60000) <= 0) return;
            const int c = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            std::string bytes;
            char buffer[256];
            while (bytes.size() < taken) {
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 10000) <= 0) break;
                const ssize_t n = ::read(c, buffer, std::min(sizeof buffer, taken - bytes.size()));
                if (n <= 0) break;
                bytes.append(buffer, static_cast<std::size_t>(n));
            }
            ::close(c);
        });
        const QString uri = QString("socket://127.0.0.1:%1").arg(ntohs(a.sin_port));
        const clitest::Outcome o =
            RunVantrel(QStringList{"print", "--labels", "1", "--printer", uri} + Grid, dir.path());
        dropped.get();
        ::close(listener);
        EXPECT_EQ(o.exitCode, 1) << o.err;
        EXPECT_NE(o.err.find("dropped the connection before it had the whole job"), std::string::npos) << o.err;
        const clitest::Outcome journal = RunVantrel({"journal", "--json", "--last", "1"}, dir.path());
        EXPECT_NE(journal.out.find("\"reason\":\"The printer 127.0.0.1:"), std::string::npos) << journal.out;
        EXPECT_NE(journal.out.find("dropped the connection"), std::string::npos) << journal.out;
    }
}

// A raw queue of a ZPL printer (no driver): it is sent ZPL unasked, drawn
// for ZPL's 203 dpi and said so; --send-zpl and --dpi still ask for it. The
// stored job is the ZPL as submitted, and every label of it scans.
class ZplToRawQueue : public PrivateQueueTest<::testing::Test> {
protected:
    ZplToRawQueue() : PrivateQueueTest("zebra-raw", true) {}
};

TEST_F(ZplToRawQueue, TheStoredJobIsTheZplAndEveryLabelScans) {
    QTemporaryDir dir;
    struct Case {
        QStringList options;
        int dpi;
    };
    int first = 10;
    for (const Case& c : {Case{{}, 203}, Case{{"--send-zpl", "--dpi", "300"}, 300}}) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        cups->ClearStoredJobs();
        const clitest::Outcome o =
            RunVantrel(QStringList{"print", "--labels", "3", "--printer", "zebra-raw"} + c.options + Grid, dir.path());
        ASSERT_EQ(o.exitCode, 0) << o.err;
        EXPECT_NE(o.err.find("3 labels, " + Serial(first) + " to " + Serial(first + 2) +
                             ", on 1 sheet to queue zebra-raw, drawn for " + std::to_string(c.dpi) + " dpi\n"),
                  std::string::npos)
            << o.err;
        ASSERT_TRUE(cups->WaitForStoredJobs(1, std::chrono::seconds(60)));
        const std::vector<StoredJob> jobs = cups->StoredJobs();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].data.rfind("^XA", 0), 0u) << "not ZPL";
        const std::vector<ZplFormat> formats = ReadZpl(jobs[0].data);
        ASSERT_EQ(formats.size(), 1u);
        EXPECT_EQ(ReadLabels(formats, c.dpi),
                  (std::vector<std::string>{Serial(first), Serial(first + 1), Serial(first + 2)}));
        first += 3;
        EXPECT_EQ(SeriesValue(dir.path()), first);
    }
}

// A roll's label taller than wide, turned a quarter on the printer's dots:
// the format is the label as fed, and turned back its bars read across.
TEST(PrintZpl, ATallRollLabelComesTurnedOnItsDots) {
    QTemporaryDir dir;
    const clitest::Outcome o =
        RunVantrel({"print", "--template", "Dymo 99010", "--labels", "2", "--centre", "--zpl", "roll.zpl"}, dir.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::vector<ZplFormat> formats = ReadZpl(clitest::ReadAll(dir.filePath("roll.zpl")).toStdString());
    ASSERT_EQ(formats.size(), 2u);
    for (std::size_t i = 0; i < formats.size(); ++i) {
        EXPECT_EQ(formats[i].width, 224); // 28 mm at 203 dpi
        EXPECT_EQ(formats[i].length, 711);
        const QImage label = formats[i].dots.transformed(QTransform().rotate(-90));
        const std::vector<Decoded> zbar = DecodeImage(label);
        ASSERT_EQ(zbar.size(), 1u);
        EXPECT_EQ(zbar[0].data, Serial(10 + static_cast<int>(i)));
        const std::vector<ZxingDecoded> zxing = ZxingDecodeImage(ScanLine(label));
        ASSERT_EQ(zxing.size(), 1u);
        EXPECT_EQ(zxing[0].text, Serial(10 + static_cast<int>(i)));
    }
}

// The ink of a label's image, as a rectangle of dots.
QRect InkOf(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QRect ink;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            if (grey.constScanLine(y)[x] <= 127) ink |= QRect(x, y, 1, 1);
    return ink;
}

// A calibration moves a roll's label on the printer's dots as it moves a
// sheet's, whatever the label's turn: the offset is the label's as laid out.
TEST(PrintZpl, ACalibrationMovesARollsTurnedLabel) {
    QTemporaryDir dir;
    auto label = [&](const QStringList& more) {
        const clitest::Outcome o = RunVantrel(
            QStringList{"print", "--template", "Dymo 99012", "--labels", "1", "--centre", "--zpl", "roll.zpl"} + more,
            dir.path());
        EXPECT_EQ(o.exitCode, 0) << o.err;
        const std::vector<ZplFormat> formats = ReadZpl(clitest::ReadAll(dir.filePath("roll.zpl")).toStdString());
        EXPECT_EQ(formats.size(), 1u);
        return formats.empty() ? QImage() : formats[0].dots.transformed(QTransform().rotate(-90));
    };
    const QImage plain = label({});
    const QImage moved = label({"--calibrate-pdf", "--offset", "2,1", "--scale", "100"});
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(moved.isNull());
    EXPECT_EQ(moved.size(), plain.size());
    const QRect before = InkOf(plain), after = InkOf(moved);
    EXPECT_EQ(after.size(), before.size());
    // 2 mm and 1 mm at 203 dpi.
    EXPECT_EQ(after.left() - before.left(), 16);
    EXPECT_EQ(after.top() - before.top(), 8);
    const std::vector<Decoded> zbar = DecodeImage(moved);
    ASSERT_EQ(zbar.size(), 1u);
    EXPECT_EQ(zbar[0].data, Serial(11));
}

} // namespace
