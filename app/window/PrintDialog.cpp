/*
 * Shows the desktop's print dialog and reduces an accepted choice to a plain target; nothing is
 * printed here. Both entry points lend a local QPrinter to the dialog, which stores the user's
 * choice in it, and read the target back only after acceptance and after RefuseCopies has let it
 * pass. AskPrint also adds a tab with two number boxes, and each change there runs the caller's
 * summary again for the tab's text and the window title.
 */
#include "app/window/PrintDialog.h"

#include "app/i18n/Translators.h"
#include "app/window/Dialogs.h"
#include "platform/qt/QtText.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QVBoxLayout>

namespace app {

namespace {

struct TPrintTexts {
    Q_DECLARE_TR_FUNCTIONS(app::PrintDialog)
};

// True means the print must stop, and the user has then been told why. With a copy count of 3 the
// text reads "3 copies would print every serial 3 times", as the one arg call fills both %1 marks.
bool RefuseCopies(QWidget* parent, const QPrinter& printer) {
    if (printer.copyCount() <= 1) return false;
    // Copies of a sheet are its serials again.
    QMessageBox::warning(parent, TPrintTexts::tr("Print"),
                         TPrintTexts::tr("%1 copies would print every serial %1 times: print more sheets instead. "
                                         "Nothing is printed.")
                             .arg(printer.copyCount()));
    return true;
}

} // namespace

std::optional<TZrPrintTarget> AskPrintTarget(QWidget* parent, const TZrPrintTarget& initial) {
    QPrinter printer;
    // At most one of these two lines applies, so the dialog opens on the earlier queue or on the
    // earlier file.
    if (initial.kind == TZrPrintTarget::Queue) printer.setPrinterName(QString::fromStdString(initial.name));
    if (initial.kind == TZrPrintTarget::PdfFile) printer.setOutputFileName(QString::fromStdString(initial.name));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(TPrintTexts::tr("Reprint"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    // The order matters: after a cancel the copies are not looked at, so no warning follows a
    // dialog the user has already left.
    if (dialog.exec() != QDialog::Accepted || RefuseCopies(parent, printer)) return std::nullopt;
    return PrintTargetOf(printer);
}

std::optional<TPrintChoice> AskPrint(QWidget* parent, const TPrintChoice& initial, bool sheetsFixed,
                                     const TPrintSummary& summary) {
    QPrinter printer;
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(TPrintTexts::tr("Print"));
    // The job holds every sheet once: Qt's page ranges and copies have no say.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);

    // Made without a parent; setOptionTabs below passes its ownership to the dialog, and the boxes
    // inside go with it.
    auto* labels = new QWidget;
    labels->setObjectName(QStringLiteral("labelsTab"));
    labels->setWindowTitle(TPrintTexts::tr("Labels"));
    auto* rows = new QFormLayout;
    auto* sheets = new QSpinBox(labels);
    sheets->setObjectName(QStringLiteral("printSheets"));
    sheets->setRange(1, 100000);
    sheets->setValue(initial.sheets);
    sheets->setEnabled(!sheetsFixed);
    auto* start = new QSpinBox(labels);
    start->setObjectName(QStringLiteral("printStartLabel"));
    start->setRange(1, 100000);
    start->setValue(initial.startLabel);
    rows->addRow(TPrintTexts::tr("S&heets:"), sheets);
    rows->addRow(TPrintTexts::tr("Start at la&bel:"), start);
    auto* what = new QLabel(labels);
    what->setObjectName(QStringLiteral("printSummary"));
    what->setWordWrap(true);
    auto* column = new QVBoxLayout(labels);
    column->addLayout(rows);
    column->addWidget(what);
    column->addStretch(1);
    // Holds references to locals and to the caller's summary, which is sound because exec returns
    // before any of them ends.
    auto update = [&] {
        QString text = FromMessage(ErrorBoxText(summary(sheets->value(), start->value())));
        if (sheetsFixed)
            text += QStringLiteral("\n") + TPrintTexts::tr("The sheets follow from the list's rows or the Labels box.");
        what->setText(text);
        // Shown on the first tab too, where the queue is chosen.
        dialog.setWindowTitle(TPrintTexts::tr("Print: %1").arg(text.section('\n', 0, 0)));
    };
    QObject::connect(sheets, &QSpinBox::valueChanged, &dialog, update);
    QObject::connect(start, &QSpinBox::valueChanged, &dialog, update);
    // The boxes got their values before the signals were connected, so the first summary has to be
    // asked for by hand.
    update();
    dialog.setOptionTabs({labels});

    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    if (RefuseCopies(parent, printer)) return std::nullopt;
    // The boxes belong to the dialog and are read while it still exists.
    return TPrintChoice{PrintTargetOf(printer), sheets->value(), start->value()};
}

} // namespace app
