#include "app/window/Artwork.h"

#include <QPainter>
#include <QSvgRenderer>

// The resources live in the window's static library; a library's resources
// must be registered by name.
static void InitArtwork() { Q_INIT_RESOURCE(vantrel); }

namespace app {

namespace {

QPixmap Render(const QString& resource, QSize size) {
    InitArtwork();
    QSvgRenderer svg(resource);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    return QPixmap::fromImage(image);
}

} // namespace

QIcon ArtworkIcon(const char* name) {
    return QIcon(Render(QStringLiteral(":/artwork/%1.svg").arg(QLatin1String(name)), QSize(16, 16)));
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 22, 32, 48, 64, 128, 256})
        icon.addPixmap(Render(QStringLiteral(":/artwork/vantrel.svg"), QSize(size, size)));
    return icon;
}

QPixmap ArtworkBanner() { return Render(QStringLiteral(":/artwork/banner.svg"), QSize(411, 67)); }

} // namespace app
