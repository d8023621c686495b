// The user guide F1 opens: the installed documentation when the package put
// it there, else the README of the source tree the program was built from.
#pragma once

#include <QStringList>
#include <QUrl>

namespace app {

// The first of the guide's files in docFolders (README.html, README.md,
// README), else sourceFolder's README.md; a file: URL either way.
QUrl UserGuideUrl(const QStringList& docFolders, const QString& sourceFolder);
// The folders this build installs to and Debian's, and this source tree.
QUrl UserGuideUrl();

} // namespace app
