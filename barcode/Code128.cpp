// Code 128 and EAN-128, one code set per symbol.
#include "Barcode.h"
#include "PatternWriter.h"

#include "platform/SysUtils.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace barcode {

namespace {

// The symbol character table of ISO/IEC 15417, values 0 to 102, as width strings.
constexpr std::string_view Code128Widths[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131",
};
static_assert(std::size(Code128Widths) == 103);

// Every symbol character: three bars and three spaces over 11 modules.
constexpr bool WellFormed(std::string_view w, std::size_t elements, int modules) {
    if (w.size() != elements) return false;
    int sum = 0;
    for (char c : w) {
        if (c < '1' || c > '4') return false;
        sum += c - '0';
    }
    return sum == modules;
}
constexpr bool TableWellFormed() {
    for (std::string_view w : Code128Widths)
        if (!WellFormed(w, 6, 11)) return false;
    return true;
}
static_assert(TableWellFormed());

constexpr int FNC1 = 102;
constexpr std::string_view Stop = "2331112";
static_assert(WellFormed(Stop, 7, 13));

// The table expanded into pattern characters once, at compile time: every
// piece before the stop has six elements, so its bars keep their places.
constexpr std::array<ExpandedWidths<6>, 103> Code128Patterns = [] {
    std::array<ExpandedWidths<6>, 103> patterns{};
    for (std::size_t v = 0; v < patterns.size(); ++v) patterns[v] = ExpandedWidths<6>(Code128Widths[v]);
    return patterns;
}();
constexpr ExpandedWidths<7> StopPattern{Stop};

struct StartChar {
    int value;
    ExpandedWidths<6> pattern;
};
constexpr StartChar StartA{103, ExpandedWidths<6>("211412")};
constexpr StartChar StartB{104, ExpandedWidths<6>("211214")};
constexpr StartChar StartC{105, ExpandedWidths<6>("211232")};

enum class CodeSet { A, B, C };

// Value of one character in code set A or B; what the set does not offer is a space.
int CharValue(CodeSet set, char ch) {
    const int code = static_cast<unsigned char>(ch);
    const int last = set == CodeSet::A ? 95 : 126;
    return code >= 32 && code <= last ? code - 32 : 0;
}

// Value of a digit pair in code set C; anything else is value 0.
int PairValue(char hi, char lo) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return digit(hi) && digit(lo) ? (hi - '0') * 10 + (lo - '0') : 0;
}

} // namespace

void TKvBarcode::Code_128(std::string& out) {
    StartChar start{};
    CodeSet set{};
    bool ean = false;
    switch (FTyp) {
    case bcCode128A: start = StartA, set = CodeSet::A; break;
    case bcCode128B: start = StartB, set = CodeSet::B; break;
    case bcCode128C: start = StartC, set = CodeSet::C; break;
    case bcCodeEAN128A: start = StartA, set = CodeSet::A, ean = true; break;
    case bcCodeEAN128B: start = StartB, set = CodeSet::B, ean = true; break;
    case bcCodeEAN128C: start = StartC, set = CodeSet::C, ean = true; break;
    default: throw vcl::Exception(vcl::Format("%s: wrong BarcodeType in Code_128", ClassName()));
    }

    // The text as encoded; a copy is made only when it differs from FText.
    std::string changed;
    std::string_view t = FText;
    // The check digit lives only in the working text.
    if (ean && FCheckSum) t = changed = DoCheckSumming(FText);
    if (set == CodeSet::C && t.size() % 2 != 0) {
        const bool checkAppended = t != FText;
        changed = '0' + std::string(t);
        t = changed;
        if (!checkAppended) FText = changed;
    }

    const std::size_t dataChars = set == CodeSet::C ? t.size() / 2 : t.size();
    // Start, FNC1, the data, the check character: six elements each; then the stop.
    PatternWriter w(out, 6 * (1 + (ean ? 1 : 0) + dataChars + 1) + 7);
    w.Put(start.pattern.chars);
    // The weight is kept below 103 and the sum reduced only once it grows
    // large: no text length can overflow it, and no division per character.
    std::int64_t sum = start.value;
    std::int64_t weight = 1;
    auto add = [&](int value) {
        w.Put(Code128Patterns[static_cast<std::size_t>(value)].chars);
        sum += value * weight;
        if (sum >= (std::int64_t{1} << 40)) sum %= 103;
        if (++weight == 103) weight = 0;
    };

    if (ean) add(FNC1);
    if (set == CodeSet::C) {
        for (std::size_t i = 0; i + 1 < t.size(); i += 2) add(PairValue(t[i], t[i + 1]));
    } else {
        for (char ch : t) add(CharValue(set, ch));
    }

    w.Put(Code128Patterns[static_cast<std::size_t>(sum % 103)].chars);
    w.Put(StopPattern.chars);
    w.Finish();
}

} // namespace barcode
