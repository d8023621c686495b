#include "app/sheet/PrintJob.h"

#include "app/sheet/CupsLookup.h"
#include "app/sheet/PageRenderer.h"
#include "app/sheet/Zpl.h"
#include "app/sheet/pdf/PdfWriter.h"
#include "platform/FileReplace.h"
#include "platform/LocaleText.h"
#include "platform/SysUtils.h"
#include "platform/Units.h"

#include <QDir>
#include <QFileInfo>
#include <QTransform>

#include "app/sheet/LibCups.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <tuple>

#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

constexpr double PointsPerMm = 72.0 / vcl::MmPerInch;

// Where the scheduler is, as CUPS is set up to reach it: a socket's path,
// or a host and its port.
std::string SchedulerName() {
    const std::string server = cupsServer();
    if (server.empty() || server[0] == '/' || server.find(':') != std::string::npos) return server;
    return server + ":" + std::to_string(ippPort());
}

// The reason libcups gives for its last failure, never empty.
std::string LastErrorText() {
    const char* text = cupsLastErrorString();
    if (text && *text) return text;
    return ippErrorString(cupsLastError());
}

// A non-blocking connection to address within timeoutMs: its descriptor,
// or -1 with error set to the cause.
int ConnectWithin(const sockaddr* address, socklen_t length, int timeoutMs, int& error) {
    const int fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    error = ::connect(fd, address, length) == 0 ? 0 : errno;
    if (error == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        socklen_t size = sizeof error;
        if (::poll(&p, 1, timeoutMs) <= 0)
            error = ETIMEDOUT;
        else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            error = errno;
    }
    if (error == 0) return fd;
    ::close(fd);
    return -1;
}

// libcups reports every failed connection as "Host is down"; a connection
// of our own finds the cause: "No such file or directory" for a socket that
// is not there, "Connection refused" for a scheduler that has stopped.
std::string ConnectFailure(int timeoutMs) {
    const std::string port = std::to_string(ippPort());
    http_addrlist_t* list = httpAddrGetList(cupsServer(), AF_UNSPEC, port.c_str());
    if (!list) return LastErrorText();
    int error = 0;
    for (http_addrlist_t* a = list; a; a = a->next) {
        const int fd = ConnectWithin(&a->addr.addr, static_cast<socklen_t>(httpAddrLength(&a->addr)), timeoutMs, error);
        if (fd >= 0) {
            ::close(fd);
            break;
        }
    }
    httpAddrFreeList(list);
    // Reachable by now: the scheduler has just come up, and libcups's own
    // words are all there is.
    return error ? vcl::SystemErrorText(error) : LastErrorText();
}

std::mutex WaitingMutex;
TSchedulerWaiting Waiting;

// A bound on one exchange with the scheduler, its whole answer included.
// libcups's own timeout waits afresh for every byte, so a scheduler that
// trickles its answer would hold the run for ever: at the deadline a thread
// of its own shuts the connection down (again, should libcups connect anew)
// until the exchange ends. A second into the wait it names the scheduler.
class TExchangeDeadline {
public:
    TExchangeDeadline(http_t* http, int seconds, const std::string& server, std::atomic<bool>& timedOut)
        : FThread([this, http, seconds, server, &timedOut] { Watch(http, seconds, server, timedOut); }) {}
    ~TExchangeDeadline() {
        {
            const std::lock_guard lock(FMutex);
            FDone = true;
        }
        FWake.notify_one();
        FThread.join();
    }
    TExchangeDeadline(const TExchangeDeadline&) = delete;
    TExchangeDeadline& operator=(const TExchangeDeadline&) = delete;

private:
    void Watch(http_t* http, int seconds, const std::string& server, std::atomic<bool>& timedOut) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        const Clock::time_point notice = start + std::chrono::seconds(1);
        const Clock::time_point deadline = start + std::chrono::seconds(seconds);
        bool noticed = false;
        std::unique_lock lock(FMutex);
        while (!FDone) {
            const Clock::time_point now = Clock::now();
            if (now >= deadline) {
                timedOut = true;
                ::shutdown(httpGetFd(http), SHUT_RDWR);
                FWake.wait_for(lock, std::chrono::milliseconds(100), [this] { return FDone; });
            } else if (!noticed && now >= notice && notice < deadline) {
                noticed = true;
                const std::lock_guard hook(WaitingMutex);
                if (Waiting) Waiting(server, seconds);
            } else {
                FWake.wait_until(lock, noticed ? deadline : std::min(notice, deadline), [this] { return FDone; });
            }
        }
    }

    std::mutex FMutex;
    std::condition_variable FWake;
    bool FDone = false;
    std::thread FThread; // last: it starts on the members above
};

