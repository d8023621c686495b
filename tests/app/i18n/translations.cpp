// The translations: every text of the sources has its finished translation
// with the same placeholders and mnemonics, and the program carries them.
#include "app/i18n/Translators.h"
#include "platform/SysUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct TMessage {
    QString context, source, type;
    QString translation;
};

std::vector<TMessage> ReadTs(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<TMessage> messages;
    QString context;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"name") context = xml.readElementText();
        if (xml.name() == u"message") messages.push_back({context, {}, {}, {}});
        if (xml.name() == u"source") messages.back().source = xml.readElementText();
        if (xml.name() == u"translation") {
            messages.back().type = xml.attributes().value(QStringLiteral("type")).toString();
            // The forms of a plural, if any, one after the other.
            messages.back().translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

// %1 to %99 and %n, sorted: a translation may move them, never drop one.
std::string Placeholders(const QString& text) {
    QStringList found;
    for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("%(\\d{1,2}|n)")).globalMatch(text))
        found << m.captured(0);
    found.sort();
    return found.join(' ').toStdString();
}

qsizetype Mnemonics(QString text) { return text.remove(QStringLiteral("&&")).count('&'); }

// lupdate over the sources as they are now, into a copy of each checked-in
// file: a text added without its translation comes in unfinished, one
// that left the sources stays as vanished.
TEST(Translations, EveryTextOfTheSourcesIsTranslated) {
    for (const QString& ts : QString::fromUtf8(TS_FILES).split(';')) {
        SCOPED_TRACE(ts.toStdString());
        QTemporaryDir dir;
        const QString copy = dir.filePath(QFileInfo(ts).fileName());
        ASSERT_TRUE(QFile::copy(ts, copy));
        QProcess lupdate;
        lupdate.start(QStringLiteral(LUPDATE),
                      {QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-tr-function-alias"),
                       QStringLiteral(TR_ALIASES), QStringLiteral("-I"), QStringLiteral(SOURCE_ROOT),
                       QStringLiteral("@" SOURCES_LIST), QStringLiteral("-ts"), copy});
        ASSERT_TRUE(lupdate.waitForFinished(120000));
        ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
        const std::vector<TMessage> messages = ReadTs(copy);
        EXPECT_GT(messages.size(), 250u);
        for (const TMessage& m : messages) {
            SCOPED_TRACE((m.context + ": " + m.source).toStdString());
            EXPECT_EQ(m.type.toStdString(), "") << "run the target update_translations and translate";
            EXPECT_FALSE(m.translation.trimmed().isEmpty());
            EXPECT_EQ(Placeholders(m.translation), Placeholders(m.source)) << m.translation.toStdString();
            EXPECT_EQ(Mnemonics(m.translation), Mnemonics(m.source)) << m.translation.toStdString();
        }
    }
}

// The program carries the compiled German: the window's and the command
// line's texts come out of it; a language without a file leaves English.
TEST(Translations, TheProgramCarriesGerman) {
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral(":/i18n/vantrel_de.qm")));
    EXPECT_EQ(german.translate("app::TBarCodeForm", "&File").toStdString(), "&Datei");
    EXPECT_EQ(german.translate("app::cli", "unknown option '%1'").toStdString(), "unbekannte Option '%1'");

    int argc = 1;
    char name[] = "translations";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    app::InstallTranslators(application, QLocale(QLocale::French));
    EXPECT_EQ(QCoreApplication::translate("app::TBarCodeForm", "&File").toStdString(), "&File");
    app::InstallTranslators(application, QLocale(QLocale::German, QLocale::Austria));
    EXPECT_EQ(QCoreApplication::translate("app::TBarCodeForm", "&File").toStdString(), "&Datei");
    EXPECT_EQ(app::Translate("app::cli", "no command").toStdString(), "kein Befehl");
    // The layers without Qt through the same translation, in UTF-8 as
    // every message.
    const char* longer = "The initial string \"%1\" is longer than %2 characters";
    EXPECT_EQ(vcl::Tr("app::FileSeries", longer), "Der Anfangstext \"%1\" ist l\xC3\xA4nger als %2 Zeichen");
    EXPECT_EQ(vcl::Tr("vcl::FileReplace", "it is a device, not a file"), "Es ist ein Ger\xC3\xA4t, keine Datei");
    EXPECT_EQ(vcl::Tr("app::SettingsFile", "no such text"), "no such text");
}

} // namespace
