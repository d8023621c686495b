/*
 * Stops a run from writing its output over a file the program reads or keeps. The output is
 * resolved to its final target, the protected files are gathered with the message each would give,
 * and the two are compared by path and by file identity. The first match raises vcl::EFileError;
 * without one the call returns and has changed nothing on disk.
 */
#include "app/series/OutputGuard.h"

#include "app/i18n/Translators.h"
#include "app/series/FileSeries.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/SettingsLocation.h"
#include "app/settings/UserSettings.h"
#include "platform/FileReplace.h"
#include "platform/LocaleText.h"
#include "platform/SysUtils.h"

#include <QFile>

#include <sys/stat.h>

#include <filesystem>
#include <vector>

namespace app {

namespace {

// The file path names in the end; the path itself when a link cannot be
// followed (the writer then says why).
std::string Final(const std::string& path) {
    try {
        return vcl::FinalTarget(path, "%1: %2"); // the message is not shown
    } catch (const vcl::EFileError&) {
        return std::filesystem::absolute(path).string();
    }
}

struct TKept {
    std::string path; // its final target
    QString says;     // what the message calls it, with %3 for its path
    std::string shown;
};

bool SameFile(const std::string& output, const struct stat* out, const std::string& kept) {
    // The path comparison also works for files that do not exist yet: with no journal made so far,
    // an output of its name is still refused.
    if (std::filesystem::path(output).lexically_normal() == std::filesystem::path(kept).lexically_normal()) return true;
    struct stat k {};
    // Device and inode find the same file under another name, such as a hard link. out is null
    // when the output does not exist, which leaves only the paths to compare.
    return out && ::stat(kept.c_str(), &k) == 0 && k.st_dev == out->st_dev && k.st_ino == out->st_ino;
}

} // namespace

void RefuseOutputOverInput(const std::string& output, const std::string& what, const TRunInputs& inputs,
                           const std::string& hint) {
    if (output.empty() || output == "-") return;
    const std::string target = Final(output);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISCHR(st.st_mode)) return;

    std::vector<TKept> kept;
    const QString series = Translate("app::OutputGuard",
                                     "Cannot write %1 \"%2\": it is the settings file \"%3\", its lock or its journal");
    auto addSeries = [&](const std::string& settings) {
        if (settings.empty()) return;
        const std::string base = Final(settings);
        const std::string shown = std::filesystem::absolute(settings).string();
        // The suffixes go onto the resolved path, so with a linked settings file the lock and
        // journal beside the real file are protected. The empty suffix stands for the settings
        // file itself.
        for (const char* suffix : {"", SeriesLockSuffix, SeriesJournalSuffix})
            kept.push_back({base + suffix, series, shown});
    };
    addSeries(inputs.settingsFile);
    // A relative name, so it means the file in the current folder at the time of the call.
    addSeries(SettingsFileName);
    if (const QString user = UserSeriesSettingsPathIfKnown(); !user.isEmpty())
        addSeries(QFile::encodeName(user).toStdString());
    if (!inputs.listFile.empty() && inputs.listFile != "-")
        kept.push_back({Final(inputs.listFile),
                        Translate("app::OutputGuard", "Cannot write %1 \"%2\": it is the list file \"%3\" of the run"),
                        std::filesystem::absolute(inputs.listFile).string()});
    const std::string userSettings = QFile::encodeName(UserSettingsPath()).toStdString();
    kept.push_back({Final(userSettings),
                    Translate("app::OutputGuard", "Cannot write %1 \"%2\": it is the user settings \"%3\""),
                    userSettings});

    // The order of the list picks the message: a file given both as settings and as list is
    // reported as the settings file.
    for (const TKept& k : kept) {
        if (!SameFile(target, exists ? &st : nullptr, k.path)) continue;
        std::string message =
            Message(k.says, what, vcl::PathText(std::filesystem::absolute(output).string()), vcl::PathText(k.shown));
        if (!hint.empty()) message += " " + hint;
        throw vcl::EFileError(message);
    }
}

} // namespace app
