// Code 128 and EAN-128, one code set per symbol.
#include "Barcode.h"
#include "Encoding.h"

#include "platform/SysUtils.h"

#include <array>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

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

// Every symbol character has three bars and three spaces over 11 modules.
constexpr bool TableWellFormed() {
    for (std::string_view w : Code128Widths)
        if (!WellFormedWidths(w, 6, 11)) return false;
    return true;
}
static_assert(TableWellFormed());

// A symbol character's widths as its piece of the bar pattern. Every piece
// starts with a bar at an even place of the symbol, so the pieces put
// together are the whole symbol's pattern: no label converts widths of its
// own.
struct BarPiece {
    std::array<char, 7> bars{};
    std::size_t size = 0;
    std::string_view View() const { return {bars.data(), size}; }
};
constexpr BarPiece PieceOf(std::string_view widths) {
    BarPiece piece;
    for (std::size_t i = 0; i < widths.size(); ++i) piece.bars[i] = PatternElement(widths[i], i);
    piece.size = widths.size();
    return piece;
}
constexpr std::array<BarPiece, 103> Code128Pieces = [] {
    std::array<BarPiece, 103> pieces{};
    for (std::size_t v = 0; v < pieces.size(); ++v) pieces[v] = PieceOf(Code128Widths[v]);
    return pieces;
}();

constexpr int FNC1 = 102;
constexpr std::string_view Stop = "2331112";
static_assert(WellFormedWidths(Stop, 7, 13));
constexpr BarPiece StopPiece = PieceOf(Stop);

struct StartChar {
    int value;
    std::string_view widths;
};
constexpr StartChar StartA{103, "211412"};
constexpr StartChar StartB{104, "211214"};
constexpr StartChar StartC{105, "211232"};

enum class CodeSet { A, B, C };

// Code set A offers the codes 32 to 95, code set B 32 to 126 (the control
// characters and DEL are not offered).
bool Offers(CodeSet set, char ch) {
    const int code = static_cast<unsigned char>(ch);
    return code >= 32 && code <= (set == CodeSet::A ? 95 : 126);
}

// Value of one character in code set A or B; what the set does not offer is a space.
int CharValue(CodeSet set, char ch) { return Offers(set, ch) ? static_cast<unsigned char>(ch) - 32 : 0; }

// Value of a digit pair in code set C; anything else is value 0.
int PairValue(char hi, char lo) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return digit(hi) && digit(lo) ? (hi - '0') * 10 + (lo - '0') : 0;
}

// Start character, code set and FNC1 of each of the six symbologies.
struct Code128Kind {
    StartChar start;
    CodeSet set;
    bool ean;
};

std::optional<Code128Kind> KindOf(TBarcodeType typ) {
    switch (typ) {
    case bcCode128A: return Code128Kind{StartA, CodeSet::A, false};
    case bcCode128B: return Code128Kind{StartB, CodeSet::B, false};
    case bcCode128C: return Code128Kind{StartC, CodeSet::C, false};
    case bcCodeEAN128A: return Code128Kind{StartA, CodeSet::A, true};
    case bcCodeEAN128B: return Code128Kind{StartB, CodeSet::B, true};
    case bcCodeEAN128C: return Code128Kind{StartC, CodeSet::C, true};
    default: return std::nullopt;
    }
}

// The text of bc as encoded: with the EAN-128 check digit when Checksum asks
// for it, and in code set C with a '0' in front of an odd count.
std::string WorkingText(const TKvBarcode& bc, const Code128Kind& kind) {
    std::string t = kind.ean && bc.Checksum() ? bc.DoCheckSumming(bc.Text()) : bc.Text();
    if (kind.set == CodeSet::C && t.size() % 2 != 0) t.insert(0, 1, '0');
    return t;
}

} // namespace

std::string TKvBarcode::Code_128() {
    const std::optional<Code128Kind> kind = KindOf(FTyp);
    if (!kind) throw vcl::Exception(vcl::Format("%s: wrong BarcodeType in Code_128", ClassName()));
    const auto [start, set, ean] = *kind;
    const std::string t = WorkingText(*this, *kind);
    // The leading zero is stored, unless a check digit lives only in the
    // working text.
    if (!(ean && FCheckSum && FCheckSumMethod == csmModulo10)) FText = t;

    const std::size_t characters = (set == CodeSet::C ? t.size() / 2 : t.size()) + (ean ? 1 : 0);
    std::string pattern;
    // Start, characters, check character, stop: one allocation.
    pattern.reserve(6 * (characters + 2) + StopPiece.size);
    pattern += PieceOf(start.widths).View();
    int sum = start.value;
    int weight = 1;
    auto add = [&](int value) {
        pattern += Code128Pieces[static_cast<std::size_t>(value)].View();
        sum += value * weight++;
    };
    if (ean) add(FNC1);
    if (set == CodeSet::C) {
        for (std::size_t i = 0; i + 1 < t.size(); i += 2) add(PairValue(t[i], t[i + 1]));
    } else {
        for (char ch : t) add(CharValue(set, ch));
    }
    pattern += Code128Pieces[static_cast<std::size_t>(sum % 103)].View();
    pattern += StopPiece.View();
    return pattern;
}

void CarriedByCode128(const TKvBarcode& made, const std::string&, TCarried& out) {
    // The run keeps the text, or stores it with its leading zero: either way
    // its working text is the one the bars hold.
    const Code128Kind kind = *KindOf(made.Typ());
    for (char c : WorkingText(made, kind)) {
        if (kind.set == CodeSet::C || Offers(kind.set, c)) {
            out.Data += c;
        } else {
            out.Data += ' '; // what the bars hold instead
            Lose(out, c);
        }
    }
}

} // namespace barcode
