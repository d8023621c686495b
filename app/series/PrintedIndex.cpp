/*
 * Tells whether a planned run would repeat a text already printed, storing number ranges instead
 * of single labels. PrintedTexts turns a plan into ranges, each a fixed stem and numbers at a
 * constant step. TPrintedIndex::Apply must get the journal entries in order: a reserved run's
 * ranges wait in FPending until its outcome moves them to FPrinted or drops them. FirstRepeat
 * intersects a new plan's ranges with both, and Text and Parse carry the index to and from
 * storage. RunThatPrinted and RepeatOf lead from a repeated text back to the run that printed it.
 */
#include "app/series/PrintedIndex.h"

#include "platform/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <sstream>

namespace app {

namespace {

// Crt multiplies 64-bit steps and residues, whose products can exceed 64 bits.
__extension__ typedef __int128 i128;

// Past this a run's labels are no ranges but single texts (a digit count
// of 0, where every label rolls over): such a run is not indexed.
constexpr std::size_t MaxRangesOfRun = 4096;
// The widest number the index keeps; a prefix's own digits beyond it stay
// in the stem.
constexpr int MaxWidth = 18;

// Expects a number that is not negative; 0 and 9 give 1, 10 gives 2.
int Digits(std::int64_t n) {
    int d = 1;
    for (; n >= 10; n /= 10) ++d;
    return d;
}

// Fits 64 bits up to n = 18, the limit that MaxWidth and PrintedTexts keep.
std::int64_t Power10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// A prefix's trailing digits join the number, so that a text has one form.
void Canonical(TTextRange& r) {
    // Stem "A12" with width 3 and numbers 5 to 7 becomes stem "A", width 5, 12005 to 12007, so it
    // can meet a run whose prefix is "A". A negative range keeps its stem, which ends in "-".
    std::size_t k = 0;
    while (k < r.stem.size() && r.stem[r.stem.size() - 1 - k] >= '0' && r.stem[r.stem.size() - 1 - k] <= '9') ++k;
    if (k == 0 || static_cast<int>(k) + r.width > MaxWidth) return;
    std::int64_t high = 0;
    for (std::size_t i = r.stem.size() - k; i < r.stem.size(); ++i) high = high * 10 + (r.stem[i] - '0');
    const std::int64_t base = high * Power10(r.width);
    r.stem.resize(r.stem.size() - k);
    r.width += static_cast<int>(k);
    r.lo += base;
    r.hi += base;
}

// The labels n, n + increment, ... (count of them) after prefix, within
// one digit count; split where the sign changes.
void Emit(const std::string& prefix, int length, std::int64_t n, std::int64_t increment, std::int64_t count,
          std::vector<TTextRange>& out) {
    const std::int64_t last = n + (count - 1) * increment;
    auto part = [&](std::int64_t from, std::int64_t to) {
        TTextRange r;
        const bool negative = from < 0;
        r.stem = negative ? prefix + "-" : prefix;
        // Below zero the magnitudes are kept and the sign goes to the stem. With length 4, the
        // labels -5, -3, -1 become width 3, lo 1, hi 5, not rising: -005, -003, -001.
        std::int64_t a = negative ? -from : from, b = negative ? -to : to;
        r.rising = a <= b;
        r.lo = std::min(a, b);
        r.hi = std::max(a, b);
        // An increment of 0 repeats one text; step 1 keeps later remainders from dividing by zero.
        r.step = increment == 0 ? 1 : (increment < 0 ? -increment : increment);
        // The padding counts the sign.
        r.width = std::max(negative ? length - 1 : length, Digits(r.hi));
        if (std::max(negative ? length - 1 : length, Digits(r.lo)) != r.width) return false;
        Canonical(r);
        out.push_back(std::move(r));
        return true;
    };
    if (increment == 0 || (n >= 0) == (last >= 0)) {
        part(n, last);
        return;
    }
    // The last label on n's side of zero.
    const std::int64_t step = increment < 0 ? -increment : increment;
    // Zero belongs to the non-negative side. From -5 by 3 with four labels, k = 4 / 3 = 1: the
    // parts are -5 to -2 and 1 to 4.
    const std::int64_t k = n < 0 ? (-1 - n) / step : n / step;
    part(n, n + k * increment);
    part(n + (k + 1) * increment, last);
}

// C++ division cuts toward zero, which is wrong for negative values here: -7 / 2 gives -3, the
// floor is -4.
std::int64_t FloorDiv(i128 a, i128 b) {
    i128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return static_cast<std::int64_t>(q);
}

// x with x = r1 (mod m1) and x = r2 (mod m2): the least non-negative one
// and the period; none when there is none.
std::optional<std::pair<i128, i128>> Crt(i128 r1, i128 m1, i128 r2, i128 m2) {
    // Extended Euclid on m1, m2.
    i128 a = m1, b = m2, x0 = 1, x1 = 0;
    // Keeps x0 such that x0 * m1 equals a modulo m2, so at the end x0 leads from m1 to the common
    // divisor g.
    while (b != 0) {
        const i128 q = a / b;
        std::tie(a, b) = std::pair<i128, i128>{b, a - q * b};
        std::tie(x0, x1) = std::pair<i128, i128>{x1, x0 - q * x1};
    }
    const i128 g = a;
    // Both conditions can hold only if the residues agree modulo g. For 1 (mod 4) and 3 (mod 6), g
    // is 2 and the result is 9 with period 12.
    if ((r2 - r1) % g != 0) return std::nullopt;
    const i128 lcm = m1 / g * m2;
    const i128 m2g = m2 / g;
    i128 t = ((r2 - r1) / g % m2g) * (x0 % m2g) % m2g;
    i128 x = (r1 + m1 * t) % lcm;
    if (x < 0) x += lcm;
    return std::pair{x, lcm};
}

std::optional<std::int64_t> Common(const TTextRange& a, const TTextRange& b, bool lowest) {
    // Texts are compared through stem and width, which is why Canonical has to give both sides the
    // same form.
    if (a.stem != b.stem || a.width != b.width) return std::nullopt;
    const std::int64_t lo = std::max(a.lo, b.lo), hi = std::min(a.hi, b.hi);
    if (lo > hi) return std::nullopt;
    const auto crt = Crt(a.lo % a.step, a.step, b.lo % b.step, b.step);
    if (!crt) return std::nullopt;
    const auto [x, period] = *crt;
    // Rounds up to the first solution from lo, or down to the last one up to hi. With x = 9,
    // period 12 and the overlap 20 to 50, these are 21 and 45.
    const i128 at = lowest ? x + static_cast<i128>(FloorDiv(static_cast<i128>(lo) - x + period - 1, period)) * period
                           : x + static_cast<i128>(FloorDiv(static_cast<i128>(hi) - x, period)) * period;
    // The overlap may lie between two solutions: from 22 to 30 the next would be 33.
    if (at < lo || at > hi) return std::nullopt;
    return static_cast<std::int64_t>(at);
}

bool Holds(const TTextRange& r, const std::string& text) {
    if (text.size() != r.stem.size() + static_cast<std::size_t>(r.width) || text.compare(0, r.stem.size(), r.stem) != 0)
        return false;
    std::int64_t n = 0;
    const char* begin = text.data() + r.stem.size();
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), n);
    // from_chars would take a minus sign as part of the number, but in these ranges the sign
    // belongs to the stem.
    if (ec != std::errc() || end != text.data() + text.size() || *begin == '-' || *begin == '+') return false;
    return n >= r.lo && n <= r.hi && (n - r.lo) % r.step == 0;
}

