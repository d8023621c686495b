// The window under a German locale: its own texts and Qt's are German, its
// shortcuts and mnemonics act, its texts fit, and a message whose words
// scripts and users match stays English.
#include "app/i18n/Translators.h"
#include "tests/app/window/FormFixture.h"
#include "tests/app/window/WindowChecks.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

class GermanFormTest : public FormTest {
protected:
    static void SetUpTestSuite() { app::InstallTranslators(*QCoreApplication::instance(), QLocale(QLocale::German)); }
};

QString MenuTitles(app::TBarCodeForm& form) {
    QStringList titles;
    for (QAction* menu : form.menuBar()->actions()) titles << menu->text();
    return titles.join('|');
}

TEST_F(GermanFormTest, MenusLabelsAndQtsOwnButtonsAreGerman) {
    auto form = NewForm();
    EXPECT_EQ(MenuTitles(*form), "&Datei|&Ansicht|&Hilfe");
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Barcode-Druck \u2014 ")))
        << form->windowTitle().toStdString();
    const struct {
        const char* object;
        const char* text;
    } texts[] = {
        {"actionPrintDialog", "&Drucken\u2026"},
        {"actionQuit", "&Beenden"},
        {"actionJournal", "Druck&journal\u2026"},
        {"print", "Dr&ucken"},
        {"BitBtn1", "Beenden"},
        {"GroupBox1", "Barcode-Einstellung"},
        {"labelSheetGroup", "Etikettenbogen"},
        {"listBrowse", "Durchsuchen\u2026"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.object);
        QObject* object = form->findChild<QObject*>(QString::fromLatin1(t.object));
        ASSERT_NE(object, nullptr);
        QString shown;
        if (auto* action = qobject_cast<QAction*>(object)) shown = action->text();
        if (auto* button = qobject_cast<QAbstractButton*>(object)) shown = button->text();
        if (auto* group = qobject_cast<QGroupBox*>(object)) shown = group->title();
        EXPECT_EQ(shown.toStdString(), QString::fromUtf8(t.text).toStdString());
    }
    // Qt's own translation: the standard buttons of its dialogs.
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove('&').toStdString(), "Abbrechen");
}

TEST_F(GermanFormTest, ShortcutsAndMnemonicsAct) {
    auto form = NewForm();
    windowtest::ShowActive(*form);
    windowtest::ExpectEveryBoxNamedAndReached(*form, "FSUDAH");
    // The print button's own letter prints at the first press, and the
    // shortcuts are the desktop's keys, whatever the language.
    QWidget* typing = Child(*form, "barcodeText");
    form->PrintTarget = {app::TZrPrintTarget::PdfFile, (Dir() + "/alt.pdf").toStdString()};
    typing->setFocus();
    QTest::keyClick(typing, Qt::Key_U, Qt::AltModifier);
    // A mnemonic clicks the button as a short animation.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(Dir() + "/alt.pdf"); }, 5000));
    QTest::keyClick(typing, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printDialogs, 1);
    QTest::keyClick(typing, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(journals, 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GermanFormTest, LongerTextsStillFit) {
    auto form = NewForm();
    form->show();
    windowtest::ExpectTextsWholeAndApart(*form);
}

// The conversion error's own words stay English; the box is named in German.
TEST_F(GermanFormTest, AFixedMessageStaysEnglish) {
    auto form = NewForm();
    SetText(*form, "value", "abc");
    form->findChild<QPushButton*>("refresh")->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Anfangswert: 'abc' is not a valid integer value.");
}

// A settings file the window does not use, in German: the path's bytes and
// the translation's umlauts come through as they are, in the locale's encoding.
TEST_F(GermanFormTest, ARefusedSettingsFileIsSaidInGerman) {
    const QString folder = Dir() + QString::fromUtf8("/Gr\xC3\xBC\xC3\x9F"
                                                     "e/Vantrel.cfg");
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::string rest =
        ": Das Fenster beginnt mit seinen Voreinstellungen und l\xC3\xA4sst die Datei, wie sie ist.";
    const struct {
        QString settings;
        std::string said;
    } cases[] = {
        {folder,
         "Kann die Einstellungsdatei \"" + folder.toStdString() + "\" nicht lesen: Es ist ein Ordner, keine Datei"},
        {"/dev/null", "Kann die Einstellungsdatei \"/dev/null\" nicht lesen: Es ist ein Ger\xC3\xA4t, keine Datei"},
    };
    for (const auto& c : cases) {
        errors.clear();
        app::TBarCodeForm form(Hooks(), c.settings);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.said + rest);
    }
}

} // namespace
