/*
 * Supplies modal dialogs as plain functions and puts them into the hooks the caller left empty. A
 * hook that is already set takes the place of the dialog here. The functions that ask for a file
 * name give no value after a cancel, the two yes-or-no questions take a dismissed box as the
 * cautious answer, and the font dialog can hand out a font while it is still open. Two helpers at
 * the end turn a printer into a print target and finish the text of an error message.
 */
#include "app/window/Dialogs.h"

#include "platform/qt/QtCanvas.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {

// Gives these free functions a tr() with the context app::Dialogs. The contexts spelled out in
// AskFont must stay the same as this one, or its texts are looked up elsewhere.
struct TDialogs {
    Q_DECLARE_TR_FUNCTIONS(app::Dialogs)
};

// The first filter is the default; the name gets the chosen filter's suffix
// when it has none.
std::optional<QString> AskFileName(QWidget* parent, const QString& title, const QStringList& filters,
                                   const QStringList& suffixes) {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    // Qt appends this to a name typed without a suffix: "labels" becomes "labels.bmp" while the
    // first bitmap filter is chosen.
    dialog.setDefaultSuffix(suffixes.value(0));
    // Filters and suffixes pair up by position, the third filter with the third suffix. A filter
    // that is not found has index -1, for which value() falls back to the first suffix.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        dialog.setDefaultSuffix(suffixes.value(static_cast<int>(filters.indexOf(filter)), suffixes.value(0)));
    });
    // The window asks itself where it must, once the name is complete.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

// A new format needs an entry at the same place in both lists, or names get another format's
// suffix.
std::optional<QString> AskBitmapFileName(QWidget* parent) {
    // The bitmap's filter is the desktop's own, as users know it; not translated.
    return AskFileName(parent, TDialogs::tr("Save Picture As"),
                       {QStringLiteral("Bitmaps (*.bmp)"), TDialogs::tr("PNG images (*.png)"),
                        TDialogs::tr("SVG drawings (*.svg)"), TDialogs::tr("PDF files (*.pdf)")},
                       {QStringLiteral("bmp"), QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("pdf")});
}

std::optional<QString> AskPdfFileName(QWidget* parent) {
    return AskFileName(parent, TDialogs::tr("Export PDF"), {TDialogs::tr("PDF files (*.pdf)")},
                       {QStringLiteral("pdf")});
}

std::optional<QString> AskListFileName(QWidget* parent, const QString& current) {
    const QString name = QFileDialog::getOpenFileName(parent, TDialogs::tr("Labels From a List"), current,
                                                      TDialogs::tr("Lists (*.csv *.txt);;All files (*)"));
    // Qt reports a cancel as an empty name; callers get none instead.
    if (name.isEmpty()) return std::nullopt;
    return name;
}

QIcon Swatch(vcl::TColor colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(vcl::ToQColor(colour));
    // A one-pixel pen draws one pixel beyond the given size, so 15 by 15 frames the whole 16 by 16
    // pixmap. The temporary painter ends with this statement, before the icon takes the pixmap.
    QPainter(&pixmap).drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

// Qt's font dialog offers strike-out and underline; the colour and the Apply
// button are ours.
vcl::TFont AskFont(QWidget* parent, const vcl::TFont& initial, const std::function<void(const vcl::TFont&)>& apply) {
    QDialog dialog(parent);
    // Spelled out here: lupdate loses TDialogs in a function returning vcl::TFont.
    dialog.setWindowTitle(QCoreApplication::translate("app::Dialogs", "Font"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* fonts = new QFontDialog(&dialog);
    // As a plain widget the font dialog sits in this layout instead of opening a window of its
    // own. That needs Qt's dialog rather than the native one, and its buttons are off because the
    // row below serves the whole.
    fonts->setWindowFlags(Qt::Widget);
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts->setCurrentFont(vcl::ToQFont(initial));
    layout->addWidget(fonts);
    // The font dialog inside is a dialog of its own: Esc and Enter close
    // it, which would leave an empty frame. They answer for the whole.
    QObject::connect(fonts, &QDialog::rejected, &dialog, &QDialog::reject);
    QObject::connect(fonts, &QDialog::accepted, &dialog, &QDialog::accept);
    // Held apart from the Qt font, which has no colour. The colour button changes it and current()
    // reads it, both by reference.
    vcl::TColor colour = initial.Color;
    auto* colourButton =
        new QPushButton(Swatch(colour), QCoreApplication::translate("app::Dialogs", "&Colour\u2026"), &dialog);
    colourButton->setObjectName(QStringLiteral("colour"));
    layout->addWidget(colourButton, 0, Qt::AlignLeft);
    QObject::connect(colourButton, &QPushButton::clicked, &dialog, [&] {
        const QColor chosen = QColorDialog::getColor(vcl::ToQColor(colour), &dialog);
        // Cancelling the colour dialog gives an invalid colour; the one held then stays.
        if (!chosen.isValid()) return;
        // Red goes into the lowest byte and blue into the third: red 255, green 128, blue 0 gives
        // 0x0080FF.
        colour = static_cast<vcl::TColor>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
        colourButton->setIcon(Swatch(colour));
    });
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, &dialog);
    layout->addWidget(buttons);
    // Reads the font as the dialog stands now, for Apply and OK alike. Charset is carried over
    // from initial, since the conversion is given just the Qt font and the colour.
    auto current = [&] {
        vcl::TFont font = vcl::FromQFont(fonts->currentFont(), colour);
        font.Charset = initial.Charset;
        return font;
    };
    // The result when OK is not pressed: initial, or the font last applied, so a Cancel after
    // Apply still returns the applied one.
    vcl::TFont answer = initial;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Apply leaves the dialog open, so apply may run several times before AskFont returns.
    QObject::connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, &dialog, [&] {
        answer = current();
        apply(answer);
    });
    if (dialog.exec() == QDialog::Accepted) answer = current();
    return answer;
}

void ShowErrorBox(QWidget* parent, const QString& message) {
    QMessageBox::critical(parent, WindowCaptionText(), message);
}

bool AskQuitWithoutSaving(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Warning, WindowCaptionText(), message, QMessageBox::NoButton, parent);
    box.setInformativeText(TDialogs::tr("The settings cannot be saved until the box is mended."));
    QPushButton* quit = box.addButton(TDialogs::tr("&Quit Without Saving"), QMessageBox::DestructiveRole);
    // Enter and Esc both lead here: it is the default button and, as the one button with a reject
    // role, the one Qt takes for Esc. Quitting without saving thus needs a deliberate choice.
    QPushButton* stay = box.addButton(TDialogs::tr("&Mend the Box"), QMessageBox::RejectRole);
    box.setDefaultButton(stay);
    box.exec();
    return box.clickedButton() == quit;
}

