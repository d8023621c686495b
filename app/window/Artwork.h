// The window's pictures, drawn from the SVG resources at the size asked for.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace app {

// A button icon: refresh, zoom-in, zoom-out, print, exit, font, save, pdf,
// previous or next.
QIcon ArtworkIcon(const char* name);
// The program's own icon (vantrel.svg), at the sizes a desktop shows.
QIcon ProgramIcon();
// The banner over the window's controls.
QPixmap ArtworkBanner();

} // namespace app
