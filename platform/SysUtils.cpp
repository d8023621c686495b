#include "SysUtils.h"

#include <atomic>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace vcl {

EAssertionFailed::EAssertionFailed(const std::string& text, const std::string& source, int line)
    : Exception(Format("%s (%s, line %d)", text.c_str(), source.c_str(), line)) {}

namespace {

std::atomic<TMessageTranslator> MessageTranslator{nullptr};

} // namespace

void SetMessageTranslator(TMessageTranslator translator) {
    MessageTranslator.store(translator, std::memory_order_release);
}

std::string Tr(const char* context, const char* source) {
    const TMessageTranslator translator = MessageTranslator.load(std::memory_order_acquire);
    return translator ? translator(context, source) : std::string(source);
}

std::string Fill(std::string_view text, std::initializer_list<std::string_view> parts) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Parts are appended to the output and never scanned again: "%1: %2" with "a%2" and "b"
        // gives "a%2: b". A lone % at the end, "%0" or a number without its part is copied as it
        // stands.
        if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(text[i + 1] - '1');
            if (n < parts.size()) {
                out += parts.begin()[n];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    // The first pass only counts the characters. It consumes its argument list, so it works on a
    // copy and leaves args for the second pass.
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    // The extra byte is for the terminator, which lands on the string's own. A failed or empty
    // count gives an empty string.
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    va_end(args);
    return out;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trimmed(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

// Drops a leading '+'; false when nothing or another sign follows it.
bool DropPlusSign(std::string& t) {
    // std::from_chars takes a minus but no plus, so the plus is removed here. Without the second
    // check "+-5" would then pass as -5.
    if (!t.empty() && t[0] == '+') {
        t.erase(0, 1);
        if (!t.empty() && (t[0] == '+' || t[0] == '-')) return false;
    }
    return !t.empty();
}

} // namespace

bool TryStrToInt(const std::string& text, std::int32_t& value) {
    std::string t = Trimmed(text);
    if (!DropPlusSign(t)) return false;
    // Parsed in 64 bits so that "2147483648" is read and then refused by the range check; longer
    // numbers already fail in the parse. The caller's value is written only on success.
    std::int64_t v = 0;
    const char* end = t.data() + t.size();
    auto [ptr, ec] = std::from_chars(t.data(), end, v);
    if (ec != std::errc() || ptr != end) return false;
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

std::int32_t StrToInt(const std::string& text) {
    std::int32_t v = 0;
    // Fixed text: scripts and users match it; not translated.
    if (!TryStrToInt(text, v)) throw EConvertError(Format("'%s' is not a valid integer value", text.c_str()));
    return v;
}

bool TryStrToFloat(const std::string& text, double& value, char decimalSeparator) {
    std::string t = Trimmed(text);
    if (!DropPlusSign(t)) return false;
    // The point is taken beside the locale's separator: a second one of
    // either leaves two points, which from_chars does not take whole.
    for (char& c : t) {
        if (c == decimalSeparator) c = '.';
        // Only digits, a sign, the point and an exponent: no "nan" or "inf".
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    }
    double v = 0;
    const char* end = t.data() + t.size();
    auto [ptr, ec] = std::from_chars(t.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) return false;
    value = v;
    return true;
}

double StrToFloat(const std::string& text, char decimalSeparator) {
    double v = 0;
    // Fixed text: scripts and users match it; not translated.
    if (!TryStrToFloat(text, v, decimalSeparator))
        throw EConvertError(Format("'%s' is not a valid floating point value", text.c_str()));
    return v;
}

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

std::string FloatToStr(double value, char decimalSeparator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    // to_chars, not printf: the C library's numbers follow LC_NUMERIC, which
    // Qt sets from the user's locale.
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string s(buf, ec == std::errc() ? end : buf);
    for (char& c : s)
        if (c == 'e') c = 'E';
    // "1E+20" -> "1E20", "1E-07" -> "1E-7", as the general format writes them.
    if (auto e = s.find('E'); e != std::string::npos) {
        std::string mant = s.substr(0, e), exp = s.substr(e + 1);
        bool neg = exp[0] == '-';
        exp.erase(0, 1);
        while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
        s = mant + "E" + (neg ? "-" : "") + exp;
    }
    for (char& c : s)
        if (c == '.') c = decimalSeparator;
    return s;
}

void FollowLocale() {
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC takes this branch: its top 4 bits give E2, the next 6 give 82 and the last 6 give
        // AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string AnsiUpperCase(const std::string& text) {
    std::string out = text;
    for (char& ch : out) {
        auto c = static_cast<unsigned char>(ch);
        // Lower case lies 0x20 above upper case in both ranges. 0xF7 is the division sign, not a
        // letter; 0xDF and 0xFF stay because their capitals are not in ISO 8859-1.
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) ch = static_cast<char>(c - 0x20);
    }
    return out;
}

std::int64_t RoundHalfEven(long double value) {
    if (std::isnan(value)) return 0;
    // Slightly below 2^63, so the casts here and further down stay within range. Larger values,
    // infinities included, become plus or minus 9.2e18.
    constexpr long double limit = 9.2e18L;
    if (value >= limit) return static_cast<std::int64_t>(limit);
    if (value <= -limit) return -static_cast<std::int64_t>(limit);
    // By hand rather than through the floating-point environment: it does
    // not depend on the caller's rounding mode and costs no mode switches.
    const long double low = std::floor(value);
    const long double fraction = value - low; // exact: both lie within one unit
    auto r = static_cast<std::int64_t>(low);
    // 2.5 has the floor 2, which is even and stays; -2.5 has the floor -3, which is odd and goes
    // up to -2. The test is against 0 because the remainder of a negative odd number is -1.
    if (fraction > 0.5L || (fraction == 0.5L && r % 2 != 0)) ++r;
    return r;
}

} // namespace vcl
