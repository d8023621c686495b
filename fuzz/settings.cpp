// Drives the settings file's reader, the one file input a user brings from
// anywhere, through arbitrary bytes.
//
// The input is a file's content. Beyond what a reader takes, its first 332
// bytes (zero-padded) also serve as a file, and the bytes after them as a
// new numbering: prefix up to the last 4 bytes, value in those.
//
// Aborts when a file of another size decodes, when a decoded file does not
// encode back to the same bytes, or when a new numbering changes a byte
// outside its own fields or does not read back.
#include "app/settings/SettingsFile.h"
#include "fuzz/FuzzChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

using fuzzchecks::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const auto decoded = app::DecodeSettings(input);
    Check(decoded.has_value() == (size == app::SettingsFileSize), "a file of the wrong size decoded");

    app::TSettingsBytes file{};
    std::memcpy(file.data(), data, size < file.size() ? size : file.size());
    const auto stored = app::DecodeSettings(std::string_view(file.data(), file.size()));
    Check(stored.has_value(), "332 bytes did not decode");
    Check(app::EncodeSettings(stored->record, stored->font) == file, "the records did not encode back to the file");
    const vcl::TFont shown = app::FontOfLogFont(stored->font);
    Check(shown.Name.size() <= 32, "a face name past its record");
    Check(stored->record.Prefix().size() <= 24, "a prefix past its field");

    if (size > file.size()) {
        std::string_view rest = input.substr(file.size());
        std::int32_t value = 0;
        if (rest.size() >= 4) {
            std::memcpy(&value, rest.data() + rest.size() - 4, 4);
            rest.remove_suffix(4);
        }
        const std::string prefix(rest);
        const app::TSettingsBytes changed = app::WithNumbering(file, prefix, value);
        Check(std::memcmp(changed.data() + 28, file.data() + 28, file.size() - 28) == 0,
              "a new numbering changed another setting");
        const auto back = app::DecodeSettings(std::string_view(changed.data(), changed.size()));
        Check(back && back->record.value == value, "the new value did not read back");
        const std::string expected = prefix.substr(0, std::min(prefix.find('\0'), std::size_t{24}));
        Check(back->record.Prefix() == expected, "the new prefix did not read back");
    }
    return 0;
}
