#include "app/window/PrintDialog.h"

#include "app/window/Dialogs.h"
#include "platform/qt/QtText.h"

#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QVBoxLayout>

namespace app {

std::optional<TPrintChoice> AskPrint(QWidget* parent, const TPrintChoice& initial, bool sheetsFixed,
                                     const TPrintSummary& summary) {
    QPrinter printer;
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print"));
    // The job holds every sheet once: Qt's page ranges and copies have no say.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);

    auto* labels = new QWidget;
    labels->setObjectName(QStringLiteral("labelsTab"));
    labels->setWindowTitle(QStringLiteral("Labels"));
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
    rows->addRow(QStringLiteral("S&heets:"), sheets);
    rows->addRow(QStringLiteral("Start at la&bel:"), start);
    auto* what = new QLabel(labels);
    what->setObjectName(QStringLiteral("printSummary"));
    what->setWordWrap(true);
    auto* column = new QVBoxLayout(labels);
    column->addLayout(rows);
    column->addWidget(what);
    column->addStretch(1);
    auto update = [&] {
        QString text = vcl::FromLatin1(ErrorBoxText(summary(sheets->value(), start->value())));
        if (sheetsFixed) text += QStringLiteral("\nThe sheets follow from the list's rows.");
        what->setText(text);
        // Shown on the first tab too, where the queue is chosen.
        dialog.setWindowTitle(QStringLiteral("Print: ") + text.section('\n', 0, 0));
    };
    QObject::connect(sheets, &QSpinBox::valueChanged, &dialog, update);
    QObject::connect(start, &QSpinBox::valueChanged, &dialog, update);
    update();
    dialog.setOptionTabs({labels});

    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    if (printer.copyCount() > 1) {
        // Copies of a sheet are its serials again.
        QMessageBox::warning(parent, QStringLiteral("Print"),
                             QStringLiteral("%1 copies would print every serial %1 times: print more sheets instead. "
                                            "Nothing is printed.")
                                 .arg(printer.copyCount()));
        return std::nullopt;
    }
    return TPrintChoice{PrintTargetOf(printer), sheets->value(), start->value()};
}

} // namespace app
