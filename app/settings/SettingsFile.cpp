/*
 * Reads and writes the settings file, a fixed-size image of the SheetSettings record followed
 * directly by the LOGFONTA record. ReadSettings follows links, opens the file without blocking,
 * checks its length and answers with a state and a message for a missing or unfit file.
 * EncodeSettings and DecodeSettings copy between the records and the bytes, and WithNumbering
 * changes just the text and value inside such bytes. WriteSettings puts the bytes back by
 * replacing the file.
 */
#include "app/settings/SettingsFile.h"

#include "platform/FileReplace.h"
#include "platform/LocaleText.h"
#include "platform/SysUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace app {

namespace {

// Opens a regular file for reading without ever waiting on it: anything
// else is looked at, not opened. -1 with reason set otherwise; errno ENOENT
// stays for the caller to tell a missing file.
int OpenRegular(const std::string& path, std::string& reason, bool& missing) {
    // Returns an open descriptor that the caller must close. The type is checked before opening,
    // because opening a device or a FIFO can itself have effects or wait.
    missing = false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        missing = errno == ENOENT;
        reason = vcl::SystemErrorText(errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = vcl::NotAFileReason(path);
        return -1;
    }
    // O_NONBLOCK: should a FIFO take the file's place between the two
    // steps, the open still returns at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        reason = vcl::SystemErrorText(errno);
        return -1;
    }
    // Asks the descriptor and not the path, so the answer holds for what was really opened even if
    // the path has changed since the first look.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = vcl::Tr("app::SettingsFile", "it is not a regular file");
        ::close(fd);
        return -1;
    }
    return fd;
}

// Up to size bytes; -1 on a read error.
ssize_t ReadUpTo(int fd, char* data, std::size_t size) {
    // A single read may deliver less than asked, so it repeats until the buffer is full or the
    // file ends; a signal's interruption is simply retried. A result below size thus means end of
    // file. On -1 errno still tells the cause.
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, data + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// The file as the caller named it, and where a link led.
std::string Shown(const std::string& given, const std::string& final) {
    if (given == final) return "\"" + vcl::PathText(given) + "\"";
    return vcl::Fill(vcl::Tr("app::SettingsFile", "\"%1\" (a link to \"%2\")"),
                     {vcl::PathText(given), vcl::PathText(final)});
}

std::string ReadMessage(const std::string& shown, const std::string& reason) {
    return vcl::Fill(vcl::Tr("app::SettingsFile", "Cannot read the settings file %1: %2"), {shown, reason});
}

std::string Absolute(const std::string& path) {
    // Used for display only. If the working directory cannot be had, the path is shown as given.
    if (path.starts_with('/')) return path;
    char cwd[4096];
    return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

} // namespace

TSettingsBytes EncodeSettings(const SheetSettings& record, const LOGFONTA& font) {
    // The records go in as they lie in memory, the font at offset sizeof(SheetSettings). Any
    // change to either layout therefore changes the file format.
    TSettingsBytes bytes{};
    std::memcpy(bytes.data(), &record, sizeof record);
    std::memcpy(bytes.data() + sizeof record, &font, sizeof font);
    return bytes;
}

TSettingsBytes EncodeSettings(const SheetSettings& record, const vcl::TFont& font) {
    return EncodeSettings(record, LogFontOf(font));
}

std::optional<TStoredSettings> DecodeSettings(std::string_view bytes) {
    // Only the exact length is accepted, so both copies stay within the view. Copying also spares
    // the bytes any need of alignment.
    if (bytes.size() != SettingsFileSize) return std::nullopt;
    TStoredSettings stored;
    std::memcpy(&stored.record, bytes.data(), sizeof stored.record);
    std::memcpy(&stored.font, bytes.data() + sizeof stored.record, sizeof stored.font);
    return stored;
}

// Works on a copy and leaves every other byte as it was, the font included.
TSettingsBytes WithNumbering(const TSettingsBytes& bytes, const std::string& prefix, std::int32_t value) {
    TSettingsBytes out = bytes;
    char* text = out.data() + offsetof(SheetSettings, barcodeText);
    // Cleared first, so that a shorter prefix leaves no tail of the old text. A prefix as long as
    // the field or longer is cut to it and then has no terminating NUL.
    std::memset(text, 0, sizeof SheetSettings::barcodeText);
    std::memcpy(text, prefix.data(), std::min(prefix.size(), sizeof SheetSettings::barcodeText));
    std::memcpy(out.data() + offsetof(SheetSettings, value), &value, sizeof value);
    return out;
}

TSettingsRead ReadSettings(const std::string& path) {
    TSettingsRead result;
    try {
        // A path that cannot be resolved is turned into a Refused result, so callers handle it
        // like any other unreadable file.
        result.path = vcl::FinalTarget(path, vcl::Tr("app::SettingsFile", "Cannot read the settings file \"%1\": %2"));
    } catch (const vcl::EFileError& e) {
        result.state = TSettingsState::Refused;
        result.message = e.Message();
        return result;
    }
    const std::string shown = Shown(Absolute(path), result.path);
    std::string reason;
    bool missing = false;
    const int fd = OpenRegular(result.path, reason, missing);
    if (fd < 0) {
        // Missing is kept apart from Refused so that a caller can tell an absent file from one
        // that exists but cannot be used.
        result.state = missing ? TSettingsState::Missing : TSettingsState::Refused;
        result.message = missing
                             ? vcl::Fill(vcl::Tr("app::SettingsFile", "The settings file %1 does not exist"), {shown})
                             : ReadMessage(shown, reason);
        return result;
    }
    // One byte more than a settings file tells a longer file without reading it all.
    char buffer[SettingsFileSize + 1];
    const ssize_t got = ReadUpTo(fd, buffer, sizeof buffer);
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (got < 0) {
        result.state = TSettingsState::Refused;
        result.message = ReadMessage(shown, vcl::SystemErrorText(error));
        return result;
    }
    // A file that holds the record alone is accepted too. The default font's bytes fill the place
    // after it, so the code below sees a full image, and fontStored tells that the font did not
    // come from the file.
    if (static_cast<std::size_t>(got) == sizeof(SheetSettings)) {
        const TSettingsBytes bytes = EncodeSettings(SheetSettings{}, DefaultBoxFont());
        std::memcpy(buffer + sizeof(SheetSettings), bytes.data() + sizeof(SheetSettings), sizeof(LOGFONTA));
        result.fontStored = false;
    } else if (static_cast<std::size_t>(got) != SettingsFileSize) {
        struct stat st {};
        // The count read stops at one byte over the limit, so the true size is asked for the
        // message. If that fails, the count read has to do.
        const long long size = ::stat(result.path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : got;
        result.state = TSettingsState::Refused;
        result.message = ReadMessage(
            shown,
            vcl::Fill(vcl::Tr("app::SettingsFile", "it is not a settings file (%1 bytes; a settings file has %2)"),
                      {std::to_string(size), std::to_string(SettingsFileSize)}));
        return result;
    }
    std::memcpy(result.bytes.data(), buffer, SettingsFileSize);
    // The view has exactly the length DecodeSettings demands, so the optional holds a value and
    // may be dereferenced.
    result.stored = *DecodeSettings(std::string_view(buffer, SettingsFileSize));
    result.state = TSettingsState::Read;
    return result;
}

void WriteSettings(const std::string& path, const TSettingsBytes& bytes) {
    vcl::WriteFileReplacing(path, std::string_view(bytes.data(), bytes.size()),
                            vcl::Tr("app::SettingsFile", "the settings file"));
}

} // namespace app
