// The program's texts in the user's language: the window's and the command
// line's alike.
#pragma once

#include <QString>

#include <string>

class QCoreApplication;
class QLocale;

namespace app {

// Installs, for locale, the program's own translation (from the resource
// :/i18n) and Qt's (its standard buttons and dialogs) into application.
// A language without a translation stays English, silently.
void InstallTranslators(QCoreApplication& application, const QLocale& locale);

// The same for QLocale::system(), which follows LC_ALL, LC_MESSAGES and LANG.
void InstallTranslators(QCoreApplication& application);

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

} // namespace app