// A reservation without a known outcome counts as printed, just as FirstIn counts pending runs.
// Reprints and set numberings do not count.
bool Printed(const TJournalRun& run) {
    if (run.start.result != TJournalResult::Reserved) return false;
    const TJournalResult outcome = run.Outcome();
    return outcome == TJournalResult::Reserved || outcome == TJournalResult::Sent;
}

// Keeps blanks and line ends in a stem from breaking the line format; "A-" becomes 412d. An empty
// text is written as "-", since a reader that splits at blanks would miss an empty field.
std::string Hex(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) out += vcl::Format("%02x", c);
    return out.empty() ? "-" : out;
}

std::optional<std::string> Unhex(const std::string& hex) {
    if (hex == "-") return std::string();
    if (hex.size() % 2) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned v = 0;
        const auto [end, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, v, 16);
        if (ec != std::errc() || end != hex.data() + i + 2) return std::nullopt;
        out += static_cast<char>(v);
    }
    return out;
}

// The field order is shared with Read. Stem "A", width 5, step 1, 12005 to 12007, rising, gives
// "41 5 1 12005 12007 1".
void Write(std::ostringstream& out, const TTextRange& r) {
    out << Hex(r.stem) << ' ' << r.width << ' ' << r.step << ' ' << r.lo << ' ' << r.hi << ' ' << (r.rising ? 1 : 0);
}

