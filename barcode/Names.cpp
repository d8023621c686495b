// Symbology names as people write them: the table's own name, its title and
// the usual other spellings, all compared by one key.
#include "Barcode.h"

#include <vector>

namespace barcode {

namespace {

// Spellings beyond each type's table name and title.
constexpr TSymbologyName OtherSpellings[] = {
    {"2 of 5 interleaved", bcCode_2_5_interleaved},
    {"ITF", bcCode_2_5_interleaved},
    {"2 of 5 industrial", bcCode_2_5_industrial},
    {"2 of 5 matrix", bcCode_2_5_matrix},
    {"Code 39 Full ASCII", bcCode39Extended},
    {"Code 93 Full ASCII", bcCode93Extended},
    {"MSI Plessey", bcCodeMSI},
    {"UPC-E", bcCodeUPC_E0}, // number system 0, the usual one
    {"EAN-2", bcCodeUPC_Supp2},
    {"EAN-5", bcCodeUPC_Supp5},
};

std::vector<TSymbologyName> AllSpellings() {
    std::vector<TSymbologyName> all;
    auto add = [&all](const char* name, TBarcodeType typ) {
        const std::string key = SymbologyNameKey(name);
        for (const TSymbologyName& known : all)
            if (SymbologyNameKey(known.Name) == key) return;
        all.push_back({name, typ});
    };
    for (int t = 0; t < BarcodeTypeCount; ++t) {
        const auto typ = static_cast<TBarcodeType>(t);
        add(BCdata[typ].Title, typ);
        add(BCdata[typ].Name, typ);
        for (const TSymbologyName& other : OtherSpellings)
            if (other.Typ == typ) add(other.Name, typ);
    }
    return all;
}

} // namespace

std::string SymbologyNameKey(std::string_view name) {
    std::string key;
    for (char c : name) {
        if (c == ' ' || c == '-' || c == '_') continue;
        key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

std::span<const TSymbologyName> SymbologyNames() {
    static const std::vector<TSymbologyName> all = AllSpellings();
    return all;
}

std::optional<TBarcodeType> BarcodeTypeOfName(std::string_view name) {
    const std::string key = SymbologyNameKey(name);
    for (const TSymbologyName& known : SymbologyNames())
        if (SymbologyNameKey(known.Name) == key) return known.Typ;
    return std::nullopt;
}

} // namespace barcode
