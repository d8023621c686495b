// The dialogs the window opens, replaceable so that tests need no modal
// loop, and the text of its error box.
#pragma once

#include "app/sheet/PrintJob.h"
#include "app/templates/TemplateDatabase.h"
#include "app/window/CalibrationDialog.h"
#include "app/window/PrintDialog.h"
#include "app/window/SeriesDialogs.h"
#include "platform/Graphics.h"

#include <QCoreApplication>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>

class QPrinter;
class QWidget;

namespace app {

// The window's title, also the caption of its message boxes; the second in
// the user's language.
inline constexpr char WindowCaption[] = QT_TRANSLATE_NOOP("app::TBarCodeForm", "Barcode Printing");
QString WindowCaptionText();

struct TFormHooks {
    // The file name for "&Save Barcode", or none when the user cancels.
    std::function<std::optional<QString>(QWidget* parent)> askBitmapFileName;
    // Shows the font dialog on initial; apply sets the box's font at once.
    // Returns the dialog's font afterwards (initial again after Cancel).
    std::function<vcl::TFont(QWidget* parent, const vcl::TFont& initial,
                             const std::function<void(const vcl::TFont&)>& apply)>
        askFont;
    // The error box.
    std::function<void(QWidget* parent, const QString& message)> showError;
    // Where "Print..." sends the job (a queue or a PDF file), its sheets and
    // start label, or none; summary tells what a choice would print.
    std::function<std::optional<TPrintChoice>(QWidget* parent, const TPrintChoice& initial, bool sheetsFixed,
                                              const TPrintSummary& summary)>
        askPrint;
    // A queue's calibration (initially the queue of initial, the default one
    // when it names none), or none when the user cancels.
    std::function<std::optional<TCalibrationChoice>(
        QWidget* parent, const TCalibrationChoice& initial,
        const std::function<TCalibration(const std::string& queue)>& stored)>
        askCalibration;
    // The list file of the labels, or none when the user cancels.
    std::function<std::optional<QString>(QWidget* parent, const QString& current)> askListFileName;
    // The PDF file for "Export PDF...", or none when the user cancels.
    std::function<std::optional<QString>(QWidget* parent)> askPdfFileName;
    // Closing with a box that does not convert: message says which; true
    // when the user chooses to quit without saving the settings.
    std::function<bool(QWidget* parent, const QString& message)> askQuitWithoutSaving;
    std::function<void(QWidget* parent)> showAbout;
    // Opens a URL in the desktop's program for it (the user guide); false
    // when none took it.
    std::function<bool(const QUrl& url)> openUrl;
    // An output file exists already: true to replace it.
    std::function<bool(QWidget* parent, const QString& path)> askReplace;
    // Where a reprint goes: the desktop's print dialog chooses a queue or
    // a PDF file, starting from initial; none when cancelled.
    std::function<std::optional<TZrPrintTarget>(QWidget* parent, const TZrPrintTarget& initial)> askPrintTarget;
    // The live preview's wait, restarted at every edit: run is called once
    // delayMs after the last. Left empty, the window's own timer waits.
    std::function<void(int delayMs, const std::function<void()>& run)> scheduleLive;
    // Reads the label database; called on a thread of its own. Left empty,
    // the installed database and the user's templates.
    std::function<templates::TTemplateDatabase()> loadTemplates;
    // The series' dialogs: confirmations, the wait, the journal, reprints.
    TSeriesHooks series;
};

// The hooks with every empty one set to the real dialog.
TFormHooks WithRealDialogs(TFormHooks hooks);

// What the print dialog chose: its file when it prints to a file,
// otherwise its queue.
TZrPrintTarget PrintTargetOf(const QPrinter& printer);

// The message as the error box shows it: a full stop is added when the last
// character sorts after '.'.
std::string ErrorBoxText(const std::string& message);

} // namespace app
