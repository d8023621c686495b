// The program's texts in the user's language: the window's and the command
// line's alike.
#pragma once

#include "platform/Utf8.h"

#include <QString>

#include <concepts>
#include <string>
#include <string_view>

class QCoreApplication;
class QLocale;

namespace app {

// Installs, for locale, the program's own translation (from the resource
// :/i18n) and Qt's (its standard buttons and dialogs) into application.
// A language without a translation stays English, silently.
void InstallTranslators(QCoreApplication& application, const QLocale& locale);

// The same for QLocale::system(), which follows LC_ALL, LC_MESSAGES and LANG.
void InstallTranslators(QCoreApplication& application);

// Lets the layers without Qt (vcl::Tr) translate through Translate.
// InstallTranslators does it too; the command line does it first, for the
// messages before its application object.
void InstallMessageTranslator();

// QCoreApplication::translate for code that may run before the application
// object exists (the command line checks its options first): then the
// program's translation for QLocale::system() answers. lupdate knows it as
// an alias of translate().
QString Translate(const char* context, const char* source, const char* disambiguation = nullptr, int n = -1);

// The program's messages are UTF-8, from the translation to the widget or
// the terminal, which alone converts them (platform/LocaleText.h).
inline std::string ToMessage(const QString& text) { return text.toStdString(); }
inline QString FromMessage(std::string_view message) {
    return QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
}

// The parts of a message: UTF-8 texts (paths through vcl::PathText, the
// system's words, other messages), label texts as vcl::TLatin1, or numbers.
inline QString MessagePart(std::string_view utf8) { return FromMessage(utf8); }
inline QString MessagePart(const std::string& utf8) { return FromMessage(utf8); }
inline QString MessagePart(const char* utf8) { return QString::fromUtf8(utf8); }
inline QString MessagePart(const QString& text) { return text; }
inline QString MessagePart(const vcl::TLatin1& label) { return FromMessage(label.Utf8()); }
inline QString MessagePart(std::integral auto n) { return QString::number(n); }
inline QString MessagePart(double n) { return QString::number(n); }

// text (translated) with its %1, %2, ... filled in one pass, so a label's own
// "%1" stays as it is.
template <class... A> std::string Message(const QString& text, const A&... parts) {
    if constexpr (sizeof...(A) == 0)
        return ToMessage(text);
    else
        return ToMessage(text.arg(MessagePart(parts)...));
}

} // namespace app
