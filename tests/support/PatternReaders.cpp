/*
 * Decodes pattern strings, one character per drawn element, back into the digits they stand for.
 * The four symbology readers first call ToElements, which gives merged elements that alternate
 * between bar and space. They then check the length and the frame, and only after that step
 * through the digits in groups of fixed size, so the length check is what keeps their indexing in
 * range. The first failure returns through Fail with a reason and no digits. ModulesOf and
 * BarHeightsOf work on the raw string, and Code39FullAscii on text that is already decoded.
 */
#include "tests/support/PatternReaders.h"

#include <cstddef>
#include <vector>

namespace testsupport {

namespace {

struct Element {
    bool bar;
    bool half;   // a bar of shortened height
    int modules; // width at Ratio 2
};

// The elements as drawn: adjacent elements of the same kind melt into one,
// as they would on paper.
bool ToElements(const std::string& pattern, std::vector<Element>& out, std::string& error) {
    // On success the list is empty, or starts and ends with a bar and alternates strictly, so even
    // indexes are bars and odd ones spaces. An empty pattern succeeds here and is refused by the
    // callers' count checks.
    out.clear();
    for (char c : pattern) {
        Element e{};
        // The character gives kind and width: '0' to '3' are spaces, '5' to '8' full bars and 'A'
        // to 'D' short bars, each of 1 to 4 modules. So '7' is a full bar of 3.
        if (c >= '0' && c <= '3')
            e = {false, false, c - '0' + 1};
        else if (c >= '5' && c <= '8')
            e = {true, false, c - '5' + 1};
        else if (c >= 'A' && c <= 'D')
            e = {true, true, c - 'A' + 1};
        else {
            error = std::string("character '") + c + "' is no element";
            return false;
        }
        // A '5' followed by a '6' becomes one bar of 3 modules. Bars of different height stay
        // apart here and are refused below.
        if (!out.empty() && out.back().bar == e.bar && out.back().half == e.half)
            out.back().modules += e.modules;
        else
            out.push_back(e);
    }
    // Spaces at the ends belong to the quiet zone.
    while (!out.empty() && !out.back().bar) out.pop_back();
    // Merging leaves at most one space at the front, so a single erase is enough.
    if (!out.empty() && !out.front().bar) out.erase(out.begin());
    for (std::size_t i = 1; i < out.size(); ++i) {
        if (out[i].bar && out[i - 1].bar) {
            error = "bars of two heights touch at element " + std::to_string(i);
            return false;
        }
    }
    return true;
}

// Narrow 1 module, wide 2: -1 for any other width.
int WideBit(const Element& e) { return e.modules == 1 ? 0 : e.modules == 2 ? 1 : -1; }

// Two wide of five, weights 1, 2, 4, 7 and a parity position; 4 + 7 is 0.
int TwoOfFiveDigit(const int (&wide)[5]) {
    // The ten pairs of positions give ten different sums. Wide elements at weights 2 and 7 make 9;
    // a wide parity element adds nothing, so weight 4 with parity is 4.
    static constexpr int weights[4] = {1, 2, 4, 7};
    int count = 0, value = 0;
    for (int j = 0; j < 5; ++j) {
        // WideBit gives -1 for a width that is neither narrow nor wide, and such an element makes
        // the whole digit invalid.
        if (wide[j] < 0) return -1;
        count += wide[j];
        if (j < 4 && wide[j]) value += weights[j];
    }
    if (count != 2) return -1;
    return value == 11 ? 0 : value;
}

ReadResult Fail(std::string why) { return {"", std::move(why)}; }

std::string At(std::size_t i) { return " at element " + std::to_string(i); }

} // namespace

// The data lies in the bars alone, so the spaces are only checked for being narrow and the bars
// are collected as bits: 1 wide, 0 narrow.
ReadResult ReadIndustrial2of5(const std::string& pattern) {
    std::vector<Element> el;
    std::string error;
    if (!ToElements(pattern, el, error)) return Fail(error);
    std::vector<int> bars;
    for (std::size_t i = 0; i < el.size(); ++i) {
        if (el[i].half) return Fail("half bar" + At(i));
        if (!el[i].bar && el[i].modules != 1) return Fail("space not narrow" + At(i));
        if (el[i].bar) {
            const int bit = WideBit(el[i]);
            if (bit < 0) return Fail("bar neither narrow nor wide" + At(i));
            bars.push_back(bit);
        }
    }
    // Start wide, wide, narrow; stop wide, narrow, wide.
    if (bars.size() < 6 || (bars.size() - 6) % 5 != 0) return Fail("bar count " + std::to_string(bars.size()));
    if (bars[0] != 1 || bars[1] != 1 || bars[2] != 0) return Fail("no start");
    const std::size_t n = bars.size();
    if (bars[n - 3] != 1 || bars[n - 2] != 0 || bars[n - 1] != 1) return Fail("no stop");
    ReadResult r;
    // The count check guarantees whole groups of five between the three start and three stop bars.
    // With no group between them the result is valid and has no digits.
    for (std::size_t k = 3; k + 3 < n; k += 5) {
        const int wide[5] = {bars[k], bars[k + 1], bars[k + 2], bars[k + 3], bars[k + 4]};
        const int d = TwoOfFiveDigit(wide);
        if (d < 0) return Fail("no digit in bars from " + std::to_string(k));
        r.digits += static_cast<char>('0' + d);
    }
    return r;
}

ReadResult ReadMatrix2of5(const std::string& pattern) {
    std::vector<Element> el;
    std::string error;
    if (!ToElements(pattern, el, error)) return Fail(error);
    for (std::size_t i = 0; i < el.size(); ++i)
        if (el[i].half) return Fail("half bar" + At(i));
    // Start and stop alike: a bar wider than the wide one, then narrow space,
    // bar, space, bar. The start is followed by a narrow space like every digit.
    auto isGuard = [&](std::size_t i) {
        // Reads four elements beyond i, so it may be called only after the element count has been
        // checked.
        return el[i].bar && el[i].modules > 2 && el[i + 1].modules == 1 && el[i + 2].modules == 1 &&
               el[i + 3].modules == 1 && el[i + 4].modules == 1;
    };
    // The 11 are the five elements of the start, the narrow space after it and the five of the
    // stop. A digit adds six: its five elements and the gap.
    if (el.size() < 11 || (el.size() - 11) % 6 != 0) return Fail("element count " + std::to_string(el.size()));
    const std::size_t stop = el.size() - 5;
    if (!isGuard(0) || el[5].modules != 1) return Fail("no start");
    if (!isGuard(stop)) return Fail("no stop");
    ReadResult r;
    for (std::size_t k = 6; k < stop; k += 6) {
        int wide[5];
        // Bars and spaces both carry data here, so five neighbouring elements make one digit.
        for (int j = 0; j < 5; ++j) wide[j] = WideBit(el[k + j]);
        const int d = TwoOfFiveDigit(wide);
        if (d < 0) return Fail("no digit" + At(k));
        if (el[k + 5].modules != 1) return Fail("gap after digit not narrow" + At(k + 5));
        r.digits += static_cast<char>('0' + d);
    }
    return r;
}

ReadResult ReadMsi(const std::string& pattern) {
    std::vector<Element> el;
    std::string error;
    if (!ToElements(pattern, el, error)) return Fail(error);
    for (std::size_t i = 0; i < el.size(); ++i)
        if (el[i].half) return Fail("half bar" + At(i));
    // Start: wide bar, narrow space. Stop: narrow bar, wide space, narrow bar.
    if (el.size() < 2 + 8 + 3 || (el.size() - 5) % 8 != 0) return Fail("element count " + std::to_string(el.size()));
    if (el[0].modules != 2 || el[1].modules != 1) return Fail("no start");
    // The count check ensures a start of two elements, at least one digit of four bar and space
    // pairs, and a stop of three.
    const std::size_t stop = el.size() - 3;
    if (el[stop].modules != 1 || el[stop + 1].modules != 2 || el[stop + 2].modules != 1) return Fail("no stop");
    std::string all;
    for (std::size_t k = 2; k < stop; k += 8) {
        int value = 0;
        for (std::size_t b = 0; b < 4; ++b) {
            const Element& bar = el[k + 2 * b];
            const Element& space = el[k + 2 * b + 1];
            int bit;
            if (bar.modules == 1 && space.modules == 2)
                bit = 0;
            else if (bar.modules == 2 && space.modules == 1)
                bit = 1;
            else
                return Fail("no bit" + At(k + 2 * b));
            // The first bit read ends up as the highest: 1, 0, 0, 1 gives 9.
            value = value * 2 + bit;
        }
        // Four bits can also hold 10 to 15, which are no digits.
        if (value > 9) return Fail("digit value " + std::to_string(value) + At(k));
        all += static_cast<char>('0' + value);
    }
    // Luhn: from the right, the check digit counts once, the digit before it
    // twice (digit sum), and so on alternately; the total ends in 0.
    int total = 0;
    // Index 0 is the check digit itself. For 12344 the sum from the right is 4 + 8 + 3 + 4 + 1 =
    // 20, so it verifies.
    for (std::size_t i = 0; i < all.size(); ++i) {
        int d = all[all.size() - 1 - i] - '0';
        if (i % 2 == 1) {
            d *= 2;
            // Taking off 9 equals adding the two digits: 7 doubled is 14, which gives 5.
            if (d > 9) d -= 9;
        }
        total += d;
    }
    if (total % 10 != 0) return Fail("check digit " + all.substr(all.size() - 1) + " does not verify " + all);
    // There is at least one digit here, so the check digit can always be split off.
    return {all.substr(0, all.size() - 1), ""};
}

// The data lies in the bar heights. Widths are the same throughout, one module for a bar and two
// for a space, and are only checked.
ReadResult ReadPostNet(const std::string& pattern) {
    std::vector<Element> el;
    std::string error;
    if (!ToElements(pattern, el, error)) return Fail(error);
    std::vector<int> tall;
    for (std::size_t i = 0; i < el.size(); ++i) {
        if (el[i].bar) {
            if (el[i].modules != 1) return Fail("bar not narrow" + At(i));
            tall.push_back(el[i].half ? 0 : 1);
        } else if (el[i].modules != 2) {
            return Fail("space not of the pitch" + At(i));
        }
    }
    if (tall.size() < 2 || (tall.size() - 2) % 5 != 0) return Fail("bar count " + std::to_string(tall.size()));
    if (!tall.front() || !tall.back()) return Fail("no frame bar");
    static constexpr int weights[5] = {7, 4, 2, 1, 0};
    ReadResult r;
    // Begins after the first frame bar and ends before the last one. Full bars at weights 7 and 2
    // give 9; those at 7 and 4 give 11, which stands for 0.
    for (std::size_t k = 1; k + 1 < tall.size(); k += 5) {
        int count = 0, value = 0;
        for (int j = 0; j < 5; ++j) {
            count += tall[k + j];
            if (tall[k + j]) value += weights[j];
        }
        if (count != 2) return Fail("not two full bars in bars from " + std::to_string(k));
        r.digits += static_cast<char>('0' + (value == 11 ? 0 : value));
    }
    // Two frame bars alone pass the count check, so this test is needed before the last digit is
    // taken off.
    if (r.digits.empty()) return Fail("no check digit");
    int sum = 0;
    for (char d : r.digits) sum += d - '0';
    // For the data 12345 the sum is 15, so the check digit has to be 5.
    if (sum % 10 != 0) return Fail("digit sum of " + r.digits + " is no multiple of ten");
    r.digits.pop_back();
    return r;
}

// Spaces at the ends are kept, unlike in ToElements. "71" gives "11100": a bar of three modules
// and a space of two.
std::string ModulesOf(const std::string& pattern) {
    std::string m;
    for (char c : pattern) {
        if (c >= '0' && c <= '3')
            m.append(static_cast<std::size_t>(c - '0' + 1), '0');
        else if (c >= '5' && c <= '8')
            m.append(static_cast<std::size_t>(c - '5' + 1), '1');
        else if (c >= 'A' && c <= 'D')
            m.append(static_cast<std::size_t>(c - 'A' + 1), '1');
        else
            return "";
    }
    return m;
}

// Every bar character gives one entry, even when two bars touch, and all other characters are
// passed over without an error.
std::string BarHeightsOf(const std::string& pattern) {
    std::string heights;
    for (char c : pattern) {
        if (c >= '5' && c <= '8') heights += '1';
        if (c >= 'A' && c <= 'D') heights += '0';
    }
    return heights;
}

// Reads from left to right and takes two characters at a time where they form a known pair. A
// shift character without a fitting partner is copied, and the next character is then looked at on
// its own.
std::string Code39FullAscii(const std::string& read) {
    std::string out;
    for (std::size_t i = 0; i < read.size(); ++i) {
        const char shift = read[i];
        // The NUL after the end lies in none of the ranges below, so a shift character in last
        // place stands for itself.
        const char next = i + 1 < read.size() ? read[i + 1] : '\0';
        const bool letter = next >= 'A' && next <= 'Z';
        // -1 means no pair. It cannot be 0, because "%U" stands for the character 0.
        int code = -1;
        if (shift == '$' && letter) code = next - 'A' + 1; // control characters 1 to 26
        if (shift == '+' && letter) code = next - 'A' + 'a';
        // "/A" to "/O" cover '!' to '/' in ASCII order.
        if (shift == '/' && next >= 'A' && next <= 'O') code = next - 'A' + '!';
        if (shift == '/' && next == 'Z') code = ':';
        if (shift == '%' && letter) {
            // The branches build on each other: each one takes the letters above the limit of the
            // one before. "%G" is past E, so it counts from F and gives '<'.
            if (next <= 'E')
                code = next - 'A' + 27; // ESC to US
            else if (next <= 'J')
                code = next - 'F' + ';'; // ; < = > ?
            else if (next <= 'O')
                code = next - 'K' + '['; // [ \ ] ^ _
            else if (next <= 'T')
                code = next - 'P' + '{'; // { | } ~ DEL
            else if (next == 'U')
                code = 0;
            else if (next == 'V')
                code = '@';
            else if (next == 'W')
                code = '`';
            else
                code = 127; // %X to %Z
        }
        if (code < 0) {
            out += shift;
        } else {
            out += static_cast<char>(code);
            // Skips the second character of the pair: "A+B" gives "Ab".
            ++i;
        }
    }
    return out;
}

} // namespace testsupport
