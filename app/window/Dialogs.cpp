#include "app/window/Dialogs.h"

#include "platform/qt/QtCanvas.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {

std::optional<QString> AskBitmapFileName(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Save Picture As"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Bitmaps (*.bmp)"));
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

// Qt's font dialog offers strike-out and underline; the colour and the Apply
// button are ours.
vcl::TFont AskFont(QWidget* parent, const vcl::TFont& initial, const std::function<void(const vcl::TFont&)>& apply) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Font"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* fonts = new QFontDialog(&dialog);
    fonts->setWindowFlags(Qt::Widget);
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts->setCurrentFont(vcl::ToQFont(initial));
    layout->addWidget(fonts);
    vcl::TColor colour = initial.Color;
    auto* colourButton = new QPushButton(QStringLiteral("&Colour..."), &dialog);
    layout->addWidget(colourButton, 0, Qt::AlignLeft);
    QObject::connect(colourButton, &QPushButton::clicked, &dialog, [&] {
        const QColor chosen = QColorDialog::getColor(vcl::ToQColor(colour), &dialog);
        if (chosen.isValid())
            colour = static_cast<vcl::TColor>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
    });
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, &dialog);
    layout->addWidget(buttons);
    auto current = [&] {
        vcl::TFont font = vcl::FromQFont(fonts->currentFont(), colour);
        font.Charset = initial.Charset;
        return font;
    };
    vcl::TFont answer = initial;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, &dialog, [&] {
        answer = current();
        apply(answer);
    });
    if (dialog.exec() == QDialog::Accepted) answer = current();
    return answer;
}

void ShowErrorBox(QWidget* parent, const QString& message) {
    QMessageBox::critical(parent, QString::fromLatin1(WindowCaption), message);
}

} // namespace

TFormHooks WithRealDialogs(TFormHooks hooks) {
    if (!hooks.askBitmapFileName) hooks.askBitmapFileName = AskBitmapFileName;
    if (!hooks.askFont) hooks.askFont = AskFont;
    if (!hooks.showError) hooks.showError = ShowErrorBox;
    return hooks;
}

std::string ErrorBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}

} // namespace app
