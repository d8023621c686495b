// The settings file: the settings record followed by the logical-font record
// of the initial-string box, read at start and written at close.
#pragma once

#include "app/settings/LogFont.h"
#include "app/settings/SheetSettings.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace app {

// Read from and written to the process's current directory.
inline constexpr char SettingsFileName[] = "Vantrel.cfg";
inline constexpr std::size_t SettingsFileSize = sizeof(SheetSettings) + sizeof(LOGFONTA);
static_assert(SettingsFileSize == 332);

// The 332 bytes of the file.
std::array<char, SettingsFileSize> EncodeSettings(const SheetSettings& record, const vcl::TFont& font);

// False when path cannot be opened for reading (missing, a folder, no
// access); record and font are then untouched. Otherwise the bytes present
// fill the start of record (at most 272; the rest keep what they held) and
// font is set only when all 60 bytes of the font record follow.
bool ReadSettingsFile(const QString& path, SheetSettings& record, std::optional<vcl::TFont>& font);

// Writes bytes to a temporary file beside path and renames it over path:
// either the whole new content is there or the old file is untouched.
// Raises vcl::EFileError "Cannot write \"<file>\": <reason>" (what names it).
void WriteFileReplacing(const QString& path, const QByteArray& bytes, const char* what);

// Writes the file beside a temporary one and renames it over path, so a
// failed save leaves the previous file as it was. Raises vcl::EFileError
// naming the file and the reason.
void WriteSettingsFile(const QString& path, const SheetSettings& record, const vcl::TFont& font);

} // namespace app
