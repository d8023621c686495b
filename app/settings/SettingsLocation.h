// Where the settings file of a series lives: Vantrel.cfg of the folder the
// program starts in, or, for the window of the desktop menu and
// `vantrel print --user-series`, the one in the user's data folder.
#pragma once

#include <QString>

namespace app {

// Vantrel.cfg in QStandardPaths::AppDataLocation, which follows the
// application name (Vantrel, set by main and the command line):
// usually ~/.local/share/Vantrel/Vantrel.cfg. Raises vcl::EFileError, naming
// HOME and --settings, when the folder would follow from a HOME that is not
// set or names no folder (and XDG_DATA_HOME names none): Qt would then put
// it under / or make a tree where no home is.
QString UserSeriesSettingsPath();
// The same, or empty where it would raise.
QString UserSeriesSettingsPathIfKnown();

// Makes the folder of UserSeriesSettingsPath when missing; raises
// vcl::EFileError naming the folder when it cannot be made.
void MakeUserSeriesFolder();

} // namespace app
