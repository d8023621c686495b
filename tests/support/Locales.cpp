#include "tests/support/Locales.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testsupport {

namespace {

struct TLocaleFolder {
    std::filesystem::path path;
    TLocaleFolder() {
        std::string templ = (std::filesystem::temp_directory_path() / "vantrel-locales-XXXXXX").string();
        if (!mkdtemp(templ.data())) throw std::runtime_error("cannot make a folder for the locales");
        path = templ;
        const struct {
            const char* name;
            const char* source;
            const char* charmap;
        } locales[] = {{"de_DE.UTF-8", "de_DE", "UTF-8"},
                       {"de_DE.ISO-8859-1", "de_DE", "ISO-8859-1"},
                       {"fr_FR.UTF-8", "fr_FR", "UTF-8"}};
        for (const auto& l : locales) {
            const std::string command = std::string("localedef -i ") + l.source + " -f " + l.charmap + " '" +
                                        (path / l.name).string() + "' >/dev/null 2>&1";
            // localedef answers 1 for warnings about the data it still compiles.
            std::system(command.c_str());
            if (!std::filesystem::exists(path / l.name / "LC_NUMERIC"))
                throw std::runtime_error(std::string("localedef could not make ") + l.name);
        }
    }
    ~TLocaleFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

const std::string& PrivateLocales() {
    static const TLocaleFolder folder;
    static const std::string path = folder.path.string();
    return path;
}

} // namespace testsupport
