#include "app/sheet/PrintJob.h"

#include "app/sheet/PageRenderer.h"
#include "app/sheet/pdf/PdfWriter.h"
#include "platform/SysUtils.h"

#include <QDir>
#include <QFileInfo>

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace app {

namespace {

constexpr double PointsPerMm = 72.0 / 25.4;

// The destination as the spooler names it, "queue" or "queue/instance".
std::string ResolvePrinter(const TZrPrintTarget& target) {
    const bool named = target.kind != TZrPrintTarget::DefaultPrinter;
    std::string queue = target.name, instance;
    if (const auto slash = queue.find('/'); slash != std::string::npos) {
        instance = queue.substr(slash + 1);
        queue.resize(slash);
    }
    if (named && queue.empty()) throw vcl::EPrinter("There is no printer named \"\"");
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, named ? queue.c_str() : nullptr,
                                         named && !instance.empty() ? instance.c_str() : nullptr);
    if (!dest) {
        if (!named) throw vcl::EPrinter("There is no default printer currently selected");
        throw vcl::EPrinter(vcl::Format("There is no printer named \"%s\"", target.name.c_str()));
    }
    std::string name = dest->name;
    if (dest->instance) name += std::string("/") + dest->instance;
    cupsFreeDests(1, dest);
    return name;
}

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

TZrPrintJob::TZrPrintJob(const TZrPrintTarget& target, const TZrDocument& document, double dotsPerInch)
    : FTarget(target), FTitle(document.Title()), FPaper(document.PaperSize()), FWidthMm(document.PageWidth().GetAsMm()),
      FHeightMm(document.PageHeight().GetAsMm()) {
    const double widthMm = FWidthMm, heightMm = FHeightMm;
    // The page in points: whole dots of the resolution, when there is one.
    auto points = [dotsPerInch](double mm) {
        return dotsPerInch > 0 ? std::round(mm / 25.4 * dotsPerInch) * 72 / dotsPerInch : mm * PointsPerMm;
    };
    QString pattern;
    if (target.kind == TZrPrintTarget::PdfFile) {
        if (target.name.empty()) throw vcl::EFileError("No file name for the PDF output");
        // Beside the target, so that the final rename stays on one file system.
        const QFileInfo fi(QString::fromStdString(target.name));
        pattern = fi.absolutePath() + "/." + fi.fileName() + ".XXXXXX.part";
    } else {
        FPrinter = ResolvePrinter(target);
        pattern = QDir::tempPath() + "/vantrel-job-XXXXXX.pdf";
    }
    if (widthMm <= 0 || heightMm <= 0)
        throw vcl::EPrinter(vcl::Format("Invalid paper size %g x %g mm", widthMm, heightMm));
    FFile.setFileTemplate(pattern);
    if (!FFile.open())
        throw vcl::EFileError(vcl::Format("Cannot create a file beside \"%s\": %s", target.name.c_str(),
                                          FFile.errorString().toStdString().c_str()));
    FWriter = std::make_unique<TZrPdfWriter>(
        [this](std::string_view bytes) {
            if (FFile.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
                throw vcl::EFileError(
                    vcl::Format("Cannot write the print job: %s", FFile.errorString().toStdString().c_str()));
        },
        FTitle, points(widthMm), points(heightMm));
}

// FFile removes the partial PDF.
TZrPrintJob::~TZrPrintJob() = default;

void TZrPrintJob::AddPage(const TZrPage& page) {
    FWriter->BeginPage();
    TPdfOutput output(*FWriter);
    RenderPage(page, output, PointsPerMm);
    FWriter->EndPage();
}

void TZrPrintJob::Finish() {
    FWriter->Finish();
    FWriter.reset();
    if (!FFile.flush() || FFile.error() != QFileDevice::NoError)
        throw vcl::EFileError(vcl::Format("Cannot write the print job: %s", FFile.errorString().toStdString().c_str()));
    FFile.close();
    const std::string path = FFile.fileName().toStdString();

    if (FTarget.kind == TZrPrintTarget::PdfFile) {
        // The temporary file is private; the finished one gets the usual mode.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(path.c_str(), 0666 & ~mask);
        // rename() replaces an existing file in one step.
        if (std::rename(path.c_str(), FTarget.name.c_str()) != 0)
            throw vcl::EFileError(vcl::Format("Cannot write \"%s\": %s", FTarget.name.c_str(), std::strerror(errno)));
        FFile.setAutoRemove(false);
        return;
    }

    // Qt's CUPS engine submits a job even when it is aborted, so the job is
    // made as a PDF first and handed to the spooler here, as one job.
    std::string dest = FPrinter;
    if (const auto slash = dest.find('/'); slash != std::string::npos) dest.resize(slash);
    cups_option_t* options = nullptr;
    int count = 0;
    char media[64];
    if (const char* name = MediaName(FPaper))
        std::snprintf(media, sizeof media, "%s", name);
    else
        std::snprintf(media, sizeof media, "Custom.%.2fx%.2fmm", FWidthMm, FHeightMm);
    count = cupsAddOption("media", media, count, &options);
    count = cupsAddOption("sides", "one-sided", count, &options);
    count = cupsAddOption("number-up", "1", count, &options);
    count = cupsAddOption("print-color-mode", "color", count, &options);
    const int job = cupsPrintFile(dest.c_str(), path.c_str(), FTitle.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (job <= 0)
        throw vcl::EPrinter(vcl::Format("Printing on \"%s\" failed: %s", dest.c_str(), cupsLastErrorString()));
}

void PrintDocument(const TZrDocument& document, const TZrPrintTarget& target) {
    TZrPrintJob job(target, document);
    for (int i = 0; i < document.PageCount(); ++i) job.AddPage(document.Page(i));
    job.Finish();
}

std::optional<double> DefaultDotsPerInch(const TZrPrintTarget& target) {
    if (target.kind == TZrPrintTarget::PdfFile) return std::nullopt;
    std::string queue = target.name, instance;
    if (const auto slash = queue.find('/'); slash != std::string::npos) {
        instance = queue.substr(slash + 1);
        queue.resize(slash);
    }
    const bool named = target.kind == TZrPrintTarget::Queue;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, named ? queue.c_str() : nullptr,
                                         named && !instance.empty() ? instance.c_str() : nullptr);
    if (!dest) return std::nullopt;
    std::optional<double> dpi;
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        if (ipp_attribute_t* a = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")) {
            int y = 0;
            ipp_res_t units = IPP_RES_PER_INCH;
            const int x = ippGetResolution(a, 0, &y, &units);
            // Bars run across: the dots along a line are those that matter.
            const double perInch = units == IPP_RES_PER_CM ? x * 2.54 : x;
            if (perInch > 0) dpi = perInch;
        }
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return dpi;
}

} // namespace app
