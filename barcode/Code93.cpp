// Code 93 and its full-ASCII form.
#include "Barcode.h"

#include "platform/SysUtils.h"

#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

namespace barcode {

namespace {

struct Code93Row {
    char c;
    std::string_view widths;
};

// The Code 93 character table of the AIM specification, values 0 to 46 by
// position; '[', ']', '{' and '}' stand for the shift characters ($), (%), (/), (+).
constexpr Code93Row Code93Table[] = {
    {'0', "131112"}, {'1', "111213"}, {'2', "111312"}, {'3', "111411"}, {'4', "121113"},
    {'5', "121212"}, {'6', "121311"}, {'7', "111114"}, {'8', "131211"}, {'9', "141111"},
    {'A', "211113"}, {'B', "211212"}, {'C', "211311"}, {'D', "221112"}, {'E', "221211"},
    {'F', "231111"}, {'G', "112113"}, {'H', "112212"}, {'I', "112311"}, {'J', "122112"},
    {'K', "132111"}, {'L', "111123"}, {'M', "111222"}, {'N', "111321"}, {'O', "121122"},
    {'P', "131121"}, {'Q', "212112"}, {'R', "212211"}, {'S', "211122"}, {'T', "211221"},
    {'U', "221121"}, {'V', "222111"}, {'W', "112122"}, {'X', "112221"}, {'Y', "122121"},
    {'Z', "123111"}, {'-', "121131"}, {'.', "311112"}, {' ', "311211"}, {'$', "321111"},
    {'/', "112131"}, {'+', "113121"}, {'%', "211131"}, {'[', "121221"}, {']', "312111"},
    {'{', "311121"}, {'}', "122211"},
};
static_assert(std::size(Code93Table) == 47);

// Three bars and three spaces over 9 modules per character.
constexpr bool TableWellFormed() {
    for (const Code93Row& row : Code93Table) {
        if (row.widths.size() != 6) return false;
        int sum = 0;
        for (char c : row.widths) {
            if (c < '1' || c > '4') return false;
            sum += c - '0';
        }
        if (sum != 9) return false;
    }
    return true;
}
static_assert(TableWellFormed());

constexpr std::string_view Start = "111141";
// The start/stop character and the termination bar.
constexpr std::string_view Stop = "1111411";

// Code 93 full ASCII: the shift-pair text of each character code 0 to 127.
constexpr const char* Code93Ascii[128] = {
    "]U", "[A", "[B", "[C", "[D", "[E", "[F", "[G", "[H", "[I", "[J", "[K", "[L", "[M", "[N", "[O",
    "[P", "[Q", "[R", "[S", "[T", "[U", "[V", "[W", "[X", "[Y", "[Z", "]A", "]B", "]C", "]D", "]E",
    " ",  "{A", "{B", "{C", "{D", "{E", "{F", "{G", "{H", "{I", "{J", "{K", "{L", "{M", "{N", "{O",
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "{Z", "]F", "]G", "]H", "]I", "]J",
    "]V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",  "O",
    "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "]K", "]L", "]M", "]N", "]O",
    "]W", "}A", "}B", "}C", "}D", "}E", "}F", "}G", "}H", "}I", "}J", "}K", "}L", "}M", "}N", "}O",
    "}P", "}Q", "}R", "}S", "}T", "}U", "}V", "}W", "}X", "}Y", "}Z", "]P", "]Q", "]R", "]S", "]T",
};
static_assert(std::size(Code93Ascii) == 128);

// The value of c, or -1 when the table lacks it.
int Code93Value(char c) {
    for (std::size_t v = 0; v < std::size(Code93Table); ++v)
        if (Code93Table[v].c == c) return static_cast<int>(v);
    return -1;
}

} // namespace

std::string TKvBarcode::Code_93() {
    std::string w(Start);
    std::vector<int> values;
    values.reserve(FText.size());
    for (char c : FText) {
        const int v = Code93Value(c);
        // Built by concatenation so a text with a NUL byte still shows whole.
        if (v < 0) throw vcl::Exception(std::string(ClassName()) + ":Code93 bad Data <" + FText + ">");
        values.push_back(v);
        w += Code93Table[v].widths;
    }

    // Both sums reduced as they grow, so no text length can overflow them.
    int sC = 0, sK = 0, c = 1, k = 2;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        sC = (sC + *it * c) % 47;
        sK = (sK + *it * k) % 47;
        if (++c > 20) c = 1;
        if (++k > 15) k = 1;
    }
    const int checkC = sC;
    const int checkK = (sK + sC) % 47;
    w += Code93Table[checkC].widths;
    w += Code93Table[checkK].widths;
    w += Stop;
    return WidthsToBarPattern(w);
}

std::string TKvBarcode::Code_93Extended() {
    const std::string given = FText;
    std::string rewritten;
    for (char ch : given) {
        const auto code = static_cast<unsigned char>(ch);
        if (code < 128) rewritten += Code93Ascii[code];
    }
    FText = rewritten;
    std::string pattern;
    try {
        pattern = Code_93();
    } catch (...) {
        FText = given;
        throw;
    }
    FText = given;
    return pattern;
}

} // namespace barcode
