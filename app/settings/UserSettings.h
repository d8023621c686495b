// The per-user settings: everything beyond the 332 bytes of Vantrel.cfg,
// which stays byte-compatible. An INI file in the user's configuration
// folder ($XDG_CONFIG_HOME/vantrel/vantrel.conf).
#pragma once

#include "app/settings/Calibration.h"
#include "platform/Graphics.h"

#include <QSize>
#include <QString>

#include <map>
#include <optional>
#include <string>

namespace app {

// The range of a linear symbol's module that may be asked for.
inline constexpr double MinLinearModuleMm = 0.05, MaxLinearModuleMm = 2.0;

struct TUserSettings {
    // The resolution a PDF file is printed for, in dots per inch; a queue
    // tells its own.
    int pdfDpi = 600;
    // Dots taken off every bar (and given to its space) for printers whose
    // toner or ink spreads.
    int barWidthReduction = 0;
    // The symbol centred in its cell instead of at the cell's left edge.
    bool centreSymbol = false;
    // The narrow module of linear symbols in mm (0: one pixel of a 96 dpi
    // screen), and every symbol fitted to its label.
    double linearModuleMm = 0;
    bool fit = false;
    // The captions' colour; the font record of the settings file has none.
    std::optional<vcl::TColor> captionColour;
    // The window's size as the user left it (none: its smallest), and
    // whether it was maximised.
    QSize windowSize;
    bool windowMaximised = false;

    // The bought sheet the window's grid shows ("Avery L7651", UTF-8 as the
    // label database names it); empty for the window's own grid.
    std::string templateName;
    // The label of the first sheet that takes the first number, from 1.
    int startLabel = 1;
    // How many labels a print has, the last sheet partly filled; 0: the
    // sheets of the settings file.
    int labels = 0;
    // A roll's label turned clockwise on its way to the printer: 0, 90 or 180.
    int turn = 0;
    // By queue name; a queue without one prints as it is told.
    std::map<std::string, TCalibration> calibrations;

    // The symbols libzint makes: the content template as the user typed it
    // (made ISO 8859-1 where it is used), the 2D module and the error
    // correction's level by name (empty: libzint's default).
    QString content;
    double moduleMm = 0.5;
    std::string ecc;

    // Labels from a list file instead of the serial numbers: its path and
    // the CSV column (a header name or a number from 1; empty: one label a
    // line).
    bool fromList = false;
    QString listFile;
    QString listColumn;
    // A shared series (postgresql://...) that keeps the numbering and the
    // journal of every print at this station; empty: the settings file's.
    std::string series;
};

QString UserSettingsPath();
// Raises vcl::EFileError, naming HOME and XDG_CONFIG_HOME, when the folder
// of UserSettingsPath would follow from a HOME that is not set or names no
// folder: Qt would put the file under / or make a tree where no home is.
void RefuseUnknownUserSettingsFolder();
// Missing keys and values out of range keep their defaults, and so does a
// missing file. Raises vcl::EFileError naming the file when it is no
// regular file (a FIFO, a folder, a device) or cannot be read: read as
// empty, it would lose the series it names.
TUserSettings LoadUserSettings();
// Raises vcl::EFileError when the file cannot be written, has no folder
// (RefuseUnknownUserSettingsFolder), or is one that LoadUserSettings refuses.
void SaveUserSettings(const TUserSettings& settings);

// The calibration stored for queue; none (the identity) when there is none.
TCalibration CalibrationOfQueue(const TUserSettings& settings, const std::string& queue);
TCalibration CalibrationOfQueue(const std::map<std::string, TCalibration>& calibrations, const std::string& queue);

} // namespace app