void ShowAbout(QWidget* parent) {
    QMessageBox::about(
        parent, TDialogs::tr("About Vantrel"),
        TDialogs::tr("<b>Vantrel</b><p>Prints sheets of barcode labels with consecutive serial "
                     "codes in 23 linear symbologies and, through libzint, QR Code, Data Matrix and the GS1 "
                     "symbols; on bought label sheets, from a list file too.</p>"));
}

bool AskReplace(QWidget* parent, const QString& path) {
    QMessageBox box(QMessageBox::Warning, WindowCaptionText(),
                    TDialogs::tr("\"%1\" exists already.").arg(QDir::toNativeSeparators(path)), QMessageBox::NoButton,
                    parent);
    box.setInformativeText(TDialogs::tr("Replace it?"));
    QPushButton* replace = box.addButton(TDialogs::tr("&Replace"), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(QMessageBox::Cancel);
    // Enter and Esc both keep the file; the answer is true for the Replace button alone.
    box.setDefaultButton(keep);
    box.exec();
    return box.clickedButton() == replace;
}

} // namespace

// The context must match the one in the QT_TRANSLATE_NOOP of WindowCaption, under which the title
// is translated; with another, the English text would show.
QString WindowCaptionText() { return QCoreApplication::translate("app::TBarCodeForm", WindowCaption); }

// Works on its own copy, so the caller's hooks change only if they were moved in. scheduleLive is
// not filled: left empty, it tells the window to use its own timer.
TFormHooks WithRealDialogs(TFormHooks hooks) {
    if (!hooks.askBitmapFileName) hooks.askBitmapFileName = AskBitmapFileName;
    if (!hooks.askFont) hooks.askFont = AskFont;
    if (!hooks.showError) hooks.showError = ShowErrorBox;
    if (!hooks.askPrint) hooks.askPrint = AskPrint;
    if (!hooks.askCalibration) hooks.askCalibration = AskCalibration;
    if (!hooks.askListFileName) hooks.askListFileName = AskListFileName;
    if (!hooks.askPdfFileName) hooks.askPdfFileName = AskPdfFileName;
    if (!hooks.askQuitWithoutSaving) hooks.askQuitWithoutSaving = AskQuitWithoutSaving;
    if (!hooks.showAbout) hooks.showAbout = ShowAbout;
    if (!hooks.openUrl) hooks.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    if (!hooks.askReplace) hooks.askReplace = AskReplace;
    if (!hooks.askPrintTarget) hooks.askPrintTarget = AskPrintTarget;
    // Only stored here; the database is read when the hook is called.
    if (!hooks.loadTemplates) hooks.loadTemplates = [] { return templates::TTemplateDatabase::Load(); };
    hooks.series = WithRealSeriesDialogs(std::move(hooks.series));
    return hooks;
}

// The file is asked for first, so a printer that has both a file and a queue name gives the file.
// With neither, the job goes to the default printer.
TZrPrintTarget PrintTargetOf(const QPrinter& printer) {
    if (!printer.outputFileName().isEmpty()) return {TZrPrintTarget::PdfFile, printer.outputFileName().toStdString()};
    if (printer.printerName().isEmpty()) return {TZrPrintTarget::DefaultPrinter, {}};
    return {TZrPrintTarget::Queue, printer.printerName().toStdString()};
}

// The message itself is never translated here: fixed texts reach the box as
// they are, and the others come translated from where they are made.
std::string ErrorBoxText(const std::string& message) {
    // "Disk full" gets a stop, while "Disk full." and "failed (5)" stay as they are, since ')'
    // sorts before '.'. The unsigned comparison makes the last byte of a non-ASCII UTF-8 letter
    // sort after '.' where char is signed too. An empty message has no last character and is
    // passed through.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}

} // namespace app
