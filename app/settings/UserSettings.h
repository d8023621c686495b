// The per-user settings: everything beyond the 332 bytes of Vantrel.cfg,
// which stays byte-compatible. An INI file in the user's configuration
// folder ($XDG_CONFIG_HOME/vantrel/vantrel.conf).
#pragma once

#include "platform/Graphics.h"

#include <QString>

#include <optional>
#include <string>

namespace app {

struct TUserSettings {
    // The resolution a PDF file is printed for, in dots per inch; a queue
    // tells its own.
    int pdfDpi = 600;
    // Dots taken off every bar (and given to its space) for printers whose
    // toner or ink spreads.
    int barWidthReduction = 0;
    // The symbol centred in its cell instead of at the cell's left edge.
    bool centreSymbol = false;
    // The captions' colour; the font record of the settings file has none.
    std::optional<vcl::TColor> captionColour;
    // A shared series (postgresql://...) that keeps the numbering and the
    // journal of every print at this station; empty: the settings file's.
    std::string series;
};

QString UserSettingsPath();
// Missing keys and values out of range keep their defaults.
TUserSettings LoadUserSettings();
// Raises vcl::EFileError when the file cannot be written.
void SaveUserSettings(const TUserSettings& settings);

} // namespace app
