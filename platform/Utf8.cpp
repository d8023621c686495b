/*
 * Reads and converts text one code point at a time: DecodeUtf8Char judges the front of a view, and
 * the loops that read UTF-8 advance by the length it reports. Strict conversions give up at the
 * first failure; tolerant ones write a substitute and go on. Nothing is kept between calls.
 */
#include "platform/Utf8.h"

#include "platform/SysUtils.h"

namespace vcl {

std::string TLatin1::Utf8() const { return Latin1ToUtf8(FBytes); }

std::size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

std::optional<TUtf8Char> DecodeUtf8Char(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t length = Utf8Length(lead);
    // Checked before the loop below, which then indexes bytes[k] without passing the end.
    if (length == 0 || bytes.size() < length) return std::nullopt;
    if (length == 1) return TUtf8Char{lead, 1};
    // The mask keeps the lead's payload bits: for length 3 it is 0x0F, so E2 82 AC starts as 2,
    // becomes 0x82, then 0x20AC.
    char32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(bytes[k]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not UTF-8.
    static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    // Least is indexed by length: E0 80 80 decodes to 0, below 0x800, and is refused.
    if (c < Least[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return std::nullopt;
    return TUtf8Char{c, length};
}

std::optional<std::u32string> DecodeUtf8(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = DecodeUtf8Char(bytes.substr(i));
        if (!c) return std::nullopt;
        out += c->code;
        i += c->length;
    }
    return out;
}

bool IsUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = DecodeUtf8Char(bytes.substr(i));
        if (!c) return false;
        i += c->length;
    }
    return true;
}

std::string ValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        if (const auto c = DecodeUtf8Char(bytes.substr(i))) {
            out.append(bytes.substr(i, c->length));
            i += c->length;
        } else {
            AppendUtf8(out, 0xFFFD);
            // One byte only, so what follows a broken sequence is tried afresh: E2 82 41 gives two
            // U+FFFD, then "A".
            ++i;
        }
    }
    return out;
}

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    // Without the cast, a signed char 0xE9 would widen to 0xFFFFFFE9.
    for (const char b : latin1) AppendUtf8(out, static_cast<unsigned char>(b));
    return out;
}

namespace {

// ISO 8859-1 of utf8; false at a stray byte or a character past U+00FF,
// which lossy writes as '?' and goes on.
bool ToLatin1(std::string_view utf8, std::string& out, bool lossy) {
    out.clear();
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = DecodeUtf8Char(utf8.substr(i));
        if (c && c->code <= 0xFF) {
            out += static_cast<char>(c->code);
        } else if (lossy) {
            out += '?';
        } else {
            return false;
        }
        // A valid character is skipped whole, so a three-byte one past U+00FF leaves a single '?'.
        i += c ? c->length : 1;
    }
    return true;
}

} // namespace

std::optional<std::string> Utf8ToLatin1(std::string_view utf8) {
    std::string out;
    if (!ToLatin1(utf8, out, false)) return std::nullopt;
    return out;
}

std::string Utf8ToLatin1Lossy(std::string_view utf8) {
    std::string out;
    // The result can be ignored: with lossy set, no path returns false.
    ToLatin1(utf8, out, true);
    return out;
}

} // namespace vcl
