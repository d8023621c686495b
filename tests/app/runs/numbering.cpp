// The serial numbering: skipping labels lands where taking them one by one
// does, in bounded time; label counts never overflow.
#include "app/runs/Numbering.h"
#include "app/runs/LabelRun.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

using namespace app;

namespace {

constexpr std::int32_t MaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t MinInt = std::numeric_limits<std::int32_t>::min();

// Skip must match a loop of Take and Advance in prefix, number and the label that follows. The
// cases cover overflow, both ends of the 32-bit range, digit counts below 1 and above the padding
// limit, and a prefix byte that wraps: from 0xFE it reaches 0xFF after two labels and 0 after nine
// more, within the 17-label step.
TEST(Numbering, SkipLandsWhereTakingEachLabelDoes) {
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
        // Zero labels must leave the starting state untouched; 1000 takes the short digit counts
        // through many overflows.
        for (const std::int64_t labels : {0, 1, 2, 17, 1000}) {
            TSerialNumbering oneByOne(c.prefix, c.first, c.increment, c.length);
            for (std::int64_t i = 0; i < labels; ++i) {
                oneByOne.Take();
                oneByOne.Advance();
            }
            TSerialNumbering skipped(c.prefix, c.first, c.increment, c.length);
            skipped.Skip(labels);
            EXPECT_EQ(skipped.Prefix(), oneByOne.Prefix()) << c.prefix << " " << c.first << " " << labels;
            EXPECT_EQ(skipped.Number(), oneByOne.Number()) << c.prefix << " " << c.first << " " << labels;
            EXPECT_EQ(skipped.Take(), oneByOne.Take());
        }
    }
}

TEST(Numbering, TheLargestRunIsNumberedWithinASecond) {
    TSerialNumbering numbering("KORVA-", 10, 1, 4);
    // A steady clock is used because it cannot jump when the system time is changed.
    const auto start = std::chrono::steady_clock::now();
    // The first prefix character is a byte and returns to its start after 256 overflows, so the
    // prefix check below would miss a number of overflows divisible by 256.
    numbering.Skip(MaxLabelsPerRun);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 1.0);
    // 10 + 10^7 labels pass 9999 about a thousand times, each time advancing
    // the first character of the prefix.
    EXPECT_NE(numbering.Prefix(), "KORVA-");
}

// One factor of zero or less makes the count 0, which is not an error. The limit itself is
// allowed: 100 x 100 x 100 passes, 101 x 100 x 100 = 1010000 is refused. Three times the largest
// int would overflow even 64 bits, so a plain product could not be compared with the limit.
TEST(Numbering, LabelCountsAreComputedWithoutOverflowAndAbsurdOnesRefused) {
    SheetSettings s = DefaultSheetSettings();
    EXPECT_EQ(PrintLabelCount(s), 72);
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
                PrintLabelCount(s);
                ADD_FAILURE() << c.sheets << " x " << c.rows << " x " << c.cols << " accepted";
            } catch (const vcl::Exception& e) {
                // Only this part of the message is required; the wording around it may differ.
                EXPECT_NE(std::string(e.what()).find("more than the 1000000 labels a run may print"), std::string::npos)
                    << e.what();
            }
        }
    }
}

} // namespace
