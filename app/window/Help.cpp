/*
 * Looks for a readable guide on disk and returns it as a URL, falling back to the source tree.
 */
#include "app/window/Help.h"

#include <QDir>
#include <QFileInfo>

namespace app {

QUrl UserGuideUrl(const QStringList& docFolders, const QString& sourceFolder) {
    // Folder order outranks name order: a plain README in the first folder beats README.html in
    // the second.
    for (const QString& folder : docFolders)
        for (const char* name : {"README.html", "README.md", "README"})
            if (const QFileInfo file(QDir(folder).filePath(QLatin1StringView(name))); file.isFile())
                return QUrl::fromLocalFile(file.absoluteFilePath());
    return QUrl::fromLocalFile(QDir(sourceFolder).absoluteFilePath(QStringLiteral("README.md")));
}

QUrl UserGuideUrl() {
    return UserGuideUrl({QStringLiteral(VANTREL_DOC_DIR), QStringLiteral("/usr/share/doc/vantrel")},
                        QStringLiteral(VANTREL_SOURCE_DIR));
}

} // namespace app
