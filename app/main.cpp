// Starts the application and its one window; the program ends when the
// window has closed.
#include "app/cli/CommandLine.h"
#include "app/window/BarCodeForm.h"
#include "platform/SysUtils.h"

#include <QApplication>
#include <QMessageBox>

#include <string>

namespace {
// A command (print, symbol, or a word that is none), --help or --version;
// other options, such as Qt's own -style or -platform, go to the window.
bool IsCommandLine(int argc, char** argv) {
    if (argc < 2) return false;
    const std::string first = argv[1];
    return first.empty() || first[0] != '-' || first == "--help" || first == "-h" || first == "--version";
}
} // namespace

int main(int argc, char** argv) {
    if (IsCommandLine(argc, argv)) return app::RunCommandLine(argc, argv);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    try {
        auto* form = new app::TBarCodeForm();
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        return application.exec();
    } catch (const std::exception& e) {
        // Raised before or after the event loop: shown, and the program ends normally.
        QMessageBox::critical(nullptr, QStringLiteral("Barcode Printing"),
                              QString::fromLatin1(app::ErrorBoxText(e.what()).c_str()));
        return 0;
    }
}
