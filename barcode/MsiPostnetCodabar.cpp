// MSI, PostNet and Codabar.
#include "Barcode.h"
#include "Encoding.h"

#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <iterator>
#include <string_view>

namespace barcode {

namespace {

// MSI Plessey digits: four bits, most significant first; 0 = "51", 1 = "60".
constexpr std::string_view MsiTable[10] = {
    "51515151", "51515160", "51516051", "51516060", "51605151",
    "51605160", "51606051", "51606060", "60515151", "60515160",
};
static_assert(std::size(MsiTable) == 10);

// POSTNET digits (bar weights 7, 4, 2, 1, 0): '5' full bar, 'A' half bar, each
// followed by a wide space.
constexpr std::string_view PostNetTable[10] = {
    "5151A1A1A1", "A1A1A15151", "A1A151A151", "A1A15151A1", "A151A1A151",
    "A151A151A1", "A15151A1A1", "51A1A1A151", "51A1A151A1", "51A151A1A1",
};
static_assert(std::size(PostNetTable) == 10);

struct CodabarRow {
    char c;
    std::string_view pattern; // bar, space, bar, space, bar, space, bar
};

// The Codabar character set, in search order.
constexpr CodabarRow CodabarTable[] = {
    {'1', "5050615"}, {'2', "5051506"}, {'3', "6150505"}, {'4', "5060515"}, {'5', "6050515"},
    {'6', "5150506"}, {'7', "5150605"}, {'8', "5160505"}, {'9', "6051505"}, {'0', "5050516"},
    {'-', "5051605"}, {'$', "5061505"}, {':', "6050606"}, {'/', "6060506"}, {'.', "6060605"},
    {'+', "5060606"}, {'A', "5061515"}, {'B', "5151506"}, {'C', "5051516"}, {'D', "5051615"},
};
static_assert(std::size(CodabarTable) == 20);

const CodabarRow* FindCodabar(char c) {
    for (const CodabarRow& row : CodabarTable)
        if (row.c == c) return &row;
    return nullptr;
}

bool IsStartStop(char c) { return c >= 'A' && c <= 'D'; }

// The characters of the symbol from start to stop: a text that begins and
// ends with start/stop letters brings its own, any other is framed A ... B.
std::string CodabarSymbol(const std::string& text) {
    if (text.size() >= 2 && IsStartStop(text.front()) && IsStartStop(text.back())) return text;
    return "A" + text + "B";
}

} // namespace

std::string TKvBarcode::Code_MSI() {
    std::string p = "60";
    // Modulo 10 as MSI readers verify it: counting from the right end, the
    // last digit and every second one before it form a number that is
    // doubled, and the digit sum of that is added to the other digits. The
    // digit sum is taken digit by digit (a doubled 5..9 carries one into the
    // next digit), so the text may be of any length. Counting from the left
    // instead would agree only for an even number of digits.
    int sum = 0;
    const std::size_t n = FText.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int d = DigitValue(FText[i]);
        p += MsiTable[d];
        const bool doubled = (n - 1 - i) % 2 == 0; // 0 for the last digit
        sum += !doubled ? d : d < 5 ? 2 * d : 2 * d - 9;
    }
    p += MsiTable[(10 - sum % 10) % 10];
    p += "515";
    return p;
}

std::string TKvBarcode::Code_PostNet() {
    std::string p = "51";
    int sum = 0;
    for (char c : FText) {
        const int d = DigitValue(c);
        p += PostNetTable[d];
        sum += d;
    }
    // The check digit that POSTNET readers require: it brings the digit sum
    // to a multiple of ten. It is in the bars only, as MSI's is.
    p += PostNetTable[(10 - sum % 10) % 10];
    p += "5";
    return p;
}

std::string TKvBarcode::Code_Codabar() {
    std::string p;
    for (char c : CodabarSymbol(FText)) {
        // A character without a pattern would leave bars that do not match the caption.
        const CodabarRow* row = FindCodabar(c);
        // Built by concatenation so that a NUL byte cannot cut the text short.
        if (!row)
            throw vcl::Exception(std::string(ClassName()) + ":Codabar bad Data <" + vcl::Latin1ToUtf8(FText) + ">");
        if (!p.empty()) p += '0';
        p += row->pattern;
    }
    return p;
}

void CarriedByCodabar(const TKvBarcode&, const std::string& given, TCarried& out) {
    out.Data = CodabarSymbol(given);
    const std::string_view data = std::string_view(out.Data).substr(1, out.Data.size() - 2);
    // A start or stop letter inside the data ends the symbol for a reader.
    for (char c : data)
        if (!FindCodabar(c) || IsStartStop(c)) Lose(out, c);
    if (data.empty()) out.Reason = "there is nothing to carry";
}

} // namespace barcode
