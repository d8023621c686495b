// Exceptions, text conversions and rounding shared by every layer.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vcl {

// The one exception class of the system: everything raised carries a message.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const std::string& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Message "<text> (<source>, line <n>)".
class EAssertionFailed : public Exception {
public:
    EAssertionFailed(const std::string& text, const std::string& source, int line);
};

// Raised when a file cannot be read or written.
class EFileError : public Exception {
public:
    using Exception::Exception;
};

// Raised by the printer layer ("There is no default printer currently selected").
class EPrinter : public Exception {
public:
    using Exception::Exception;
};

// The messages of the layers without Qt in the user's language. The program
// installs the translator at start-up; until then, and for a text without
// a translation, the English source stands. Messages are UTF-8, whatever
// the locale: a label text enters one through Latin1ToUtf8 (platform/Utf8.h),
// a path through PathText (platform/LocaleText.h).
using TMessageTranslator = std::string (*)(const char* context, const char* source);
void SetMessageTranslator(TMessageTranslator translator);

// lupdate reads it as translate(context, source), so the texts stay
// literals where they are used.
std::string Tr(const char* context, const char* source);

// text with %1 .. %9 replaced by parts[0] .. parts[8] in one pass, so that a
// part's own "%1" stays as it is; a %N without its part stays too. The parts
// are UTF-8, as the text.
std::string Fill(std::string_view text, std::initializer_list<std::string_view> parts);

// printf-style formatting into a std::string.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Decimal integer text, optional sign, surrounding blanks allowed; the whole
// value must fit 32 bits. Raises EConvertError "'%s' is not a valid integer value".
std::int32_t StrToInt(const std::string& text);
bool TryStrToInt(const std::string& text, std::int32_t& value);

// Decimal number with '.' or the given separator (either, once); raises EConvertError
// "'%s' is not a valid floating point value". NaN and infinities are refused.
double StrToFloat(const std::string& text, char decimalSeparator = '.');
bool TryStrToFloat(const std::string& text, double& value, char decimalSeparator = '.');

std::string IntToStr(std::int64_t value);

// General format, 15 significant digits, no exponent for ordinary sizes:
// 297 -> "297", 15.15 -> "15.15", 215.9 -> "215.9".
std::string FloatToStr(double value, char decimalSeparator = '.');

// The user's locale for the C library, but for numbers, which options,
// files and messages write with a point in every language. Qt's application
// sets LC_ALL from the environment when it starts: call this after it.
void FollowLocale();

// One code point appended as UTF-8; the caller passes valid code points.
void AppendUtf8(std::string& out, char32_t c);

// ISO 8859-1 upper-casing that keeps one byte per character.
std::string AnsiUpperCase(const std::string& text);

// Nearest integer, halves to the even neighbour; NaN gives 0, values beyond
// the 64-bit range its ends. In long double, so that a drawing's products of
// coordinates and sines are rounded as computed, not first moved onto a half
// by a conversion to double.
std::int64_t RoundHalfEven(long double value);

// 32-bit two's-complement arithmetic without undefined behaviour.
inline std::int32_t WrapAdd32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t WrapMul32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

} // namespace vcl
