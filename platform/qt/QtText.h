// Texts of the engine, the record and the labels are ISO 8859-1 bytes; Qt's
// strings are Unicode. Every crossing between the two goes through here.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace vcl {

QString FromLatin1(std::string_view text);

// The text as ISO 8859-1 bytes. A character beyond U+00FF raises
// EConvertError naming what holds it (a box, an option) and the character's
// code, so no label ever carries a stand-in for it.
std::string ToLatin1(const QString& text, const std::string& what);

// The same for the font names of the settings file and the like, where a
// stand-in does no harm: each such character becomes '?'.
std::string ToLatin1Lossy(const QString& text);

} // namespace vcl
