/*
 * Turns a row of grey pixels into element widths, and 45 such widths into a GTIN with its check
 * digit. ElementWidths makes the widths that ReadDataBarLimited takes. The reader checks the frame
 * first, then has CharacterValue find the group of each data character by its module sums and
 * compute its value from the ranks that SetValue counts. The first check that fails ends the
 * reading with its reason in error, and data stays empty.
 */
#include "tests/support/DataBarLimitedReader.h"

#include <array>
#include <cstdint>

namespace testsupport {

namespace {

// The binomial coefficient n over r, or 0 where no choice exists, which SetValue relies on for
// impossible splits. After step i, c is itself a binomial coefficient, so the division leaves no
// remainder: for 5 over 2, c goes 1, 4, 10.
std::int64_t Combinations(int n, int r) {
    if (r < 0 || r > n) return 0;
    std::int64_t c = 1;
    for (int i = 1; i <= r; ++i) c = c * (n - r + i) / i;
    return c;
}

// The rank of a set of element widths among all sets of as many elements
// with the same total, none wider than maxWidth and, unless anyNarrow, at
// least one of them one module wide: the published ranking of DataBar
// characters.
std::int64_t SetValue(const std::array<int, 7>& widths, int maxWidth, bool anyNarrow) {
    const int elements = 7;
    // The modules left for the current element and those after it.
    int n = 0;
    for (int w : widths) n += w;
    std::int64_t value = 0;
    unsigned narrowMask = 0;
    for (int bar = 0; bar < elements - 1; ++bar) {
        int width = 1;
        // Goes through the smaller widths this element could have had and adds the sets each would
        // allow. The mask bit stays set only while the element is one module wide. For widths
        // 1,1,1,1,1,2,2 with maxWidth 3 only the sixth element counts, giving rank 1.
        for (narrowMask |= 1u << bar; width < widths[bar]; ++width, narrowMask &= ~(1u << bar)) {
            // The ways to split the remaining modules among the later elements, at least one
            // module each.
            std::int64_t sub = Combinations(n - width - 1, elements - bar - 2);
            if (!anyNarrow && !narrowMask && n - width - (elements - bar - 1) >= elements - bar - 1)
                sub -= Combinations(n - width - (elements - bar), elements - bar - 2);
            // Takes away the splits where a later element is wider than maxWidth; any of the later
            // elements can be that one, hence the factor.
            if (elements - bar - 1 > 1) {
                std::int64_t less = 0;
                for (int widest = n - width - (elements - bar - 2); widest > maxWidth; --widest)
                    less += Combinations(n - width - widest - 1, elements - bar - 3);
                sub -= less * (elements - 1 - bar);
            } else if (n - width > maxWidth) {
                --sub;
            }
            value += sub;
        }
        n -= width;
    }
    return value;
}

// A group holds oddCount * evenCount values, and the next group starts right after them: 6538 * 28
// = 183064.
struct Group {
    std::int64_t first; // smallest character value of the group
    int oddModules, oddWidest;
    int evenModules, evenWidest;
    std::int64_t oddCount, evenCount;
};

// The seven groups of DataBar Limited data characters (26 modules each).
constexpr Group Groups[] = {
    {0, 17, 6, 9, 3, 6538, 28},         {183064, 13, 5, 13, 4, 875, 728},   {820064, 9, 3, 17, 6, 28, 6454},
    {1000776, 15, 5, 11, 4, 2415, 203}, {1491021, 11, 4, 15, 5, 203, 2408}, {1979845, 19, 8, 7, 1, 17094, 1},
    {1996939, 7, 1, 19, 8, 1, 16632},
};

// A data character of 14 elements, the first a space (an odd element).
bool CharacterValue(const int* e, std::int64_t& value, std::string& error) {
    std::array<int, 7> odd{}, even{};
    int oddSum = 0, evenSum = 0;
    for (int i = 0; i < 7; ++i) {
        odd[i] = e[2 * i];
        even[i] = e[2 * i + 1];
        oddSum += odd[i];
        evenSum += even[i];
    }
    for (const Group& g : Groups) {
        // No two groups share an odd sum, so at most one fits.
        if (g.oddModules != oddSum || g.evenModules != evenSum) continue;
        bool narrow = false;
        for (int i = 0; i < 7; ++i) {
            if (odd[i] > g.oddWidest || even[i] > g.evenWidest) {
                error = "an element wider than its group allows";
                return false;
            }
            narrow = narrow || even[i] == 1;
        }
        if (!narrow) {
            error = "no narrow even element";
            return false;
        }
        // The even rank is the low part and stays below evenCount. Only the even set is ranked
        // under the narrow-element rule, which is why the loop above tests even elements alone.
        value = g.first + SetValue(odd, g.oddWidest, true) * g.evenCount + SetValue(even, g.evenWidest, false);
        return true;
    }
    error = "modules " + std::to_string(oddSum) + "/" + std::to_string(evenSum) + " fit no character group";
    return false;
}

} // namespace

DataBarReading ReadDataBarLimited(const std::vector<int>& w) {
    DataBarReading r;
    if (w.size() != 45) {
        r.error = std::to_string(w.size()) + " elements, not 45";
        return r;
    }
    if (w[0] != 1 || w[43] != 1 || w[44] != 1) {
        r.error = "no guard pattern";
        return r;
    }
    // Elements 1 to 14 are the left character, 15 to 28 the check character and 29 to 42 the right
    // one.
    int check = 0;
    for (int i = 15; i < 29; ++i) check += w[i];
    if (check != 18) {
        r.error = "a check character of " + std::to_string(check) + " modules";
        return r;
    }
    std::int64_t left = 0, right = 0;
    if (!CharacterValue(&w[1], left, r.error) || !CharacterValue(&w[29], right, r.error)) return r;
    // 2013571 is the number of character values (1996939 + 16632), so left and right are two
    // digits in that base.
    const std::int64_t value = left * 2013571 + right;
    if (value > 1999999999999) {
        r.error = "value out of range";
        return r;
    }
    std::string digits = std::to_string(value);
    // The range check leaves at most 13 digits, so the count of zeros cannot go below zero.
    digits.insert(0, 13 - digits.size(), '0');
    int sum = 0; // GTIN check digit: weights 3 and 1 from the right
    for (std::size_t i = 0; i < 13; ++i) sum += (digits[12 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    // The outer modulo turns 10 into 0 when the sum already ends in 0.
    r.data = "01" + digits + static_cast<char>('0' + (10 - sum % 10) % 10);
    return r;
}

std::vector<int> ElementWidths(const std::vector<unsigned char>& row, int module) {
    std::vector<int> out;
    // Cuts the light margins; a row without dark pixels leaves nothing between them.
    std::size_t first = 0, last = row.size();
    while (first < row.size() && row[first] >= 128) ++first;
    while (last > first && row[last - 1] >= 128) --last;
    for (std::size_t i = first; i < last;) {
        const bool dark = row[i] < 128;
        std::size_t j = i;
        while (j < last && (row[j] < 128) == dark) ++j;
        const auto run = static_cast<int>(j - i);
        // With a module of 3 pixels a run of 6 gives 2, while a run of 7 rejects the whole row.
        if (run % module != 0) return {};
        out.push_back(run / module);
        i = j;
    }
    return out;
}

} // namespace testsupport
