// Code 93 and its full-ASCII form.
#include "Barcode.h"
#include "Encoding.h"

#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <iterator>
#include <string_view>
#include <utility>

namespace barcode {

namespace {

struct Code93Row {
    char c;
    std::string_view widths;
};

// The Code 93 character table of AIM USS Code 93, values 0 to 46 by
// position; '[', ']', '{' and '}' stand for the shift characters ($), (%), (/), (+).
constexpr Code93Row Code93Table[] = {
    {'0', "131112"}, {'1', "111213"}, {'2', "111312"}, {'3', "111411"}, {'4', "121113"}, {'5', "121212"},
    {'6', "121311"}, {'7', "111114"}, {'8', "131211"}, {'9', "141111"}, {'A', "211113"}, {'B', "211212"},
    {'C', "211311"}, {'D', "221112"}, {'E', "221211"}, {'F', "231111"}, {'G', "112113"}, {'H', "112212"},
    {'I', "112311"}, {'J', "122112"}, {'K', "132111"}, {'L', "111123"}, {'M', "111222"}, {'N', "111321"},
    {'O', "121122"}, {'P', "131121"}, {'Q', "212112"}, {'R', "212211"}, {'S', "211122"}, {'T', "211221"},
    {'U', "221121"}, {'V', "222111"}, {'W', "112122"}, {'X', "112221"}, {'Y', "122121"}, {'Z', "123111"},
    {'-', "121131"}, {'.', "311112"}, {' ', "311211"}, {'$', "321111"}, {'/', "112131"}, {'+', "113121"},
    {'%', "211131"}, {'[', "121221"}, {']', "312111"}, {'{', "311121"}, {'}', "122211"},
};
static_assert(std::size(Code93Table) == 47);

// Three bars and three spaces over 9 modules per character.
constexpr bool TableWellFormed() {
    for (const Code93Row& row : Code93Table)
        if (!WellFormedWidths(row.widths, 6, 9)) return false;
    return true;
}
static_assert(TableWellFormed());

constexpr std::string_view Start = "111141";
// The start/stop character and the termination bar.
constexpr std::string_view Stop = "1111411";
static_assert(WellFormedWidths(Start, 6, 9) && WellFormedWidths(Stop, 7, 10));

// The value of c, or -1 when the table lacks it.
int Code93Value(char c) {
    for (std::size_t v = 0; v < std::size(Code93Table); ++v)
        if (Code93Table[v].c == c) return static_cast<int>(v);
    return -1;
}

} // namespace

std::string TKvBarcode::Code_93() {
    std::string w(Start);
    for (char c : FText) {
        const int v = Code93Value(c);
        // Built by concatenation so a text with a NUL byte still shows whole.
        if (v < 0)
            throw vcl::Exception(std::string(ClassName()) + ":Code93 bad Data <" + vcl::Latin1ToUtf8(FText) + ">");
        w += Code93Table[v].widths;
    }
    // C weights 1 to 20 and K weights 2 to 15 from the rightmost character,
    // each starting again at 1; K takes the whole C sum at weight 1.
    int sC = 0, sK = 0;
    int c = 1, k = 2;
    for (auto it = FText.rbegin(); it != FText.rend(); ++it) {
        const int v = Code93Value(*it);
        sC += v * c;
        sK += v * k;
        if (++c > 20) c = 1;
        if (++k > 15) k = 1;
    }
    w += Code93Table[sC % 47].widths;
    w += Code93Table[(sK + sC) % 47].widths;
    w += Stop;
    return WidthsToBarPattern(std::move(w));
}

std::string TKvBarcode::Code_93Extended() { return EncodeFullAscii(true, &TKvBarcode::Code_93); }

void CarriedByCode93(const TKvBarcode& made, const std::string& given, TCarried& out) {
    const bool extended = made.Typ() == bcCode93Extended;
    for (char c : given) {
        // In plain Code 93 the shift characters ('[' and the others, values
        // 43 up) are read with the character after them as one other
        // character, or not at all.
        const int v = Code93Value(c);
        const bool carried = extended ? static_cast<unsigned char>(c) < 128 : v >= 0 && v < 43;
        if (carried)
            out.Data += c;
        else
            Lose(out, c);
    }
}

} // namespace barcode
