// The symbologies made through libzint and the lookup of their names.
#include "ZintSymbol.h"

#include "platform/SysUtils.h"

#include <zint.h>

#include <array>

namespace zint {

namespace {

// EncodeZint hands a level's Value to libzint as option_1; the order here is also the order in
// which FindZintEcc's error message lists the names.
constexpr TZintEcc QrLevels[] = {{"L", 1}, {"M", 2}, {"Q", 3}, {"H", 4}};
// Micro QR has no H; M1 only error detection, which libzint picks itself.
constexpr TZintEcc MicroQrLevels[] = {{"L", 1}, {"M", 2}, {"Q", 3}};
// Level 0 is a real choice: Configure tests the level's pointer, not its Value, so 0 is still
// passed on.
constexpr TZintEcc Pdf417Levels[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4},
                                     {"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}};
// Aztec's levels are the share of the symbol given to error correction (plus 3 codewords).
constexpr TZintEcc AztecLevels[] = {{"10%", 1}, {"23%", 2}, {"36%", 3}, {"50%", 4}};

// Aliases are compared after Folded, so "qr" or "Q-R" needs no entry of its own; only spellings
// that differ in other characters do.
constexpr const char* QrAliases[] = {"QR"};
constexpr const char* MicroQrAliases[] = {"Micro QR Code"};
constexpr const char* DataMatrixAliases[] = {"Data Matrix ECC 200"};
constexpr const char* AztecAliases[] = {"Aztec Code"};
constexpr const char* DataBarAliases[] = {"GS1 DataBar", "DataBar", "DataBar Omnidirectional", "DataBar Omni",
                                          "RSS-14"};
constexpr const char* DataBarLimitedAliases[] = {"DataBar Limited", "RSS Limited"};
constexpr const char* DataBarExpandedAliases[] = {"DataBar Expanded", "RSS Expanded"};

using enum TZintData;

// Id is not a unique key: both Data Matrix rows share one, and Data alone sets their input mode
// apart. Encoded symbols keep a pointer to their row, so the table must outlive them and stay in
// place.
const std::array<TZintSymbology, 11> Catalogue = {{
    {"QR Code", QrAliases, BARCODE_QRCODE, true, Text, QrLevels},
    {"Micro QR", MicroQrAliases, BARCODE_MICROQR, true, Text, MicroQrLevels},
    {"Data Matrix", DataMatrixAliases, BARCODE_DATAMATRIX, true, Text, {}},
    {"GS1 DataMatrix", {}, BARCODE_DATAMATRIX, true, Gs1, {}},
    {"PDF417", {}, BARCODE_PDF417, true, Text, Pdf417Levels},
    {"Aztec", AztecAliases, BARCODE_AZTEC, true, Text, AztecLevels},
    {"GS1-128", {}, BARCODE_GS1_128, false, Gs1, {}},
    {"GS1 DataBar Omnidirectional", DataBarAliases, BARCODE_DBAR_OMN, false, Digits, {}},
    {"GS1 DataBar Limited", DataBarLimitedAliases, BARCODE_DBAR_LTD, false, Digits, {}},
    {"GS1 DataBar Expanded", DataBarExpandedAliases, BARCODE_DBAR_EXP, false, Gs1, {}},
    {"ITF-14", {}, BARCODE_ITF14, false, Digits, {}},
}};

// Lower case without spaces, hyphens and underscores: "GS1-128" -> "gs1128".
std::string Folded(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (c == ' ' || c == '-' || c == '_') continue;
        // Only A to Z are changed, independent of the locale; other bytes, such as '%' or ISO
        // 8859-1 letters, pass as they are.
        out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

} // namespace

std::span<const TZintSymbology> ZintSymbologies() { return Catalogue; }

const TZintSymbology* FindZintSymbology(std::string_view name) {
    const std::string key = Folded(name);
    // A name of nothing but separators, such as "- _", also ends here.
    if (key.empty()) return nullptr;
    // Whole folded names are compared and the first match in table order wins, so a spelling added
    // to two rows would only ever reach the earlier one.
    for (const TZintSymbology& sym : Catalogue) {
        if (Folded(sym.Name) == key) return &sym;
        for (const char* alias : sym.Aliases)
            if (Folded(alias) == key) return &sym;
    }
    return nullptr;
}

std::vector<std::string> ZintSymbologyNames() {
    std::vector<std::string> names;
    for (const TZintSymbology& sym : Catalogue) {
        std::string line = sym.Name;
        // The first alias opens the bracket, later ones follow a comma: "GS1 DataBar Limited
        // (DataBar Limited, RSS Limited)".
        for (std::size_t i = 0; i < sym.Aliases.size(); ++i)
            line += (i == 0 ? " (" : ", ") + std::string(sym.Aliases[i]);
        if (!sym.Aliases.empty()) line += ")";
        names.push_back(std::move(line));
    }
    return names;
}

const TZintEcc& FindZintEcc(const TZintSymbology& sym, std::string_view name) {
    if (sym.EccLevels.empty())
        throw vcl::Exception(vcl::Format("%s has no error-correction level to choose", sym.Name));
    // "23 %" finds "23%", but a bare "23" does not.
    const std::string key = Folded(name);
    std::string levels;
    for (const TZintEcc& level : sym.EccLevels) {
        if (Folded(level.Name) == key) return level;
        levels += (levels.empty() ? "" : ", ") + std::string(level.Name);
    }
    // A string_view need not end in a zero byte, so its length goes along as the precision, which
    // printf-style formats take as int. By now the loop has passed every level, so the list is
    // complete: "L, M, Q, H" for QR Code.
    throw vcl::Exception(vcl::Format("%s has no error-correction level '%.*s' (%s)", sym.Name,
                                     static_cast<int>(name.size()), name.data(), levels.c_str()));
}

} // namespace zint
