// The one UTF-8 decoder and the crossing between label texts (ISO 8859-1)
// and the program's UTF-8.
#include "platform/Utf8.h"

#include <gtest/gtest.h>

using namespace vcl;

namespace {

TEST(Utf8, DecodesWholeSequencesAndRefusesTheRest) {
    const struct {
        std::string bytes;
        char32_t code; // 0: refused
        std::size_t length;
    } cases[] = {
        {"A", U'A', 1},
        {"\xC3\xB6", U'\u00F6', 2},
        {"\xE2\x82\xAC", U'\u20AC', 3},
        {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
        {"\xC3\xB6x", U'\u00F6', 2}, // what follows is not its part
        // Overlong forms of '/' and of U+07FF, U+FFFF.
        {"\xC0\xAF", 0, 0},
        {"\xE0\x9F\xBF", 0, 0},
        {"\xF0\x8F\xBF\xBF", 0, 0},
        {"\xED\xA0\x80", 0, 0},     // a surrogate
        {"\xF4\x90\x80\x80", 0, 0}, // past U+10FFFF
        {"\xC3", 0, 0},             // cut short
        {"\xE2\x82", 0, 0},
        {"\x80", 0, 0},     // a continuation byte alone
        {"\xC3\x28", 0, 0}, // a lead byte without its continuation
        {"\xF6", 0, 0},     // ISO 8859-1, not UTF-8
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const auto decoded = DecodeUtf8Char(c.bytes);
        ASSERT_EQ(decoded.has_value(), c.code != 0);
        if (!decoded) continue;
        EXPECT_EQ(decoded->code, c.code);
        EXPECT_EQ(decoded->length, c.length);
    }
    EXPECT_EQ(DecodeUtf8("Gr\xC3\xB6\xC3\x9F"
                         "e"),
              std::u32string(U"Gr\u00F6\u00DFe"));
    EXPECT_FALSE(DecodeUtf8("Gr\xF6\xDF"
                            "e"));
    EXPECT_FALSE(IsUtf8("ok \xC3"));
    EXPECT_EQ(ValidUtf8("Gr\xF6\xC3\xB6"
                        "e"),
              "Gr\xEF\xBF\xBD\xC3\xB6"
              "e");
}

TEST(Utf8, Latin1CrossesIntoUtf8AndBack) {
    std::string every;
    for (int c = 1; c < 256; ++c) every += static_cast<char>(c);
    const std::string utf8 = Latin1ToUtf8(every);
    EXPECT_TRUE(IsUtf8(utf8));
    EXPECT_EQ(Utf8ToLatin1(utf8), every);
    EXPECT_EQ(TLatin1("Gr\xF6\xDF"
                      "e-")
                  .Utf8(),
              "Gr\xC3\xB6\xC3\x9F"
              "e-");
    // Past U+00FF or no UTF-8: none, or a '?' each in the lossy form.
    EXPECT_FALSE(Utf8ToLatin1("1 \xE2\x82\xAC"));
    EXPECT_FALSE(Utf8ToLatin1("Gr\xF6"
                              "e"));
    EXPECT_EQ(Utf8ToLatin1Lossy("\xE2\x82\xAC 1 \xC3\xA9\xFF"), "? 1 \xE9?");
}

} // namespace
