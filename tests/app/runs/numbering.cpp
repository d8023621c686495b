// The serial numbering: skipping labels lands where taking them one by one
// does, in bounded time; label counts never overflow.
#include "app/runs/Numbering.h"
#include "app/runs/LabelRun.h"
#include "app/series/PrintedIndex.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <set>

using namespace app;

namespace {

// Checks the serial numbering against itself and against the code that relies on it. Calling Take
// for a label's text and then Advance, label by label, gives the reference sequence. Skip must
// reach the same prefix and number, and the printed index must split a run's plan into ranges that
// spell the same texts and then find each of them again. The remaining tests bound the time of one
// large Skip and check how PrintLabelCount multiplies sheets, rows and columns. Each test builds
// its own objects, so their order does not matter.
constexpr std::int32_t MaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t MinInt = std::numeric_limits<std::int32_t>::min();

TEST(Numbering, SkipLandsWhereTakingEachLabelDoes) {
    // The cases sit at the edges of the arithmetic. MaxInt - 5 reaches MaxInt after five advances,
    // so a sixth would overflow 32 bits, and 1000000007 has ten digits where the length gives
    // nine. From \xFE and 8 with one digit, labels 8 and 9 use up that prefix, 1 to 9 use up \xFF,
    // and the counts 17 and 1000 go on past the last prefix.
    const struct {
        const char* prefix;
        std::int32_t first, increment, length;
    } cases[] = {
        {"KORVA-", 10, 1, 4},     {"KORVA-", 9990, 7, 4},    {"A", -999, -1, 4},
        {"", 95, 1, 2},           {"K-", 1, 3, 1},           {"K-", 5, 1, 0},
        {"K-", 5, 2, -3},         {"K-", MaxInt - 5, 1, 10}, {"K-", MinInt + 5, -1, 11},
        {"K-", 0, 1000000007, 9}, {"K-", 10, 1, 40},         {"\xFE-", 8, 1, 1},
    };
    for (const auto& c : cases) {
        // Zero labels must leave a fresh numbering untouched.
        for (const std::int64_t labels : {0, 1, 2, 17, 1000}) {
            TSerialNumbering oneByOne(c.prefix, c.first, c.increment, c.length);
            for (std::int64_t i = 0; i < labels; ++i) {
                oneByOne.Take();
                oneByOne.Advance();
            }
            TSerialNumbering skipped(c.prefix, c.first, c.increment, c.length);
            skipped.Skip(labels);
            // The prefix and number are compared before Take, so a wrong state shows up apart from
            // how it is formatted.
            EXPECT_EQ(skipped.Prefix(), oneByOne.Prefix()) << c.prefix << " " << c.first << " " << labels;
            EXPECT_EQ(skipped.Number(), oneByOne.Number()) << c.prefix << " " << c.first << " " << labels;
            EXPECT_EQ(skipped.Take(), oneByOne.Take());
        }
    }
}

// The index of printed labels takes a run's texts apart by its own
// reckoning of the numbering; it must give the texts the numbering gives,
// through rollovers, signs and a prefix's own digits, or none at all.
TEST(Numbering, ThePrintedIndexTakesARunsTextsAsTheNumberingGivesThem) {
    const struct {
        const char* prefix;
        std::int32_t first, increment, length;
        std::int64_t labels;
    } cases[] = {
        {"KORVA-", 10, 1, 4, 72}, {"AS-", 9990, 1, 4, 30}, {"AS-", 9990, 7, 4, 30}, {"A", 5, -1, 4, 20},
        {"A", -990, -3, 4, 20},   {"AB1", 95, 1, 2, 12},   {"7", 99, 1, 2, 5},      {"K-", 5, 0, 4, 6},
        {"K-", 9, 2, 1, 8},       {"", 95, 1, 3, 10},      {"Z-", 9999, 1, 4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prefix << " " << c.first << " " << c.increment << " " << c.length);
        TSerialNumbering numbering(c.prefix, c.first, c.increment, c.length);
        std::vector<std::string> texts;
        for (std::int64_t i = 0; i < c.labels; ++i) {
            texts.push_back(numbering.Take());
            // After the last pass the numbering stands one past the run; the check of the label
            // after the run depends on that.
            numbering.Advance();
        }
        TRunPlan plan;
        plan.start = {c.prefix, c.first};
        plan.labels = c.labels;
        plan.increment = c.increment;
        plan.length = c.length;
        // front() and back() need at least one label; the smallest case has three.
        plan.first = texts.front();
        plan.last = texts.back();
        const auto ranges = PrintedTexts(plan);
        ASSERT_TRUE(ranges);
        std::vector<std::string> taken;
        for (const TTextRange& r : *ranges) {
            // Both ends belong to a range: lo 9990, hi 9997 and step 7 give k = 0 and 1, two
            // texts. A falling range is walked from hi down, so the texts come out in printing
            // order. The step must not be zero, even for a run that repeats one text.
            for (std::int64_t k = 0; k <= (r.hi - r.lo) / r.step; ++k)
                taken.push_back(TextOf(r, r.rising ? r.lo + k * r.step : r.hi - k * r.step));
        }
        if (c.increment == 0) { // one text, however many labels
            EXPECT_EQ(taken, std::vector<std::string>{texts[0]});
        } else {
            EXPECT_EQ(taken, texts);
        }
        // Each label's text is found as printed; the one after the run is not.
        TPrintedIndex index;
        TJournalEntry e;
        e.run = "r";
        e.result = TJournalResult::Reserved;
        e.plan = plan;
        index.Apply(e);
        for (std::int64_t i = 0; i < c.labels; ++i) {
            TRunPlan one;
            one.start = plan.start;
            one.labels = 1;
            one.increment = c.increment;
            one.length = c.length;
            one.first = one.last = texts[static_cast<std::size_t>(i)];
            // As from the label's own numbering: the text is what counts.
            TSerialNumbering at(c.prefix, c.first, c.increment, c.length);
            // Skip(i) passes the labels before this one and Take takes this one. Without an
            // Advance, the prefix and number read next still belong to it.
            at.Skip(i);
            at.Take();
            one.from = TNumbering{at.Prefix(), at.Number()};
            EXPECT_EQ(index.FirstRepeat(one), texts[static_cast<std::size_t>(i)]);
        }
        // With an increment of 0 the label after the run has the run's own text and would rightly
        // be found, so that case is left out.
        if (c.increment != 0) {
            TRunPlan after;
            after.labels = 1;
            after.increment = c.increment;
            after.length = c.length;
            after.from = TNumbering{numbering.Prefix(), numbering.Number()};
            after.first = after.last = numbering.Take();
            EXPECT_EQ(index.FirstRepeat(after), std::nullopt) << after.first;
        }
    }
    // A text written another way is the same text: "AS-0" + "131" and "AS-" + "0131".
    TPrintedIndex index;
    TJournalEntry e;
    e.run = "r";
    e.result = TJournalResult::Reserved;
    e.plan.start = {"AS-", 131};
    e.plan.labels = 1;
    e.plan.length = 4;
    e.plan.first = e.plan.last = "AS-0131";
    index.Apply(e);
    TRunPlan other;
    // These 20 labels run from 120 to 139 in three digits. The twelfth, 120 + 11 = 131, is the
    // only one already in the index.
    other.start = {"AS-0", 120};
    other.labels = 20;
    other.length = 3;
    other.first = "AS-0120";
    other.last = "AS-0139";
    EXPECT_EQ(index.FirstRepeat(other), "AS-0131");
}

TEST(Numbering, TheLargestRunIsNumberedWithinASecond) {
    TSerialNumbering numbering("KORVA-", 10, 1, 4);
    const auto start = std::chrono::steady_clock::now();
    numbering.Skip(MaxLabelsPerRun);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 1.0);
    // 10 + 10^7 labels pass 9999 about a thousand times, each time advancing
    // the first character of the prefix.
    EXPECT_NE(numbering.Prefix(), "KORVA-");
}