bool Read(std::istringstream& in, TTextRange& r) {
    std::string stem;
    int rising = 0;
    if (!(in >> stem >> r.width >> r.step >> r.lo >> r.hi >> rising)) return false;
    const auto s = Unhex(stem);
    // Refuses values the arithmetic cannot work with, above all a step below 1, which is later a
    // divisor.
    if (!s || r.step < 1 || r.lo > r.hi || r.width < 1 || r.width > 64) return false;
    r.stem = *s;
    r.rising = rising != 0;
    return true;
}

} // namespace

std::string TextOf(const TTextRange& range, std::int64_t number) {
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < range.width)
        digits.insert(0, static_cast<std::size_t>(range.width) - digits.size(), '0');
    return range.stem + digits;
}

// An empty list means no labels; no value means the run cannot be put into ranges, and callers
// then leave it out.
std::optional<std::vector<TTextRange>> PrintedTexts(const TRunPlan& plan) {
    std::vector<TTextRange> out;
    if (plan.labels <= 0) return out;
    const TNumbering& from = plan.First();
    std::int32_t length = plan.length;
    if (length <= 0) {
        // An older journal line: the digits its first text has after the prefix.
        if (plan.first.size() <= from.prefix.size()) return std::nullopt;
        length = static_cast<std::int32_t>(plan.first.size() - from.prefix.size());
    }
    length = std::min(length, 18);
    // As the numbering goes: a number past the digit count advances the
    // prefix's first character and starts again at 1.
    const std::int64_t highest = Power10(length) - 1;
    // The sign takes one place: length 4 allows -999 to 9999.
    const std::int64_t lowest = -(Power10(length - 1) - 1);
    std::string prefix = from.prefix;
    std::int64_t n = from.value;
    const std::int64_t increment = plan.increment;
    std::int64_t left = plan.labels;
    // Each pass covers the labels up to the next rollover. Prefix "A", length 2, from 98 by 1 with
    // four labels: first A98 and A99, then 100 is past 99, so the prefix becomes "B" and B01 and
    // B02 follow.
    while (left > 0) {
        if (n < lowest || n > highest) {
            if (!prefix.empty()) prefix[0] = static_cast<char>(static_cast<unsigned char>(prefix[0]) + 1u);
            n = 1;
        }
        std::int64_t count = left;
        if (increment > 0) count = std::min(left, (highest - n) / increment + 1);
        if (increment < 0) count = std::min(left, (n - lowest) / -increment + 1);
        Emit(prefix, length, n, increment, count, out);
        n += count * increment;
        left -= count;
        if (out.size() > MaxRangesOfRun || n > std::numeric_limits<std::int32_t>::max() ||
            n < std::numeric_limits<std::int32_t>::min())
            return std::nullopt;
    }
    if (out.empty()) return std::nullopt;
    const TTextRange& a = out.front();
    const TTextRange& z = out.back();
    // The ranges must reproduce the first and last text recorded in the plan; otherwise they would
    // describe labels the run did not print.
    if (TextOf(a, a.rising ? a.lo : a.hi) != plan.first || TextOf(z, z.rising ? z.hi : z.lo) != plan.last)
        return std::nullopt;
    return out;
}

