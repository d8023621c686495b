// The README's picture of the window, taken from the window itself so that
// it never drifts: window-picture SETTINGS PNG. The window opens on the
// settings file (its defaults when there is none), draws its preview and
// is grabbed as the screen would show it, without a display.
#include "app/i18n/Translators.h"
#include "app/window/BarCodeForm.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: window-picture SETTINGS PNG\n", stderr);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication application(argc, argv);
    app::InstallTranslators(application);
    app::TFormHooks hooks;
    // A message box would wait for a click nobody gives.
    hooks.showError = [](QWidget*, const QString& message) {
        std::fprintf(stderr, "window-picture: %s\n", message.toLocal8Bit().constData());
    };
    hooks.askQuitWithoutSaving = [](QWidget*, const QString&) { return true; };
    app::TBarCodeForm form(hooks, QString::fromLocal8Bit(argv[1]));
    form.show();
    // Laid out and painted, as after the first frames on a screen; no
    // blinking caret, which would make two pictures differ.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    QApplication::processEvents();
    if (!form.grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "window-picture: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
