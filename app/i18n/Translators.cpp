/*
 * Gives the program's texts in the user's language, before and after a Qt application object
 * exists. InstallTranslators hooks Translate into the layers without Qt, then hangs the program's
 * and Qt's translators on the application. Translate asks the application when there is one, and
 * otherwise a translator of its own, falling back to the source text.
 */
#include "app/i18n/Translators.h"

#include "platform/SysUtils.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace app {

namespace {

const QString OwnFolder = QStringLiteral(":/i18n");

std::unique_ptr<QTranslator> Load(const QLocale& locale, const char* name, const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    // load() fails quietly for a language there is no file for.
    if (!translator->load(locale, QString::fromLatin1(name), QStringLiteral("_"), folder)) return nullptr;
    return translator;
}

void Install(QCoreApplication& application, const QLocale& locale, const char* name, const QString& folder) {
    if (std::unique_ptr<QTranslator> translator = Load(locale, name, folder)) {
        // The application becomes the owner here, so release() below gives the pointer up without
        // leaking it.
        translator->setParent(&application);
        QCoreApplication::installTranslator(translator.release());
    }
}

std::string TranslatedMessage(const char* context, const char* source) { return ToMessage(Translate(context, source)); }

} // namespace

void InstallMessageTranslator() { vcl::SetMessageTranslator(TranslatedMessage); }

void InstallTranslators(QCoreApplication& application, const QLocale& locale) {
    InstallMessageTranslator();
    Install(application, locale, "vantrel", OwnFolder);
    Install(application, locale, "qtbase", QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

void InstallTranslators(QCoreApplication& application) { InstallTranslators(application, QLocale::system()); }

QString Translate(const char* context, const char* source, const char* disambiguation, int n) {
    if (QCoreApplication::instance()) return QCoreApplication::translate(context, source, disambiguation, n);
    // Loaded once, at the first call made without an application; later such calls reuse it, even
    // when it is null.
    static const std::unique_ptr<QTranslator> own = Load(QLocale::system(), "vantrel", OwnFolder);
    QString text = own ? own->translate(context, source, disambiguation, n) : QString();
    if (text.isEmpty()) text = QString::fromUtf8(source);
    // The default n of -1 leaves "%n" as it stands; 0 is filled in.
    if (n >= 0) text.replace(QStringLiteral("%n"), QString::number(n));
    return text;
}

} // namespace app
