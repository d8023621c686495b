// The settings file: the settings record followed by the logical-font record
// of the initial-string box. Only a missing file means defaults; anything
// else that is not exactly such a file is refused with its reason, never
// taken as missing and never replaced unseen.
#pragma once

#include "app/settings/LogFont.h"
#include "app/settings/SheetSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QByteArray;
class QString;

namespace app {

// Read from and written to the process's current directory.
inline constexpr char SettingsFileName[] = "Vantrel.cfg";
inline constexpr std::size_t SettingsFileSize = sizeof(SheetSettings) + sizeof(LOGFONTA);
static_assert(SettingsFileSize == 332);

// The 332 bytes of the file, as they lie on disk.
using TSettingsBytes = std::array<char, SettingsFileSize>;

// The two records of a file.
struct TStoredSettings {
    SheetSettings record{};
    LOGFONTA font{}; // as stored; FontOfLogFont makes the font
};

TSettingsBytes EncodeSettings(const SheetSettings& record, const vcl::TFont& font);
TSettingsBytes EncodeSettings(const SheetSettings& record, const LOGFONTA& font);

// The records of a file's content; nothing unless it is exactly 332 bytes.
// Any 332 bytes decode: stored values are taken without range tests.
std::optional<TStoredSettings> DecodeSettings(std::string_view bytes);

// The same bytes with only the numbering changed: the prefix (barcodeText,
// its first 24 characters, NUL-padded) and the value. Everything else stays
// byte for byte.
TSettingsBytes WithNumbering(const TSettingsBytes& bytes, const std::string& prefix, std::int32_t value);

enum class TSettingsState : std::uint8_t {
    Read,    // a settings file, decoded
    Missing, // no file: the caller's defaults
    Refused, // something else is there: say so, use nothing, replace nothing
};

struct TSettingsRead {
    TSettingsState state = TSettingsState::Missing;
    std::string path;       // the file finally read (symlinks followed), absolute
    TSettingsBytes bytes{}; // Read: the file as it is
    TStoredSettings stored; // Read: its records
    // Read: false for a record without its font (272 bytes, as an older
    // program could leave it): the font is the window's design font then.
    bool fontStored = true;
    std::string message; // Missing and Refused: names the file and the cause
};

// Never blocks: a FIFO, a device or a socket is refused without reading it,
// and so are an unreadable file, a folder and a file that is neither 332
// bytes nor a record of 272 without its font ("Cannot read the settings
// file \"<abs path>\": <reason>").
TSettingsRead ReadSettings(const std::string& path);

// Through vcl::TFileReplace: a symlink's target is replaced, its mode and
// owner kept. Raises vcl::EFileError "Cannot write the settings file ...".
void WriteSettings(const std::string& path, const TSettingsBytes& bytes);

// vcl::WriteFileReplacing under a QString path, for an output: a character
// device such as /dev/null takes it as it is. Raises vcl::EFileError
// "Cannot write <what> \"<abs path>\": <reason>"; what is translated in the
// context "vcl::FileReplace" (QT_TRANSLATE_NOOP at the caller).
void WriteFileReplacing(const QString& path, const QByteArray& bytes, const char* what);

} // namespace app
