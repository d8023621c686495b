// The window as a process of its own under the locale of its environment,
// as a user's desktop starts it: opens the window on a settings file,
// optionally picks a template and prints into a PDF file with the Print
// button, then closes it as Exit does.
//
//   window_locale_helper SETTINGS [--template NAME] [--print PDF]
//
// Standard output, a line each: "error: <message>" for every error box,
// "ask: <message>" for every question (answered no, or "quit without
// saving" at Exit), and "box <name>: <text>" for every decimal box.
#include "app/i18n/Translators.h"
#include "app/window/BarCodeForm.h"
#include "platform/SysUtils.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_locale_helper SETTINGS [--template NAME] [--print PDF]\n");
        return 2;
    }
    QApplication application(argc, argv);
    vcl::FollowLocale();
    app::InstallTranslators(application);
    auto say = [](const char* what, const QString& message) {
        std::printf("%s: %s\n", what, message.toUtf8().constData());
        std::fflush(stdout);
    };
    app::TFormHooks hooks;
    hooks.showError = [&](QWidget*, const QString& message) { say("error", message); };
    hooks.askQuitWithoutSaving = [&](QWidget*, const QString& message) {
        say("ask", message);
        return true;
    };
    hooks.series.confirmCourse = [&](QWidget*, const QString& message) {
        say("ask", message);
        return false;
    };
    hooks.series.askSaveFailed = [&](QWidget*, const QString& message) {
        say("ask", message);
        return app::TSaveFailedAnswer{app::TSaveFailedAnswer::QuitWithoutSaving, {}};
    };
    app::TBarCodeForm form(hooks, QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--template") == 0) {
            auto* picker = form.findChild<QComboBox*>(QStringLiteral("templateBox"));
            picker->lineEdit()->clear();
            QTest::keyClicks(picker->lineEdit(), QString::fromUtf8(argv[i + 1]));
            QTest::keyClick(picker->lineEdit(), Qt::Key_Return);
        } else if (std::strcmp(argv[i], "--print") == 0) {
            form.PrintTarget = {app::TZrPrintTarget::PdfFile, argv[i + 1]};
            form.findChild<QPushButton*>(QStringLiteral("print"))->click();
        }
    }
    for (const char* name : {"pageHeight", "pageWidth", "topMargin", "leftMargin", "rightMargin", "bottomMargin",
                             "cellHeight", "cellWidth", "moduleSize"}) {
        if (const auto* line = form.findChild<QLineEdit*>(QString::fromLatin1(name)))
            say((std::string("box ") + name).c_str(), line->text());
        else if (const auto* spin = form.findChild<QAbstractSpinBox*>(QString::fromLatin1(name)))
            say((std::string("box ") + name).c_str(), spin->text());
    }
    form.close();
    return 0;
}