TEST(Numbering, LabelCountsAreComputedWithoutOverflowAndAbsurdOnesRefused) {
    // The defaults are one sheet of 18 x 4 cells, hence 72; the cases below change only these
    // three factors.
    SheetSettings s = DefaultSheetSettings();
    EXPECT_EQ(PrintLabelCount(s), 72);
    // MaxInt cubed exceeds even 64 bits, while 1 x MaxInt x 2 exceeds only 32. A zero or negative
    // factor gives 0 and not a negative count, which leaves -1 free as the mark for a refusal. 100
    // x 100 x 100 is exactly the limit and accepted; one sheet more makes 1010000 and is refused.
    const struct {
        std::int32_t sheets, rows, cols;
        std::int64_t labels; // -1: refused
    } cases[] = {
        {2, 18, 4, 144},
        {0, 18, 4, 0},
        {5, 0, 4, 0},
        {5, 18, -4, 0},
        {MaxInt, MaxInt, MaxInt, -1},
        {1, MaxInt, 2, -1},
        {100, 100, 100, 1'000'000},
        {101, 100, 100, -1},
    };
    for (const auto& c : cases) {
        s.pageNo = c.sheets;
        s.row = c.rows;
        s.col = c.cols;
        if (c.labels >= 0) {
            EXPECT_EQ(PrintLabelCount(s), c.labels);
        } else {
            try {
                // The result is dropped because only the exception matters; returning at all
                // records a failure, and the loop goes on to the next case.
                PrintLabelCount(s);
                ADD_FAILURE() << c.sheets << " x " << c.rows << " x " << c.cols << " accepted";
            } catch (const vcl::Exception& e) {
                EXPECT_NE(std::string(e.what()).find("more than the 1000000 labels a run may print"), std::string::npos)
                    << e.what();
            }
        }
    }
}

} // namespace