// First and last follow the printing order of a: in a falling range the first common number is the
// highest one.
std::optional<std::int64_t> FirstCommon(const TTextRange& a, const TTextRange& b) { return Common(a, b, a.rising); }
std::optional<std::int64_t> LastCommon(const TTextRange& a, const TTextRange& b) { return Common(a, b, !a.rising); }

void TPrintedIndex::Apply(const TJournalEntry& e) {
    const auto pending =
        std::find_if(FPending.begin(), FPending.end(), [&](const auto& p) { return p.first == e.run; });
    switch (e.result) {
    case TJournalResult::Reserved:
        if (auto texts = PrintedTexts(e.plan)) {
            // When the list is full, the oldest run is taken as printed. A failure reported for it
            // later finds nothing to drop.
            if (FPending.size() >= MaxPending) {
                for (const TTextRange& r : FPending.front().second) Add(r);
                FPending.erase(FPending.begin());
            }
            FPending.emplace_back(e.run, std::move(*texts));
        }
        break;
    case TJournalResult::Sent:
        if (pending != FPending.end()) {
            for (const TTextRange& r : pending->second) Add(r);
            FPending.erase(pending);
        }
        break;
    case TJournalResult::Failed:
    case TJournalResult::Cancelled:
        if (pending != FPending.end()) FPending.erase(pending);
        break;
    default: break;
    }
}

void TPrintedIndex::Add(const TTextRange& range) {
    std::vector<TTextRange>& list = FPrinted[{range.stem, range.width}];
    const auto at = std::upper_bound(list.begin(), list.end(), range.lo,
                                     [](std::int64_t lo, const TTextRange& r) { return lo < r.lo; });
    // Merged with a range beside it that it continues, of the same step and
    // residue: a series' runs one after another stay one range.
    const auto index = at - list.begin();
    // Looks at a few neighbours only, so some ranges may stay separate, which costs space but
    // loses no text. With 1 to 100 in the list, adding 101 to 150 gives 1 to 150.
    for (auto i = std::max<std::ptrdiff_t>(index - 4, 0); i < std::min<std::ptrdiff_t>(index + 4, std::ssize(list));
         ++i) {
        TTextRange& r = list[static_cast<std::size_t>(i)];
        if (r.step != range.step || (range.lo - r.lo) % r.step != 0) continue;
        if (range.lo > r.hi + r.step || range.hi < r.lo - r.step) continue;
        if (range.lo < r.lo) continue; // a merge would break the order by lo
        r.hi = std::max(r.hi, range.hi);
        return;
    }
    list.insert(at, range);
}

// Gives the number that range would print first among those already used; pending runs count as
// well.
std::optional<std::int64_t> TPrintedIndex::FirstIn(const TTextRange& range) const {
    std::optional<std::int64_t> best;
    auto consider = [&](const TTextRange& r) {
        const auto at = FirstCommon(range, r);
        if (at && (!best || (range.rising ? *at < *best : *at > *best))) best = at;
    };
    if (const auto it = FPrinted.find({range.stem, range.width}); it != FPrinted.end())
        for (const TTextRange& r : it->second) {
            // Relies on the order by lo that Add keeps: from here on the ranges start past the
            // end.
            if (r.lo > range.hi) break;
            if (r.hi >= range.lo) consider(r);
        }
    for (const auto& [run, texts] : FPending)
        for (const TTextRange& r : texts) consider(r);
    return best;
}

std::optional<std::string> TPrintedIndex::FirstRepeat(const TRunPlan& plan) const {
    const auto texts = PrintedTexts(plan);
    if (!texts) return std::nullopt;
    // The ranges are in printing order, so the first hit is the first label to repeat.
    for (const TTextRange& r : *texts)
        if (const auto at = FirstIn(r)) return TextOf(r, *at);
    return std::nullopt;
}

