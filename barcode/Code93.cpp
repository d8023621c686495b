// Code 93 and its full-ASCII form.
#include "Barcode.h"
#include "PatternWriter.h"

#include "platform/SysUtils.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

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

// Expanded into pattern characters once, at compile time: every piece
// before the stop has six elements, so its bars keep their places.
constexpr std::array<ExpandedWidths<6>, 47> Code93Patterns = [] {
    std::array<ExpandedWidths<6>, 47> patterns{};
    for (std::size_t v = 0; v < patterns.size(); ++v) patterns[v] = ExpandedWidths<6>(Code93Table[v].widths);
    return patterns;
}();
constexpr ExpandedWidths<6> StartPattern{Start};
constexpr ExpandedWidths<7> StopPattern{Stop};

// Code 93 full ASCII: the shift-pair text of each character code 0 to 127.
constexpr const char* Code93Ascii[128] = {
    "]U", "[A", "[B", "[C", "[D", "[E", "[F", "[G", "[H", "[I", "[J", "[K", "[L", "[M", "[N", "[O", "[P", "[Q", "[R",
    "[S", "[T", "[U", "[V", "[W", "[X", "[Y", "[Z", "]A", "]B", "]C", "]D", "]E", " ",  "{A", "{B", "{C", "{D", "{E",
    "{F", "{G", "{H", "{I", "{J", "{K", "{L", "{M", "{N", "{O", "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",
    "9",  "{Z", "]F", "]G", "]H", "]I", "]J", "]V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",
    "L",  "M",  "N",  "O",  "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "]K", "]L", "]M", "]N",
    "]O", "]W", "}A", "}B", "}C", "}D", "}E", "}F", "}G", "}H", "}I", "}J", "}K", "}L", "}M", "}N", "}O", "}P", "}Q",
    "}R", "}S", "}T", "}U", "}V", "}W", "}X", "}Y", "}Z", "]P", "]Q", "]R", "]S", "]T",
};
static_assert(std::size(Code93Ascii) == 128);

// The value of c, or -1 when the table lacks it.
// Value of each byte in the table, -1 for the bytes it lacks.
constexpr std::array<std::int8_t, 256> Code93Values = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (std::size_t v = 0; v < std::size(Code93Table); ++v)
        values[static_cast<unsigned char>(Code93Table[v].c)] = static_cast<std::int8_t>(v);
    return values;
}();

int Code93Value(char c) { return Code93Values[static_cast<unsigned char>(c)]; }

} // namespace

void TKvBarcode::Code_93(std::string& out) {
    // Start, every character, the two check characters: six elements each;
    // then the stop.
    PatternWriter w(out, 6 * (1 + FText.size() + 2) + 7);
    w.Put(StartPattern.chars);
    for (char c : FText) {
        const int v = Code93Value(c);
        // Built by concatenation so a text with a NUL byte still shows whole.
        if (v < 0) throw vcl::Exception(std::string(ClassName()) + ":Code93 bad Data <" + FText + ">");
        w.Put(Code93Patterns[static_cast<std::size_t>(v)].chars);
    }

    // Both sums reduced only once they grow large: no text length can
    // overflow them, and no division per character.
    constexpr std::int64_t Large = std::int64_t{1} << 40;
    std::int64_t sC = 0, sK = 0;
    int c = 1, k = 2;
    for (auto it = FText.rbegin(); it != FText.rend(); ++it) {
        const int v = Code93Value(*it);
        sC += v * c;
        sK += v * k;
        if (sC >= Large) sC %= 47;
        if (sK >= Large) sK %= 47;
        if (++c > 20) c = 1;
        if (++k > 15) k = 1;
    }
    const auto checkC = static_cast<std::size_t>(sC % 47);
    const auto checkK = static_cast<std::size_t>((sK + sC) % 47);
    w.Put(Code93Patterns[checkC].chars);
    w.Put(Code93Patterns[checkK].chars);
    w.Put(StopPattern.chars);
    w.Finish();
}

void TKvBarcode::Code_93Extended(std::string& out) { EncodeFullAscii(Code93Ascii, &TKvBarcode::Code_93, out); }

} // namespace barcode
