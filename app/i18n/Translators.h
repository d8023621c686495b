// The program's texts in the user's language: the window's and the command
// line's alike.
#pragma once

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

// Lets the layers without Qt (vcl::Tr, vcl::TrLatin1) translate through
// Translate. InstallTranslators does it too; the command line does it
// first, for the messages before its application object.
void InstallMessageTranslator();

// QCoreApplication::translate for code that may run before the application
// object exists (the command line checks its options first): then the
// program's translation for QLocale::system() answers. lupdate knows it as
// an alias of translate().
QString Translate(const char* context, const char* source, const char* disambiguation = nullptr, int n = -1);

// A text for the program's messages: exceptions carry ISO 8859-1, which
// German needs no more than; a character beyond it becomes '?'.
std::string ToLatin1Message(const QString& text);
// A text for messages printed as they are, in the locale's encoding.
std::string ToLocalMessage(const QString& text);

// The parts of a message in ISO 8859-1: texts (label texts, names), or numbers.
inline QString Latin1Part(const std::string& latin1) {
    return QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size()));
}
inline QString Latin1Part(const char* latin1) { return QString::fromLatin1(latin1); }
inline QString Latin1Part(std::integral auto n) { return QString::number(n); }
inline QString Latin1Part(double n) { return QString::number(n); }

// The same parts in the locale's encoding (paths, the system's messages).
inline QString LocalPart(const std::string& local) {
    return QString::fromLocal8Bit(local.data(), static_cast<qsizetype>(local.size()));
}
inline QString LocalPart(std::string_view local) {
    return QString::fromLocal8Bit(local.data(), static_cast<qsizetype>(local.size()));
}
inline QString LocalPart(const char* local) { return QString::fromLocal8Bit(local); }
inline QString LocalPart(std::integral auto n) { return QString::number(n); }
inline QString LocalPart(double n) { return QString::number(n); }

// text (translated) with its %1, %2, ... filled in one pass, so a label's own
// "%1" stays as it is; in ISO 8859-1, as exceptions carry it.
template <class... A> std::string Latin1Message(const QString& text, const A&... parts) {
    if constexpr (sizeof...(A) == 0)
        return ToLatin1Message(text);
    else
        return ToLatin1Message(text.arg(Latin1Part(parts)...));
}

// The same for messages in the locale's encoding, from parts in it.
template <class... A> std::string LocalMessage(const QString& text, const A&... parts) {
    if constexpr (sizeof...(A) == 0)
        return ToLocalMessage(text);
    else
        return ToLocalMessage(text.arg(LocalPart(parts)...));
}

} // namespace app
