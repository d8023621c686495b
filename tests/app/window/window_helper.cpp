// The window as a separate process, for the file cases that need another
// account or a file size limit: opens the window on a settings file, prints
// once into a PDF file with the Print button, and closes it, answering a
// failed save with "quit without saving".
//
//   window_helper SETTINGS PDF
//
// Standard output, a line each: "error: <message>" for every error box,
// "save failed: <message>" for every question at Exit, and at the end
// "value: <the initial-value box>".
#include "app/window/BarCodeForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_helper SETTINGS PDF\n");
        return 2;
    }
    QApplication application(argc, argv);
    auto say = [](const char* what, const QString& message) {
        std::printf("%s: %s\n", what, message.toLocal8Bit().constData());
        std::fflush(stdout);
    };
    app::TFormHooks hooks;
    hooks.showError = [&](QWidget*, const QString& message) { say("error", message); };
    hooks.askQuitWithoutSaving = [](QWidget*, const QString&) { return true; };
    hooks.series.confirmCourse = [](QWidget*, const QString&) { return true; };
    hooks.series.askSaveFailed = [&](QWidget*, const QString& message) {
        say("save failed", message);
        return app::TSaveFailedAnswer{app::TSaveFailedAnswer::QuitWithoutSaving, {}};
    };
    app::TBarCodeForm form(hooks, QString::fromLocal8Bit(argv[1]));
    form.PrintTarget = {app::TZrPrintTarget::PdfFile, argv[2]};
    form.findChild<QPushButton*>(QStringLiteral("print"))->click();
    const QString value = form.findChild<QLineEdit*>(QStringLiteral("value"))->text();
    form.close();
    say("value", value);
    return 0;
}
