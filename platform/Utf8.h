// The program's two text encodings and the one crossing between them:
// messages, paths shown in them and every text of the user's are UTF-8;
// label texts (what goes into the bars and the captions) are ISO 8859-1,
// a byte a character, as the engine and the settings file keep them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vcl {

// A label text where it meets a message: its ISO 8859-1 bytes, which the
// message takes converted to UTF-8. A plain std::string part of a message
// is UTF-8 already. A view of the bytes: made where the message is.
class TLatin1 {
public:
    explicit TLatin1(std::string_view bytes) : FBytes(bytes) {}
    std::string Utf8() const;

private:
    std::string_view FBytes;
};

// One code point at the start of valid UTF-8 and the bytes it takes.
struct TUtf8Char {
    char32_t code;
    std::size_t length;
};

// The bytes a sequence starting with lead takes (1 to 4), 0 for a byte no
// sequence starts with (a continuation byte, 0xC0, 0xC1, 0xF5 and above).
std::size_t Utf8Length(unsigned char lead);

// The code point bytes start with; none when they do not start with a
// whole one: cut short, overlong, a surrogate or past U+10FFFF.
std::optional<TUtf8Char> DecodeUtf8Char(std::string_view bytes);

// All of bytes as code points; none when they are not UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view bytes);
bool IsUtf8(std::string_view bytes);

// The same text with every byte that is no part of valid UTF-8 as U+FFFD.
std::string ValidUtf8(std::string_view bytes);

// ISO 8859-1 to UTF-8 and back. Back, none when the UTF-8 is not valid or
// holds a character past U+00FF; the lossy form makes each such character
// (or stray byte) a '?'.
std::string Latin1ToUtf8(std::string_view latin1);
std::optional<std::string> Utf8ToLatin1(std::string_view utf8);
std::string Utf8ToLatin1Lossy(std::string_view utf8);

} // namespace vcl
