/*
 * Runs the modal dialog in which a user picks a print queue and sets its two offsets and its
 * scale. The values shown come from initial or from the caller's stored function, and the answer
 * goes back as one choice, with a flag that asks for the calibration page. Nothing is saved or
 * printed here; that is left to the caller.
 */
#include "app/window/CalibrationDialog.h"

#include "app/runs/CalibrationPage.h"
#include "app/window/Decimals.h"
#include "app/window/Dialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {

struct TCalibrationTexts {
    Q_DECLARE_TR_FUNCTIONS(app::CalibrationDialog)
};

// The box belongs to parent. A value set later is held between low and high and rounded to two
// places, so 0.126 shows as 0.13; the suffix is display only and is no part of value().
QDoubleSpinBox* Number(QWidget* parent, const char* name, double low, double high, const char* suffix) {
    auto* box = new TDecimalSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    box->setDecimals(2);
    box->setSingleStep(0.1);
    box->setSuffix(QString::fromLatin1(suffix));
    return box;
}

} // namespace

std::optional<TCalibrationChoice>
AskCalibration(QWidget* parent, const TCalibrationChoice& initial,
               const std::function<TPrinterCalibration(const std::string& queue)>& stored) {
    QDialog dialog(parent);
    dialog.setWindowTitle(TCalibrationTexts::tr("Printer Calibration"));
    auto* column = new QVBoxLayout(&dialog);
    // The inset is filled in after the translation, so the text follows CalibrationMarkInsetMm
    // without being translated anew.
    auto* note =
        new QLabel(TCalibrationTexts::tr(
                       "Print the calibration page, measure with a ruler where its crosses lie (each %1 mm from the "
                       "edges of its corner) and correct the values as the page says. They apply to prints to this "
                       "queue only, never to the preview or a PDF file.")
                       .arg(CalibrationMarkInsetMm),
                   &dialog);
    note->setWordWrap(true);
    column->addWidget(note);
    auto* rows = new QFormLayout;
    auto* queue = new QComboBox(&dialog);
    queue->setObjectName(QStringLiteral("calibrationQueue"));
    // Editable, so that a queue the desktop does not list can be typed.
    queue->setEditable(true);
    queue->addItems(QPrinterInfo::availablePrinterNames());
    auto* offsetX = Number(&dialog, "offsetX", -MaxCalibrationOffsetMm, MaxCalibrationOffsetMm, " mm");
    auto* offsetY = Number(&dialog, "offsetY", -MaxCalibrationOffsetMm, MaxCalibrationOffsetMm, " mm");
    auto* scale = Number(&dialog, "scale", MinCalibrationScale, MaxCalibrationScale, " %");
    rows->addRow(TCalibrationTexts::tr("&Queue:"), queue);
    rows->addRow(TCalibrationTexts::tr("&Horizontal offset (right):"), offsetX);
    rows->addRow(TCalibrationTexts::tr("&Vertical offset (down):"), offsetY);
    rows->addRow(TCalibrationTexts::tr("&Scale:"), scale);
    column->addLayout(rows);
    auto show = [&](const TPrinterCalibration& c) {
        offsetX->setValue(c.offsetXMm);
        offsetY->setValue(c.offsetYMm);
        scale->setValue(c.scalePercent);
    };
    const QString first =
        initial.queue.empty() ? QPrinterInfo::defaultPrinterName() : QString::fromStdString(initial.queue);
    queue->setCurrentText(first);
    // A queue named by initial shows the values handed in with it, not what stored holds; without
    // a name, the default queue's stored values appear.
    show(initial.queue.empty() ? stored(first.toStdString()) : initial.calibration);
    // Fires at each change of the text, typed letters included: stored must answer for partial and
    // unknown names, and offsets already entered give way to what it returns.
    QObject::connect(queue, &QComboBox::currentTextChanged, &dialog,
                     [&](const QString& name) { show(stored(name.toStdString())); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // A button of ActionRole emits neither accepted nor rejected, so its own handler has to close
    // the dialog. printPage is what tells this way out from OK.
    QPushButton* page =
        buttons->addButton(TCalibrationTexts::tr("&Print Calibration Page"), QDialogButtonBox::ActionRole);
    page->setObjectName(QStringLiteral("printCalibrationPage"));
    bool printPage = false;
    QObject::connect(page, &QPushButton::clicked, &dialog, [&] {
        printPage = true;
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    column->addWidget(buttons);
    // A blank queue name counts as a cancel even after OK, since there would be no queue to keep
    // the values for.
    if (dialog.exec() != QDialog::Accepted || queue->currentText().trimmed().isEmpty()) return std::nullopt;
    return TCalibrationChoice{
        queue->currentText().trimmed().toStdString(), {offsetX->value(), offsetY->value(), scale->value()}, printPage};
}

} // namespace app
