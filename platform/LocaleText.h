// The one crossing between the program's UTF-8 and the encoding of the
// user's locale (LC_CTYPE), for a terminal whose locale is not UTF-8: its
// arguments come in that encoding and its messages must go out in it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vcl {

// Whether the locale's encoding is UTF-8 (or plain ASCII, a part of it).
bool LocaleIsUtf8();

// Bytes of the locale's encoding as UTF-8; none when they are not text of it.
std::optional<std::string> Utf8FromLocale(std::string_view bytes);

// UTF-8 in the locale's encoding; a character it lacks becomes '?'.
std::string LocaleFromUtf8(std::string_view utf8);

// A file name as the system gives it, bytes in the locale's encoding, as
// UTF-8 for a message; a byte that is no text of it becomes U+FFFD. Only
// the message gets this: the name itself stays the bytes it was. Qt names
// files in UTF-8 whatever the locale, so a name that is valid UTF-8 stays
// as it is; in ISO 8859-1 and its kin, letters beyond ASCII hardly ever
// form valid UTF-8.
std::string PathText(std::string_view path);

// An argument of the command line, as the terminal typed it, quoted in a
// message: the same rule as a file name's.
inline std::string ArgumentText(std::string_view argument) { return PathText(argument); }

// The C library's text for an errno value (in the user's language), as
// UTF-8 for a message.
std::string SystemErrorText(int error);

// Standard output and standard error write UTF-8 text in the locale's
// encoding from now on, when that is not UTF-8. Writes to the descriptors
// themselves (a PDF to standard output) are not touched.
void WriteTerminalInLocaleEncoding();

} // namespace vcl
