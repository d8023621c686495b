// Where the settings file of a series lives: Vantrel.cfg of the folder the
// program starts in, or, for the window of the desktop menu and
// `vantrel print --user-series`, the one in the user's data folder.
#pragma once

#include <QString>

namespace app {

// Vantrel.cfg in QStandardPaths::AppDataLocation, which follows the
// application name (Vantrel, set by main and the command line):
// usually ~/.local/share/Vantrel/Vantrel.cfg.
QString UserSeriesSettingsPath();

// Makes the folder of UserSeriesSettingsPath when missing; raises
// vcl::EFileError naming the folder when it cannot be made.
void MakeUserSeriesFolder();

} // namespace app
