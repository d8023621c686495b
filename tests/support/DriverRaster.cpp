#include "tests/support/DriverRaster.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cups/raster.h>

#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

std::string StoringPpd(const QString& original, int dpi) {
    QFile f(original);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromLatin1(f.readAll());
    text.remove(QRegularExpression(QStringLiteral("^\\*cupsFilter2?:[^\n]*\n"), QRegularExpression::MultilineOption));
    text.replace(
        QRegularExpression(QStringLiteral("^\\*DefaultResolution:[^\n]*"), QRegularExpression::MultilineOption),
        QStringLiteral("*DefaultResolution: %1dpi\n*cupsFilter2: \"application/pdf application/pdf 0 -\"").arg(dpi));
    return text.toStdString();
}

QString SamplePpd(const QString& name) {
    static QTemporaryDir folder;
    static bool made = false;
    if (!made) {
        QProcess ppdc;
        ppdc.start(QStringLiteral("ppdc"),
                   {QStringLiteral("-d"), folder.path(), QStringLiteral("/usr/share/cups/drv/sample.drv")});
        ppdc.waitForFinished(60000);
        made = true;
    }
    return folder.filePath(name + ".ppd");
}

std::vector<DriverPage> DriverPages(const QString& ppd, const QString& pdf, const QStringList& options,
                                    QString* error) {
    QTemporaryDir dir;
    const QString raster = dir.filePath("job.ras");
    QStringList args = {QStringLiteral("-p"), ppd, QStringLiteral("-m"), QStringLiteral("application/vnd.cups-raster")};
    for (const QString& o : options) args << QStringLiteral("-o") << o;
    args << pdf;
    QProcess filter;
    filter.setStandardOutputFile(raster);
    filter.start(QStringLiteral("cupsfilter"), args);
    std::vector<DriverPage> pages;
    if (!filter.waitForFinished(300000) || filter.exitStatus() != QProcess::NormalExit || filter.exitCode() != 0) {
        if (error) *error = QString::fromLocal8Bit(filter.readAllStandardError()).right(2000);
        return pages;
    }
    const int fd = ::open(QFile::encodeName(raster).constData(), O_RDONLY);
    if (fd < 0) return pages;
    cups_raster_t* r = cupsRasterOpen(fd, CUPS_RASTER_READ);
    cups_page_header2_t header;
    while (r && cupsRasterReadHeader2(r, &header)) {
        DriverPage page;
        page.dpiX = static_cast<int>(header.HWResolution[0]);
        page.dpiY = static_cast<int>(header.HWResolution[1]);
        page.pageWidthPt = static_cast<int>(header.PageSize[0]);
        page.pageHeightPt = static_cast<int>(header.PageSize[1]);
        // ImagingBoundingBox is left, bottom, right, top; all 0 for the whole page.
        if (header.ImagingBoundingBox[3] > 0) {
            page.imagingLeftPt = static_cast<int>(header.ImagingBoundingBox[0]);
            page.imagingTopPt = page.pageHeightPt - static_cast<int>(header.ImagingBoundingBox[3]);
        }
        page.image =
            QImage(static_cast<int>(header.cupsWidth), static_cast<int>(header.cupsHeight), QImage::Format_Grayscale8);
        std::vector<unsigned char> line(header.cupsBytesPerLine);
        // One bit a dot (1 prints) or one byte of white-is-255 grey.
        const bool bits = header.cupsBitsPerPixel == 1;
        const bool black = header.cupsColorSpace == CUPS_CSPACE_K;
        for (unsigned y = 0; y < header.cupsHeight; ++y) {
            if (cupsRasterReadPixels(r, line.data(), header.cupsBytesPerLine) != header.cupsBytesPerLine) break;
            uchar* out = page.image.scanLine(static_cast<int>(y));
            for (unsigned x = 0; x < header.cupsWidth; ++x) {
                if (bits) {
                    const bool on = line[x / 8] & (0x80 >> (x % 8));
                    out[x] = (on == black) ? 0 : 255;
                } else {
                    const unsigned char v = line[x * (header.cupsBitsPerPixel / 8)];
                    out[x] = black ? static_cast<uchar>(255 - v) : v;
                }
            }
        }
        pages.push_back(std::move(page));
    }
    if (r) cupsRasterClose(r);
    ::close(fd);
    return pages;
}

} // namespace testsupport