// One connection to the scheduler for the requests of a lookup or a
// hand-over. A scheduler that takes the connection but never answers, or
// answers too slowly, is given up after the timeout, instead of holding the
// run in silence.
class TSchedulerConnection {
public:
    TSchedulerConnection() : FTimeout(CupsTimeoutSeconds()), FServer(SchedulerName()) {
        FHttp =
            httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, FTimeout * 1000, nullptr);
        if (!FHttp)
            throw vcl::EPrinter(vcl::Format("Cannot reach the print scheduler at %s: %s", FServer.c_str(),
                                            ConnectFailure(FTimeout * 1000).c_str()));
        httpSetTimeout(FHttp, FTimeout, &TSchedulerConnection::GiveUp, this);
    }
    ~TSchedulerConnection() { httpClose(FHttp); }
    TSchedulerConnection(const TSchedulerConnection&) = delete;
    TSchedulerConnection& operator=(const TSchedulerConnection&) = delete;

    http_t* Http() const { return FHttp; }

    // What f returns, f's exchange with the scheduler (request, answer and
    // any document between them) bounded by the timeout as a whole.
    template <class F> auto Exchange(F&& f) const {
        const TExchangeDeadline deadline(FHttp, FTimeout, FServer, FTimedOut);
        return f();
    }

    // A request that any scheduler answers. Once it has answered, the
    // lookups of libcups, which on a failure try further connections of
    // their own without this timeout, have no reason to fail that way.
    void RaiseUnlessAnswering() const {
        ipp_t* response = Exchange([&] { return cupsDoRequest(FHttp, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"); });
        if (response) {
            ippDelete(response);
            return;
        }
        RaiseIfUnanswered();
    }

    // After a failed request: raises when the cause was the scheduler going
    // silent or away rather than the request's own answer.
    void RaiseIfUnanswered() const {
        if (FTimedOut)
            throw vcl::EPrinter(
                vcl::Format("The print scheduler at %s did not answer within %d s", FServer.c_str(), FTimeout));
        const int error = httpError(FHttp);
        if (error == EPIPE || error == ECONNRESET)
            throw vcl::EPrinter(
                vcl::Format("The print scheduler at %s closed the connection unanswered", FServer.c_str()));
        if (error != 0 || cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
            throw vcl::EPrinter(vcl::Format("Cannot reach the print scheduler at %s: %s", FServer.c_str(),
                                            error ? vcl::SystemErrorText(error).c_str() : LastErrorText().c_str()));
    }

private:
    static int GiveUp(http_t*, void* self) {
        static_cast<TSchedulerConnection*>(self)->FTimedOut = true;
        return 0;
    }

    int FTimeout;
    std::string FServer;
    http_t* FHttp = nullptr;
    mutable std::atomic<bool> FTimedOut{false};
};

// Qt names some failed writes "Unknown error" (a write past the file size
// limit under an ignored SIGXFSZ among them); errno still has the cause.
std::string WriteFailure(const QFileDevice& file, int error) {
    return error ? vcl::SystemErrorText(error) : file.errorString().toStdString();
}

} // namespace

void SetSchedulerWaiting(TSchedulerWaiting waiting) {
    const std::lock_guard lock(WaitingMutex);
    Waiting = std::move(waiting);
}

int CupsTimeoutSeconds() {
    const QByteArray text = qgetenv("VANTREL_CUPS_TIMEOUT");
    if (text.isEmpty()) return DefaultCupsTimeout;
    bool ok = false;
    const int seconds = text.toInt(&ok);
    if (!ok || seconds < 1 || seconds > MaxCupsTimeout)
        throw vcl::EPrinter(vcl::Format("VANTREL_CUPS_TIMEOUT must be a whole number of seconds, 1 to %d, not \"%s\"",
                                        MaxCupsTimeout, text.constData()));
    return seconds;
}

namespace {

// The queue and instance a target names, split at the slash.
struct TDestName {
    bool named = false;
    std::string queue, instance;
};

TDestName DestNameOf(const TZrPrintTarget& target) {
    TDestName d;
    d.named = target.kind != TZrPrintTarget::DefaultPrinter;
    d.queue = target.name;
    if (const auto slash = d.queue.find('/'); slash != std::string::npos) {
        d.instance = d.queue.substr(slash + 1);
        d.queue.resize(slash);
    }
    return d;
}

cups_dest_t* NamedDest(http_t* http, const TDestName& d) {
    return cupsGetNamedDest(http, d.named ? d.queue.c_str() : nullptr,
                            d.named && !d.instance.empty() ? d.instance.c_str() : nullptr);
}

// The destination's printer-resolution-default, which the spooler takes
// from its PPD; none when it does not say.
std::optional<double> DestDotsPerInch(http_t* http, cups_dest_t* dest) {
    std::optional<double> dpi;
    if (cups_dinfo_t* info = cupsCopyDestInfo(http, dest)) {
        if (ipp_attribute_t* a = cupsFindDestDefault(http, dest, info, "printer-resolution")) {
            int y = 0;
            ipp_res_t units = IPP_RES_PER_INCH;
            const int x = ippGetResolution(a, 0, &y, &units);
            // Bars run across: the dots along a line are those that matter.
            const double perInch = units == IPP_RES_PER_CM ? x * 2.54 : x;
            if (perInch > 0) dpi = perInch;
        }
        cupsFreeDestInfo(info);
    }
    return dpi;
}

// The destination over scheduler, raising as ResolvePrinter does; its
// resolution too when asked.
TPrinterQueue LookUp(const TSchedulerConnection& scheduler, const TZrPrintTarget& target, bool resolution) {
    const TDestName d = DestNameOf(target);
    scheduler.RaiseUnlessAnswering();
    cups_dest_t* dest = scheduler.Exchange([&] { return NamedDest(scheduler.Http(), d); });
    if (!dest) {
        scheduler.RaiseIfUnanswered();
        // Fixed text: scripts and users match it; not translated.
        if (!d.named) throw vcl::EPrinter("There is no default printer currently selected");
        throw vcl::EPrinter(vcl::Format("There is no printer named \"%s\"", target.name.c_str()));
    }
    TPrinterQueue queue;
    queue.name = dest->name;
    if (dest->instance) queue.name += std::string("/") + dest->instance;
    if (resolution) {
        queue.dotsPerInch = scheduler.Exchange([&] { return DestDotsPerInch(scheduler.Http(), dest); });
        queue.papers =
            scheduler.Exchange([&] { return QueueMediaOf(scheduler.Http(), dest, &queue.raw, &queue.customSizes); });
    }
    cupsFreeDests(1, dest);
    return queue;
}

void RefuseEmptyName(const TZrPrintTarget& target) {
    const TDestName d = DestNameOf(target);
    if (d.named && d.queue.empty()) throw vcl::EPrinter("There is no printer named \"\"");
}

} // namespace

std::string ResolvePrinter(const TZrPrintTarget& target) {
    RefuseEmptyName(target);
    const TSchedulerConnection scheduler;
    return LookUp(scheduler, target, false).name;
}

TPrinterQueue LookUpQueue(const TZrPrintTarget& target) {
    RefuseEmptyName(target);
    const TSchedulerConnection scheduler;
    return LookUp(scheduler, target, true);
}

namespace {

// The media keyword the spooler knows for each size; others go as custom.
const char* MediaName(TZrPaperSize paper) {
    switch (paper) {
    case TZrPaperSize::A3: return "iso_a3_297x420mm";
    case TZrPaperSize::A4: return "iso_a4_210x297mm";
    case TZrPaperSize::A5: return "iso_a5_148x210mm";
    case TZrPaperSize::A6: return "iso_a6_105x148mm";
    case TZrPaperSize::B5: return "iso_b5_176x250mm";
    case TZrPaperSize::Legal: return "na_legal_8.5x14in";
    case TZrPaperSize::Letter: return "na_letter_8.5x11in";
    default: return nullptr;
    }
}

} // namespace

TZrPrintJob::TZrPrintJob(const TZrPrintTarget& target, const TZrDocument& document, double dotsPerInch,
                         const std::optional<TQueueMedia>& paper)
    : FTarget(target), FTitle(document.Title()), FPaper(document.PaperSize()), FWidthMm(document.PageWidth().GetAsMm()),
      FHeightMm(document.PageHeight().GetAsMm()) {
    const double widthMm = FWidthMm, heightMm = FHeightMm;
    // The page in points: the queue's own paper, which pdftopdf then has no
    // reason to centre or scale, or else whole dots of the resolution.
    auto points = [dotsPerInch](double mm) {
        return dotsPerInch > 0 ? vcl::MmToDots(mm, dotsPerInch) * 72 / dotsPerInch : mm * PointsPerMm;
    };
    if (paper) FMedia = paper->name;
    FQueuePaper = paper;
    if (widthMm <= 0 || heightMm <= 0)
        throw vcl::EPrinter(vcl::Format("Invalid paper size %g x %g mm", widthMm, heightMm));
    // ZPL's graphic is dots: it has no size without a resolution.
    if (target.zpl && !(dotsPerInch > 0)) throw vcl::EPrinter("ZPL needs the printer's resolution");
    FDotsPerInch = dotsPerInch;
    TZrPdfWriter::Sink sink;
    if (target.kind == TZrPrintTarget::PdfFile) {
        if (target.name.empty())
            throw vcl::EFileError(target.zpl ? "No file name for the ZPL output" : "No file name for the PDF output");
        // Written beside the file and put in its place whole, on Finish.
        FReplace = std::make_unique<vcl::TFileReplace>(target.name,
                                                       target.zpl ? vcl::Tr("vcl::FileReplace", "the ZPL file")
                                                                  : vcl::Tr("vcl::FileReplace", "the PDF file"),
                                                       vcl::TTargets::FilesAndDevices);
        sink = [this](std::string_view bytes) { FReplace->Write(bytes); };
    } else {
        if (target.kind == TZrPrintTarget::Socket)
            std::tie(FHost, FPort) = SocketAddress(target.name);
        else
            FPrinter = ResolvePrinter(target);
        FFile.setFileTemplate(QDir::tempPath() + (target.zpl ? "/vantrel-job-XXXXXX.zpl" : "/vantrel-job-XXXXXX.pdf"));
        const vcl::TCleanupSignalsHeld held;
        if (!FFile.open())
            throw vcl::EFileError(
                vcl::Format("Cannot create the print job's file: %s", FFile.errorString().toStdString().c_str()));
        FFileHeld = vcl::TTemporaryPath(QFile::encodeName(FFile.fileName()).toStdString());
        sink = [this](std::string_view bytes) {
            errno = 0;
            if (FFile.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
                throw vcl::EFileError(
                    vcl::Format("Cannot write the print job: %s", WriteFailure(FFile, errno).c_str()));
        };
    }
    // Drawn in the resolution's dots, so that a label placed on them sits
    // at whole numbers.
    FUnitsPerMm = dotsPerInch > 0 ? 1 / vcl::DotMm(dotsPerInch) : PointsPerMm;
    if (target.zpl) {
        FZplSink = std::move(sink);
        return;
    }
    FWriter = std::make_unique<TZrPdfWriter>(std::move(sink), FTitle, paper ? paper->widthPt : points(widthMm),
                                             paper ? paper->heightPt : points(heightMm), PointsPerMm / FUnitsPerMm);
    PlacePages();
}

namespace {

// Where the drawing's (0, 0) goes on a page laid out turned clockwise by
// turn onto paper, in points right of and below the laid-out page's
// top-left corner. A driver's raster starts at the paper's printable area,
// its left and top edges as fed, most often a part of a dot off the page's
// corner (2 points in, on the Dymo's 300 dots an inch): moved by that part,
// whole dots of the drawing are whole dots of the raster.
QPointF DriverDotOrigin(const TQueueMedia& paper, int turn, double dotsPerInch) {
    const double dot = 72 / dotsPerInch;
    auto part = [dot](double pt) { return std::max(0.0, pt - std::floor(pt / dot + 1e-9) * dot); };
    const double fromLeft = paper.left, fromTop = paper.heightPt - paper.top;
    switch (turn) {
    case 90: return {part(fromTop), part(paper.widthPt - fromLeft)};
    case 180: return {part(paper.widthPt - fromLeft), part(paper.heightPt - fromTop)};
    default: return {part(fromLeft), part(fromTop)};
    }
}

} // namespace

void TZrPrintJob::PlacePages() {
    if (!FWriter || !FQueuePaper || !(FDotsPerInch > 0)) return;
    const TQueueMedia& paper = *FQueuePaper;
    // The queue's paper is as the printer feeds it; the page is laid out
    // the other way round when it turns a quarter.
    const bool across = FTurn == 90;
    FWriter->SetPage(across ? paper.heightPt : paper.widthPt, across ? paper.widthPt : paper.heightPt,
                     DriverDotOrigin(paper, FTurn, FDotsPerInch));
}

// FFile removes the partial PDF.
TZrPrintJob::~TZrPrintJob() = default;

void TZrPrintJob::SetTurn(int degrees) {
    if (degrees != 0 && degrees != 90 && degrees != 180)
        throw std::invalid_argument("A page turns 0, 90 or 180 degrees");
    FTurn = degrees;
    if (FWriter) FWriter->SetRotate(degrees);
    PlacePages();
}

void TZrPrintJob::AddPage(const TZrPage& page) {
    if (FZplSink) {
        // Turned on the dots themselves: a quarter turn loses none.
        QImage dots = PageDots(page, FWidthMm, FHeightMm, FDotsPerInch);
        if (FTurn != 0) dots = dots.transformed(QTransform().rotate(FTurn));
        FZplSink(ZplLabel(dots));
        return;
    }
    AddRenderedPage(RenderedPage(page));
}

TPdfPage TZrPrintJob::RenderedPage(const TZrPage& page) const {
    if (!FWriter) throw std::logic_error("A ZPL job takes its pages by AddPage");
    TPdfPage pdf = FWriter->NewPage();
    TPdfOutput output(pdf);
    RenderPage(page, output, FUnitsPerMm);
    pdf.Close();
    return pdf;
}

void TZrPrintJob::AddRenderedPage(TPdfPage page) { FWriter->AddPage(std::move(page)); }

int TZrPrintJob::Finish() {
    if (FWriter) FWriter->Finish();
    FWriter.reset();
    if (FReplace) {
        FReplace->Commit();
        return 0;
    }
    errno = 0;
    if (!FFile.flush() || FFile.error() != QFileDevice::NoError)
        throw vcl::EFileError(vcl::Format("Cannot write the print job: %s", WriteFailure(FFile, errno).c_str()));
    FFile.close();
    const std::string path = FFile.fileName().toStdString();
    if (FTarget.kind == TZrPrintTarget::Socket) {
        SendToSocket(path);
        return 0;
    }

    // Qt's CUPS engine submits a job even when it is aborted, so the job is
    // made as a PDF first and handed to the spooler here, as one job.
    std::string dest = FPrinter;
    if (const auto slash = dest.find('/'); slash != std::string::npos) dest.resize(slash);
    const TSchedulerConnection scheduler;
    cups_option_t* options = nullptr;
    int count = 0;
    // The queue's own name of its paper; else the spooler's, or a custom
    // size as the printer feeds it (a quarter-turned label's sides swapped).
    std::string media = FMedia;
    if (media.empty()) {
        char custom[64];
        if (const char* name = MediaName(FPaper))
            std::snprintf(custom, sizeof custom, "%s", name);
        else
            std::snprintf(custom, sizeof custom, "Custom.%.2fx%.2fmm", FTurn == 90 ? FHeightMm : FWidthMm,
                          FTurn == 90 ? FWidthMm : FHeightMm);
        media = custom;
    }
    count = cupsAddOption("media", media.c_str(), count, &options);
    count = cupsAddOption("sides", "one-sided", count, &options);
    count = cupsAddOption("number-up", "1", count, &options);
    count = cupsAddOption("print-color-mode", "color", count, &options);
    // The printer's own language, past any filter.
    if (FTarget.zpl) count = cupsAddOption("raw", "true", count, &options);
    const int job = scheduler.Exchange(
        [&] { return cupsPrintFile2(scheduler.Http(), dest.c_str(), path.c_str(), FTitle.c_str(), count, options); });
    cupsFreeOptions(count, options);
    if (job <= 0) {
        scheduler.RaiseIfUnanswered();
        if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
            throw vcl::EPrinter(vcl::Format("There is no printer named \"%s\"", dest.c_str()));
        throw vcl::EPrinter(vcl::Format("The queue \"%s\" refused the job: %s", dest.c_str(), LastErrorText().c_str()));
    }
    return job;
}

std::pair<std::string, std::string> SocketAddress(const std::string& uri) {
    const std::string scheme = "socket://";
    std::string rest = uri.rfind(scheme, 0) == 0 ? uri.substr(scheme.size()) : std::string();
    if (const auto slash = rest.find_first_of("/?"); slash != std::string::npos) rest.resize(slash);
    std::string host = rest, port = "9100";
    if (!rest.empty() && rest[0] == '[') {
        const auto close = rest.find(']');
        if (close == std::string::npos)
            host.clear();
        else {
            host = rest.substr(1, close - 1);
            if (close + 1 < rest.size()) port = rest[close + 1] == ':' ? rest.substr(close + 2) : std::string();
        }
    } else if (const auto colon = rest.rfind(':'); colon != std::string::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
    }
    const bool digits = !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
    if (host.empty() || !digits || std::stoi(port) < 1 || std::stoi(port) > 65535)
        throw vcl::EPrinter(vcl::Format("\"%s\" is not a printer's socket (socket://host:9100)", uri.c_str()));
    return {host, port};
}

void TZrPrintJob::SendToSocket(const std::string& path) {
    const int timeoutMs = CupsTimeoutSeconds() * 1000;
    const std::string where = FHost + ":" + FPort;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int e = ::getaddrinfo(FHost.c_str(), FPort.c_str(), &hints, &found); e != 0)
        throw vcl::EPrinter(vcl::Format("Cannot find the printer %s: %s", where.c_str(), gai_strerror(e)));
    int fd = -1, error = 0;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next)
        fd = ConnectWithin(a->ai_addr, a->ai_addrlen, timeoutMs, error);
    ::freeaddrinfo(found);
    if (fd < 0)
        throw vcl::EPrinter(
            vcl::Format("Cannot reach the printer %s: %s", where.c_str(), vcl::SystemErrorText(error).c_str()));
    auto fail = [&](const char* what, int e) {
        ::close(fd);
        throw vcl::EPrinter(vcl::Format("The printer %s %s: %s", where.c_str(), what, vcl::SystemErrorText(e).c_str()));
    };
    QFile job(QString::fromStdString(path));
    if (!job.open(QIODevice::ReadOnly)) fail("was not sent the job", EIO);
    const QByteArray bytes = job.readAll();
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(bytes.size())) {
        const ssize_t n =
            ::send(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size()) - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            FSent = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, timeoutMs) > 0) continue;
            fail("took no more of the job", ETIMEDOUT);
        }
        fail("took only part of the job", errno);
    }
    // The job is the printer's once its end closes the connection in turn,
    // every byte acknowledged; a printer that drops it unread resets it
    // instead. One that keeps it open has it once every byte is acknowledged.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ::shutdown(fd, SHUT_WR);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto left = [&] {
        return static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                   .count()));
    };
    constexpr int PeerCloseMs = 5000;
    const auto quietFrom = std::chrono::steady_clock::now() + std::chrono::milliseconds(PeerCloseMs);
    for (;;) {
        const int wait = static_cast<int>(
            std::min<long long>(left(), std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                   quietFrom - std::chrono::steady_clock::now())
                                                                   .count())));
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break; // still open: it may keep the connection
        char reply[512];
        const ssize_t n = ::recv(fd, reply, sizeof reply, 0);
        if (n > 0) continue; // the printer's own words
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("dropped the connection before it had the whole job", errno);
        break; // closed in turn
    }
    // Every byte acknowledged, and no reset on the way.
    for (;;) {
        int unsent = 0;
        if (::ioctl(fd, SIOCOUTQ, &unsent) != 0) unsent = 0;
        int error = 0;
        socklen_t size = sizeof error;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
        if (error != 0) fail("dropped the connection before it had the whole job", error);
        if (unsent == 0) break;
        if (left() == 0) fail("did not take the whole job", ETIMEDOUT);
        ::usleep(10000);
    }
    // A reset that came with the close.
    char rest;
    if (::recv(fd, &rest, 1, MSG_DONTWAIT) < 0 && (errno == ECONNRESET || errno == EPIPE))
        fail("dropped the connection before it had the whole job", errno);
    ::close(fd);
}

void PrintDocument(const TZrDocument& document, const TZrPrintTarget& target) {
    TZrPrintJob job(target, document);
    for (int i = 0; i < document.PageCount(); ++i) job.AddPage(document.Page(i));
    job.Finish();
}

std::optional<double> DefaultDotsPerInch(const TZrPrintTarget& target) {
    if (target.kind == TZrPrintTarget::PdfFile || target.kind == TZrPrintTarget::Socket) return std::nullopt;
    // A scheduler that cannot be reached or does not answer within the
    // timeout tells no resolution; the job's own lookup names the cause.
    std::optional<TSchedulerConnection> scheduler;
    try {
        scheduler.emplace();
        scheduler->RaiseUnlessAnswering();
    } catch (const vcl::EPrinter&) {
        return std::nullopt;
    }
    cups_dest_t* dest = scheduler->Exchange([&] { return NamedDest(scheduler->Http(), DestNameOf(target)); });
    if (!dest) return std::nullopt;
    const std::optional<double> dpi = scheduler->Exchange([&] { return DestDotsPerInch(scheduler->Http(), dest); });
    cupsFreeDests(1, dest);
    return dpi;
}

} // namespace app