std::size_t TPrintedIndex::Ranges() const {
    std::size_t n = 0;
    for (const auto& [key, list] : FPrinted) n += list.size();
    return n;
}

std::string TPrintedIndex::Text() const {
    std::ostringstream out;
    out << "vantrel-printed 1\nsource " << Hex(source) << "\ncovered " << covered << "\n";
    for (const auto& [key, list] : FPrinted)
        for (const TTextRange& r : list) {
            out << "r ";
            Write(out, r);
            out << '\n';
        }
    // A pending run with several ranges writes its id on each line; Parse joins neighbouring lines
    // with the same id.
    for (const auto& [run, texts] : FPending)
        for (const TTextRange& r : texts) {
            out << "p " << Hex(run) << ' ';
            Write(out, r);
            out << '\n';
        }
    out << "end\n";
    return out.str();
}

// Gives a whole index or none; FirstPrinted then builds a new one. The closing "end" shows that
// the text was not cut short.
std::optional<TPrintedIndex> TPrintedIndex::Parse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    TPrintedIndex index;
    if (!std::getline(in, line) || line != "vantrel-printed 1") return std::nullopt;
    std::string word, value;
    if (!std::getline(in, line)) return std::nullopt;
    {
        std::istringstream l(line);
        if (!(l >> word >> value) || word != "source") return std::nullopt;
        const auto s = Unhex(value);
        if (!s) return std::nullopt;
        index.source = *s;
    }
    if (!std::getline(in, line)) return std::nullopt;
    {
        std::istringstream l(line);
        if (!(l >> word >> index.covered) || word != "covered") return std::nullopt;
    }
    while (std::getline(in, line)) {
        if (line == "end") return index;
        std::istringstream l(line);
        TTextRange r;
        if (!(l >> word)) return std::nullopt;
        if (word == "r") {
            if (!Read(l, r)) return std::nullopt;
            // Appended as read, because Text writes each list in its order by lo.
            index.FPrinted[{r.stem, r.width}].push_back(std::move(r));
        } else if (word == "p") {
            std::string run;
            if (!(l >> run) || !Read(l, r)) return std::nullopt;
            const auto id = Unhex(run);
            if (!id) return std::nullopt;
            if (index.FPending.empty() || index.FPending.back().first != *id)
                index.FPending.emplace_back(*id, std::vector<TTextRange>{});
            index.FPending.back().second.push_back(std::move(r));
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt; // cut off before its end
}

// Searches from the back of the list. The pointer leads into runs and is valid only as long as
// that vector is unchanged; null means no run in it holds the text.
const TJournalRun* RunThatPrinted(const std::vector<TJournalRun>& runs, const std::string& text) {
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        if (!Printed(*it)) continue;
        const auto texts = PrintedTexts(it->start.plan);
        if (texts && std::any_of(texts->begin(), texts->end(), [&](const TTextRange& r) { return Holds(r, text); }))
            return &*it;
    }
    return nullptr;
}

// Without a known run, or when either plan has no ranges, last stays equal to the first text.
// Otherwise a hit in a later range of the plan replaces the earlier one.
TRepeat RepeatOf(const TRunPlan& plan, const std::string& firstText, const TJournalRun* printedBy) {
    TRepeat repeat{firstText, firstText, {}, {}};
    if (!printedBy) return repeat;
    repeat.run = printedBy->start.run;
    repeat.time = printedBy->start.time;
    const auto mine = PrintedTexts(plan);
    const auto theirs = PrintedTexts(printedBy->start.plan);
    if (!mine || !theirs) return repeat;
    for (const TTextRange& a : *mine)
        for (const TTextRange& b : *theirs)
            if (const auto at = LastCommon(a, b)) repeat.last = TextOf(a, *at);
    return repeat;
}

} // namespace app
