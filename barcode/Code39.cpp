// Code 39 and its full-ASCII form.
#include "Barcode.h"
#include "Encoding.h"

#include <iterator>
#include <string_view>

namespace barcode {

namespace {

struct Code39Row {
    char c;
    int value;
    std::string_view pattern; // nine elements, bar first: 5/6 narrow/wide bar, 0/1 space
};

// The Code 39 character table (ISO/IEC 16388); '*' carries value 0.
constexpr Code39Row Code39Table[] = {
    {'0', 0, "505160605"},  {'1', 1, "605150506"},  {'2', 2, "506150506"},  {'3', 3, "606150505"},
    {'4', 4, "505160506"},  {'5', 5, "605160505"},  {'6', 6, "506160505"},  {'7', 7, "505150606"},
    {'8', 8, "605150605"},  {'9', 9, "506150605"},  {'A', 10, "605051506"}, {'B', 11, "506051506"},
    {'C', 12, "606051505"}, {'D', 13, "505061506"}, {'E', 14, "605061505"}, {'F', 15, "506061505"},
    {'G', 16, "505051606"}, {'H', 17, "605051605"}, {'I', 18, "506051605"}, {'J', 19, "505061605"},
    {'K', 20, "605050516"}, {'L', 21, "506050516"}, {'M', 22, "606050515"}, {'N', 23, "505060516"},
    {'O', 24, "605060515"}, {'P', 25, "506060515"}, {'Q', 26, "505050616"}, {'R', 27, "605050615"},
    {'S', 28, "506050615"}, {'T', 29, "505060615"}, {'U', 30, "615050506"}, {'V', 31, "516050506"},
    {'W', 32, "616050505"}, {'X', 33, "515060506"}, {'Y', 34, "615060505"}, {'Z', 35, "516060505"},
    {'-', 36, "515050606"}, {'.', 37, "615050605"}, {' ', 38, "516050605"}, {'*', 0, "515060605"},
    {'$', 39, "515151505"}, {'/', 40, "515150515"}, {'+', 41, "515051515"}, {'%', 42, "505151515"},
};
static_assert(std::size(Code39Table) == 44);

constexpr std::string_view StartStop = "515060605";

// Full ASCII: the Code 39 text of each character code 0..127.
constexpr const char* Code39Ascii[128] = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O", "$P", "$Q", "$R",
    "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E", " ",  "/A", "/B", "/C", "/D", "/E",
    "/F", "/G", "/H", "/I", "/J", "/K", "/L", "/M", "/N", "/O", "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",
    "9",  "/Z", "%F", "%G", "%H", "%I", "%J", "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",
    "L",  "M",  "N",  "O",  "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "%K", "%L", "%M", "%N",
    "%O", "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O", "+P", "+Q",
    "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T",
};
static_assert(std::size(Code39Ascii) == 128);

// Code 93 full ASCII has the same layout; its table writes the shift
// characters ($), (%), (/) and (+) as '[', ']', '{' and '}'.
char Code93Shift(char c) {
    switch (c) {
    case '$': return '[';
    case '%': return ']';
    case '/': return '{';
    case '+': return '}';
    default: return c;
    }
}

const Code39Row* FindCode39(char c) {
    for (const Code39Row& row : Code39Table)
        if (row.c == c) return &row;
    return nullptr;
}

} // namespace

std::string FullAscii(std::string_view text, bool code93) {
    std::string rewritten;
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 128) continue;
        for (const char* r = Code39Ascii[code]; *r != '\0'; ++r) rewritten += code93 ? Code93Shift(*r) : *r;
    }
    return rewritten;
}

std::string TKvBarcode::Code_39() {
    // Start, every character the table has, the check character: each with
    // a narrow gap after it; then the stop.
    std::string p(StartStop);
    p += '0';
    int sum = 0;
    for (char c : FText) {
        if (const Code39Row* row = FindCode39(c)) {
            p += row->pattern;
            p += '0';
            sum += row->value;
        }
    }
    if (FCheckSum) {
        // The first row of the value: '0' for 0, never '*'.
        for (const Code39Row& row : Code39Table) {
            if (row.value == sum % 43) {
                p += row.pattern;
                p += '0';
                break;
            }
        }
    }
    p += StartStop;
    return p;
}

std::string TKvBarcode::Code_39Extended() { return EncodeFullAscii(false, &TKvBarcode::Code_39); }

void CarriedByCode39(const TKvBarcode& made, const std::string& given, TCarried& out) {
    const bool extended = made.Typ() == bcCode39Extended;
    for (char c : given) {
        // A reader takes '*' inside the symbol for its stop; the full-ASCII
        // form has no rewriting for codes from 128 up.
        const bool carried = extended ? static_cast<unsigned char>(c) < 128 : c != '*' && FindCode39(c);
        if (carried)
            out.Data += c;
        else
            Lose(out, c);
    }
}

} // namespace barcode
