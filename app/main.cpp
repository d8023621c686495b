// Starts the window, or runs a command of the command line; the program
// ends when the window has closed or the command is done.
#include "app/cli/CommandLine.h"
#include "app/i18n/Translators.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/SettingsLocation.h"
#include "app/window/BarCodeForm.h"
#include "platform/SysUtils.h"
#include "platform/TemporaryFiles.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <new>

namespace {

QString SettingsPathOf(const app::cli::TWindowStart& start) {
    if (!start.userSeries) return QString::fromLatin1(app::SettingsFileName);
    app::MakeUserSeriesFolder();
    return app::UserSeriesSettingsPath();
}

int RunWindow(int argc, char** argv, const app::cli::TWindowStart& start) {
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    std::optional<app::cli::TWindowPlatformStart> starting(std::in_place);
    QApplication application(argc, argv);
    vcl::FollowLocale();
    starting.reset();
    app::InstallTranslators(application);
    try {
        auto* form = new app::TBarCodeForm({}, SettingsPathOf(start));
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        return application.exec();
    } catch (const std::bad_alloc&) {
        QMessageBox::critical(nullptr, app::WindowCaptionText(),
                              QString::fromLatin1(app::ErrorBoxText("Out of memory").c_str()));
        return app::cli::ExitFailed;
    } catch (const std::exception& e) {
        // Raised before or after the event loop: shown, and the program ends normally.
        QMessageBox::critical(nullptr, app::WindowCaptionText(), app::FromMessage(app::ErrorBoxText(e.what())));
        return 0;
    }
}

} // namespace

int main(int argc, char** argv) {
    vcl::FollowLocale();
    vcl::InstallTemporaryFileCleanup();
    const std::optional<app::cli::TWindowStart> window = app::cli::WindowStartOf(argc, argv);
    if (!window) return app::RunCommandLine(argc, argv);
    // Qt would abort with its plugin message; the command line needs no display.
    if (!app::cli::HasDisplay(*window)) {
        std::fputs(app::cli::NoDisplayMessage, stderr);
        return app::cli::ExitFailed;
    }
    try {
        return RunWindow(argc, argv, *window);
    } catch (const std::bad_alloc&) {
        std::fputs("vantrel: out of memory\n", stderr);
        return app::cli::ExitFailed;
    }
}
