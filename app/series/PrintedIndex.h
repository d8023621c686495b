// The texts a series has printed, as ranges of numbers, kept beside its
// journal so that a run can be checked against every run before it without
// reading the journal through. It is a cache of the journal: the journal
// says what was printed, and the index is caught up from the part of it
// that it has not yet seen, or made again when that part cannot be told.
//
// A label text is taken apart as stem + digits: the digits at its end (a
// prefix's own trailing digits belong to them), so that "AS-0" + "131" and
// "AS-" + "0131" are the same text. A run's labels are arithmetic
// progressions of those numbers, split where the prefix rolls over.
#pragma once

#include "app/series/Series.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

// Numbers lo, lo + step, ..., hi (step >= 1) after one stem, each written
// with width digits; a minus sign after the stem when negative.
struct TTextRange {
    std::string stem;
    int width = 0;
    bool negative = false;
    std::int64_t lo = 0, hi = 0, step = 1;
    bool rising = true; // the run's own order: lo first
    friend bool operator==(const TTextRange&, const TTextRange&) = default;
};
std::string TextOf(const TTextRange& range, std::int64_t number);

// The texts of a run's labels, in its order; none when the plan's own first
// and last label are not what its numbering gives (a list of texts, or a
// journal line of an older program that cannot be told apart).
std::optional<std::vector<TTextRange>> PrintedTexts(const TRunPlan& plan);

// The first text of a in a's order that b holds too.
std::optional<std::int64_t> FirstCommon(const TTextRange& a, const TTextRange& b);
std::optional<std::int64_t> LastCommon(const TTextRange& a, const TTextRange& b);

class TPrintedIndex {
public:
    // Where the index has caught up to in its journal: the file (device and
    // inode) and the byte after the last line read, or a database's last id.
    std::string source;
    std::uint64_t covered = 0;

    // One journal line, in the journal's order. Only print runs count: a
    // block reserved stands as printed until its report says it failed or
    // was cancelled.
    void Apply(const TJournalEntry& entry);

    // The first text of plan's labels, in their order, that the index holds.
    std::optional<std::string> FirstRepeat(const TRunPlan& plan) const;

    std::string Text() const;
    // Nothing when text is no index (damaged, or of another version).
    static std::optional<TPrintedIndex> Parse(const std::string& text);

    std::size_t Ranges() const;

private:
    using TKey = std::pair<std::string, int>; // stem with the sign, width
    void Add(const TTextRange& range);
    std::optional<std::int64_t> FirstIn(const TTextRange& range) const;

    // Printed, merged: per key, ranges sorted by lo.
    std::map<TKey, std::vector<TTextRange>> FPrinted;
    // Reserved and not yet reported, oldest first. A report comes soon
    // after its reservation; past MaxPending newer ones the oldest block
    // counts as printed for good (a failure reported later still leaves it
    // counted: a question too many, never a repeat unasked).
    static constexpr std::size_t MaxPending = 256;
    std::vector<std::pair<std::string, std::vector<TTextRange>>> FPending;
};

// The run that printed text, among runs (oldest first); the newest one.
const TJournalRun* RunThatPrinted(const std::vector<TJournalRun>& runs, const std::string& text);

// What a run would print again, for the question and the refusal.
TRepeat RepeatOf(const TRunPlan& plan, const std::string& firstText, const TJournalRun* printedBy);

} // namespace app
