#include "app/window/BarCodeForm.h"

#include "app/settings/LogFont.h"
#include "app/settings/SettingsFile.h"
#include "platform/SysUtils.h"
#include "platform/qt/QtCanvas.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <memory>

namespace app {

namespace {

const char* const kCaption = "Barcode Printing";

// Texts cross the window's boundary as ISO 8859-1; a character outside it becomes '?'.
std::string TextOf(const QLineEdit* box) { return box->text().toLatin1().toStdString(); }
void SetTextOf(QLineEdit* box, const std::string& text) { box->setText(QString::fromLatin1(text.c_str())); }

// Decimals are written and read with '.' whatever the locale, so the design
// defaults ("15.15") and a settings file mean the same on every machine.
constexpr char kDecimalSeparator = '.';
double FloatOf(const QLineEdit* box) { return vcl::StrToFloat(TextOf(box), kDecimalSeparator); }
void SetFloatOf(QLineEdit* box, double v) { SetTextOf(box, vcl::FloatToStr(v, kDecimalSeparator)); }
std::int32_t IntOf(const QLineEdit* box) { return vcl::StrToInt(TextOf(box)); }
void SetIntOf(QLineEdit* box, std::int64_t v) { SetTextOf(box, vcl::IntToStr(v)); }

// The busy pointer, given back however the run ends.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Marks a run as going on while it lasts: the progress dialog processes
// events, and a click must not start a second run inside the first.
struct RunningFlag {
    explicit RunningFlag(bool& flag) : FFlag(flag) { FFlag = true; }
    ~RunningFlag() { FFlag = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& FFlag;
};

// --- Artwork, drawn at start-up -------------------------------------------

QPixmap Glyph(char kind) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor ink(30, 60, 120);
    p.setPen(QPen(ink, 1.5));
    switch (kind) {
    case 'r': { // refresh: an open circle with an arrow head
        p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
        QPainterPath head;
        head.moveTo(11, 1);
        head.lineTo(14, 5);
        head.lineTo(9, 6);
        head.closeSubpath();
        p.fillPath(head, ink);
        break;
    }
    case '+':
    case '-': // zoom: a magnifier with a sign
        p.drawEllipse(QRectF(2, 2, 9, 9));
        p.setPen(QPen(ink, 2.5));
        p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
        p.setPen(QPen(ink, 1.2));
        p.drawLine(QPointF(4.5, 6.5), QPointF(8.5, 6.5));
        if (kind == '+') p.drawLine(QPointF(6.5, 4.5), QPointF(6.5, 8.5));
        break;
    case 'p': // printer
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(170, 180, 200));
        p.drawRect(QRectF(1.5, 6.5, 13, 5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        break;
    case 'x': // exit: an open door
        p.drawRect(QRectF(2.5, 1.5, 8, 13));
        p.setBrush(QColor(150, 100, 50));
        p.drawPolygon(QPolygonF({QPointF(2.5, 1.5), QPointF(7.5, 3.5), QPointF(7.5, 15.5), QPointF(2.5, 14.5)}));
        p.drawLine(QPointF(10, 8), QPointF(15, 8));
        break;
    case 'f': { // font: a large A
        QFont f;
        f.setPixelSize(14);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case 's': // save: a bitmap with bars
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        for (int x : {4, 6, 9, 11}) p.fillRect(QRectF(x, 4, x == 6 ? 2 : 1, 8), Qt::black);
        break;
    default: break;
    }
    return QPixmap::fromImage(image);
}

QPixmap Banner() {
    QImage image(411, 67, QImage::Format_RGB888);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 411, 67);
    sky.setColorAt(0, QColor(20, 40, 90));
    sky.setColorAt(1, QColor(60, 120, 190));
    p.fillRect(image.rect(), sky);
    // A strip of bars in the manner of a symbol, from a fixed width sequence.
    const int widths[] = {1, 1, 2, 1, 3, 1, 1, 2, 2, 1, 1, 3, 1, 2, 1, 1, 2, 1, 3, 2, 1, 1, 2, 1, 1};
    int x = 270;
    bool bar = true;
    for (int w : widths) {
        if (bar) p.fillRect(x, 12, w * 3, 43, Qt::white);
        x += w * 3;
        bar = !bar;
    }
    QFont title;
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(16, 4, 250, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vantrel"));
    QFont sub;
    sub.setPixelSize(12);
    p.setFont(sub);
    p.setPen(QColor(210, 225, 245));
    p.drawText(QRect(18, 42, 250, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Barcode label sheets"));
    return QPixmap::fromImage(image);
}

// --- The real dialogs -------------------------------------------------------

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
    QMessageBox::critical(parent, QString::fromLatin1(kCaption), message);
}

template <class T> T* Place(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

QLabel* Caption(QWidget* parent, const char* text, int x, int y, int w = 80) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setGeometry(x, y, w, 16);
    return label;
}

QLineEdit* Box(QWidget* parent, const char* name, const char* text, int x, int y, int w) {
    auto* box = Place<QLineEdit>(parent, name, x, y, w, 21);
    box->setText(QString::fromLatin1(text));
    return box;
}

// Read-only boxes are grey, as the user cannot type in them.
void MakeReadOnly(QLineEdit* box) {
    box->setReadOnly(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    box->setPalette(palette);
}

QPushButton* Button(QWidget* parent, const char* name, const char* text, char glyph, int x, int y, int w, int h = 25) {
    auto* button = Place<QPushButton>(parent, name, x, y, w, h);
    button->setText(QString::fromLatin1(text));
    button->setIcon(QIcon(Glyph(glyph)));
    return button;
}

} // namespace

std::string ErrorBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}

// --- TUpDown ------------------------------------------------------------------

TUpDown::TUpDown(QLineEdit* associate, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), FAssociate(associate), FMin(minimum), FMax(maximum), FPosition(minimum) {
    auto* up = new QToolButton(this);
    auto* down = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    up->setObjectName(QStringLiteral("up"));
    down->setObjectName(QStringLiteral("down"));
    up->setAutoRepeat(true);
    down->setAutoRepeat(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up);
    layout->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TUpDown::SetPosition(int v) { FPosition = std::clamp(v, FMin, FMax); }

void TUpDown::Step(int direction) {
    std::int32_t typed = 0;
    if (!FAssociate->isReadOnly() && vcl::TryStrToInt(TextOf(FAssociate), typed)) SetPosition(typed);
    SetPosition(FPosition + direction);
    SetIntOf(FAssociate, FPosition);
}

// --- TBarCodeForm -----------------------------------------------------------

TBarCodeForm::TBarCodeForm(TFormHooks hooks, QWidget* parent) : QWidget(parent), FHooks(std::move(hooks)) {
    if (!FHooks.askBitmapFileName) FHooks.askBitmapFileName = AskBitmapFileName;
    if (!FHooks.askFont) FHooks.askFont = AskFont;
    if (!FHooks.showError) FHooks.showError = ShowErrorBox;

    BuildControls();
    // The cell image is a member: it exists from here on, never shown.
    if (!LoadSettings()) {
        pageSize->setCurrentIndex(1);
        codeFormat->setCurrentIndex(0);
    }
    if (displayText->isChecked()) Barcode1.SetShowText(barcode::bcoCode);
    Barcode1.SetTop(0);
    Barcode1.SetLeft(0);
    Barcode1.SetHeight(100);
    Barcode1.SetAngle(0);
    Guarded([this] { pageSizeChange(); });
    // A first run that fails (a damaged settings file, say) shows its message
    // and leaves the window open, so the user can mend the box.
    Guarded([this] { refreshClick(); });
}

TBarCodeForm::~TBarCodeForm() = default;

void TBarCodeForm::BuildControls() {
    setWindowTitle(QString::fromLatin1(kCaption));
    setFixedSize(731, 533);
    setFont(vcl::ToQFont(vcl::TFont{})); // MS Sans Serif, height -11
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Image1 = Place<QLabel>(this, "Image1", 0, 0, 393, 65);
    Image1->setPixmap(Banner());

    auto* barcodeGroup = Place<QGroupBox>(this, "GroupBox1", 24, 80, 369, 113);
    barcodeGroup->setTitle(QStringLiteral("Barcode Setting"));
    Caption(barcodeGroup, "Initial String:", 8, 22);
    barcodeText = Box(barcodeGroup, "barcodeText", "KORVA-", 84, 19, 90);
    SetBoxFont(DefaultBoxFont());
    fontButton = Button(barcodeGroup, "fontButton", "Set &Font", 'f', 178, 17, 84);
    BitBtn3 = Button(barcodeGroup, "BitBtn3", "&Save Barcode", 's', 265, 17, 98);

    Caption(barcodeGroup, "Initial Value:", 8, 52);
    value = Box(barcodeGroup, "value", "10", 84, 49, 48);
    Caption(barcodeGroup, "Increment:", 138, 52, 64);
    increment = Box(barcodeGroup, "increment", "1", 204, 49, 40);
    Caption(barcodeGroup, "Length:", 250, 52, 46);
    length = Box(barcodeGroup, "length", "4", 298, 49, 40);
    MakeReadOnly(length);
    lenUpDown = new TUpDown(length, 2, 9, barcodeGroup);
    lenUpDown->setObjectName(QStringLiteral("lenUpDown"));
    lenUpDown->setGeometry(338, 49, 16, 21);
    lenUpDown->SetPosition(4);

    Caption(barcodeGroup, "Height:", 8, 84, 46);
    barHeight = Box(barcodeGroup, "barHeight", "10", 56, 81, 34);
    barUpDown = new TUpDown(barHeight, 1, 100, barcodeGroup);
    barUpDown->setObjectName(QStringLiteral("barUpDown"));
    barUpDown->setGeometry(90, 81, 16, 21);
    barUpDown->SetPosition(10);
    Caption(barcodeGroup, "(mm)", 109, 84, 30);
    Caption(barcodeGroup, "Format:", 140, 84, 44);
    codeFormat = Place<QComboBox>(barcodeGroup, "codeFormat", 184, 81, 84, 21);
    for (const char* item : FormatItems) codeFormat->addItem(QString::fromLatin1(item));
    codeFormat->setCurrentIndex(-1);
    displayText = Place<QCheckBox>(barcodeGroup, "displayText", 272, 83, 94, 17);
    displayText->setText(QStringLiteral("Display Text"));
    displayText->setChecked(true);

    auto* pageGroup = Place<QGroupBox>(this, "GroupBox2", 24, 208, 369, 145);
    pageGroup->setTitle(QStringLiteral("Page Setup"));
    Caption(pageGroup, "Page Size:", 8, 28, 56);
    pageSize = Place<QComboBox>(pageGroup, "pageSize", 64, 25, 80, 21);
    for (const char* item : PaperItems) pageSize->addItem(QString::fromLatin1(item));
    pageSize->setCurrentIndex(-1);
    Caption(pageGroup, "Height:", 8, 60, 40);
    pageHeight = Box(pageGroup, "pageHeight", "297", 64, 57, 49);
    MakeReadOnly(pageHeight);
    Caption(pageGroup, "(mm)", 116, 60, 34);
    Caption(pageGroup, "Width:", 8, 90, 40);
    pageWidth = Box(pageGroup, "pageWidth", "210", 64, 87, 49);
    MakeReadOnly(pageWidth);
    Caption(pageGroup, "(mm)", 116, 90, 34);
    Caption(pageGroup, "Page:", 8, 120, 40);
    pageNo = Box(pageGroup, "pageNo", "1", 64, 117, 49);

    auto* marginGroup = Place<QGroupBox>(pageGroup, "GroupBox4", 152, 8, 201, 129);
    marginGroup->setTitle(QStringLiteral("Margin"));
    Caption(marginGroup, "Top (mm)", 16, 26, 52);
    topMargin = Box(marginGroup, "topMargin", "15.15", 72, 22, 57);
    Caption(marginGroup, "Left (mm)", 8, 48, 57);
    leftMargin = Box(marginGroup, "leftMargin", "10", 8, 64, 57);
    Caption(marginGroup, "Right (mm)", 128, 48, 70);
    rightMargin = Box(marginGroup, "rightMargin", "10", 136, 64, 57);
    Caption(marginGroup, "Bottom (mm)", 6, 100, 76);
    bottomMargin = Box(marginGroup, "bottomMargin", "15.15", 84, 97, 57);

    auto* cellGroup = Place<QGroupBox>(this, "GroupBox3", 24, 368, 369, 81);
    cellGroup->setTitle(QStringLiteral("Cell Setting"));
    Caption(cellGroup, "Height:", 8, 26, 40);
    cellHeight = Box(cellGroup, "cellHeight", "15", 56, 23, 57);
    Caption(cellGroup, "(mm)", 116, 26, 34);
    Caption(cellGroup, "Width:", 8, 54, 40);
    cellWidth = Box(cellGroup, "cellWidth", "50", 56, 51, 57);
    Caption(cellGroup, "(mm)", 116, 54, 34);
    Caption(cellGroup, "Column:", 184, 26, 48);
    col = Box(cellGroup, "col", "4", 240, 23, 49);
    Caption(cellGroup, "Row:", 184, 54, 48);
    row = Box(cellGroup, "row", "18", 240, 51, 49);

    ZrPreview1 = new TZrPreview(this);
    ZrPreview1->setObjectName(QStringLiteral("ZrPreview1"));
    ZrPreview1->setGeometry(400, 8, 305, 409);
    ZrPreview1->SetZoomRange(10, 200);
    ZrPreview1->SetZoomIncrement(10);
    ZrPreview1->SetZoom(30);
    ZrPreview1->SetTitle("<document>");

    refresh = Button(this, "refresh", "&Refresh", 'r', 454, 424, 77);
    zoomIn = Button(this, "zoomIn", "Zoom In", '+', 536, 424, 82);
    zoomOut = Button(this, "zoomOut", "Zoom Out", '-', 624, 424, 82);

    auto* strip = Place<QFrame>(this, "Panel1", 0, 533 - 41, 731, 41);
    strip->setFrameShape(QFrame::StyledPanel);
    auto* buttons = Place<QWidget>(strip, "Panel2", 731 - 338, 0, 338, 41);
    print = Button(buttons, "print", "&Print", 'p', 94, 8, 110);
    BitBtn1 = Button(buttons, "BitBtn1", "&Exit", 'x', 216, 8, 110);

    auto on = [this](auto* sender, auto signal, void (TBarCodeForm::*handler)()) {
        connect(sender, signal, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    on(BitBtn1, &QPushButton::clicked, &TBarCodeForm::BitBtn1Click);
    on(print, &QPushButton::clicked, &TBarCodeForm::printClick);
    on(refresh, &QPushButton::clicked, &TBarCodeForm::refreshClick);
    on(zoomIn, &QPushButton::clicked, &TBarCodeForm::zoomInClick);
    on(zoomOut, &QPushButton::clicked, &TBarCodeForm::zoomOutClick);
    on(fontButton, &QPushButton::clicked, &TBarCodeForm::fontButtonClick);
    on(BitBtn3, &QPushButton::clicked, &TBarCodeForm::BitBtn3Click);
    // A list's change event is the user's choice only; the check box's click
    // also follows a change of its state by the program.
    on(pageSize, &QComboBox::activated, &TBarCodeForm::pageSizeChange);
    on(displayText, &QCheckBox::toggled, &TBarCodeForm::displayTextClick);

    ApplyLabelDesign(Barcode1);
}

void TBarCodeForm::Guarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

void TBarCodeForm::ShowError(const std::string& message) {
    FHooks.showError(this, QString::fromLatin1(ErrorBoxText(message).c_str()));
}

void TBarCodeForm::SetBoxFont(const vcl::TFont& font) {
    FBoxFont = font;
    barcodeText->setFont(vcl::ToQFont(font));
    QPalette palette = barcodeText->palette();
    palette.setColor(QPalette::Text, vcl::ToQColor(font.Color));
    barcodeText->setPalette(palette);
}

// --- Settings ---------------------------------------------------------------

void TBarCodeForm::CollectSettings() {
    switch (codeFormat->currentIndex()) {
    case 0:
    case 1: FSettings.SetPrefix(TextOf(barcodeText)); break;
    case 2:
    case 3: FSettings.SetPrefix(vcl::AnsiUpperCase(TextOf(barcodeText))); break;
    default: break; // no symbology chosen: the stored prefix stands
    }
    FSettings.value = IntOf(value);
    FSettings.increment = IntOf(increment);
    FSettings.displayText = displayText->isChecked() ? 1 : 0;
    FSettings.barHeight = IntOf(barHeight);
    FSettings.pageSize = pageSize->currentIndex();
    FSettings.pageHeight = FloatOf(pageHeight);
    FSettings.pageWidth = FloatOf(pageWidth);
    FSettings.pageNo = IntOf(pageNo);
    FSettings.topMargin = FloatOf(topMargin);
    FSettings.leftMargin = FloatOf(leftMargin);
    FSettings.rightMargin = FloatOf(rightMargin);
    FSettings.bottomMargin = FloatOf(bottomMargin);
    FSettings.cellHeight = FloatOf(cellHeight);
    FSettings.cellWidth = FloatOf(cellWidth);
    FSettings.col = IntOf(col);
    FSettings.row = IntOf(row);
    FSettings.length = IntOf(length);
    FSettings.codeFormat = static_cast<std::int16_t>(codeFormat->currentIndex());
}

bool TBarCodeForm::LoadSettings() {
    std::optional<vcl::TFont> font;
    if (!ReadSettingsFile(QString::fromLatin1(SettingsFileName), FSettings, font)) return false;
    if (font) SetBoxFont(*font);
    // Stored values go in as they are; one that does not convert (NaN, say)
    // reports itself at the first run, as a typed one would.
    SetIntOf(value, FSettings.value);
    SetIntOf(increment, FSettings.increment);
    displayText->setChecked(FSettings.displayText != 0);
    SetIntOf(barHeight, FSettings.barHeight);
    barUpDown->SetPosition(static_cast<std::int16_t>(FSettings.barHeight));
    pageSize->setCurrentIndex(FSettings.pageSize >= 0 && FSettings.pageSize < pageSize->count() ? FSettings.pageSize
                                                                                                : -1);
    SetFloatOf(pageHeight, FSettings.pageHeight);
    SetFloatOf(pageWidth, FSettings.pageWidth);
    SetIntOf(pageNo, FSettings.pageNo);
    SetFloatOf(topMargin, FSettings.topMargin);
    SetFloatOf(leftMargin, FSettings.leftMargin);
    SetFloatOf(rightMargin, FSettings.rightMargin);
    SetFloatOf(bottomMargin, FSettings.bottomMargin);
    SetFloatOf(cellHeight, FSettings.cellHeight);
    SetFloatOf(cellWidth, FSettings.cellWidth);
    SetIntOf(col, FSettings.col);
    SetIntOf(row, FSettings.row);
    SetIntOf(length, FSettings.length);
    lenUpDown->SetPosition(static_cast<std::int16_t>(FSettings.length));
    codeFormat->setCurrentIndex(
        FSettings.codeFormat >= 0 && FSettings.codeFormat < codeFormat->count() ? FSettings.codeFormat : -1);
    // The series goes on where it stopped: an advanced prefix must not
    // fall back to the design text and print the same serials again.
    if (const std::string prefix = FSettings.Prefix(); !prefix.empty()) SetTextOf(barcodeText, prefix);
    return true;
}

void TBarCodeForm::SaveSettings() {
    CollectSettings();
    WriteSettingsFile(QString::fromLatin1(SettingsFileName), FSettings, FBoxFont);
}

// --- Closing ------------------------------------------------------------------

bool TBarCodeForm::FormClose() {
    if (FRunning) return false;
    try {
        SaveSettings();
    } catch (const vcl::EConvertError& e) {
        ShowError(e.what()); // a box to mend: the window stays
        return false;
    } catch (const std::exception& e) {
        ShowError(e.what()); // the file could not be written: say so, and close all the same
    }
    hide();
    cellImage.Clear();
    return true;
}

void TBarCodeForm::closeEvent(QCloseEvent* event) {
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

// --- Runs ---------------------------------------------------------------------

RunProgress TBarCodeForm::Progress(bool printing) {
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    auto dialog = std::make_shared<std::unique_ptr<QProgressDialog>>();
    auto lastEvents = std::make_shared<qint64>(0);
    return [this, printing, timer, dialog, lastEvents](int done, int total, int labels) {
        const qint64 now = timer->elapsed();
        if (!*dialog) {
            if (now < 500) return true; // short runs show nothing
            auto box = std::make_unique<QProgressDialog>(this);
            box->setWindowTitle(QString::fromLatin1(kCaption));
            box->setWindowModality(Qt::WindowModal);
            box->setAutoClose(false);
            box->setAutoReset(false);
            box->setMinimumDuration(0);
            *dialog = std::move(box);
        }
        QProgressDialog& box = **dialog;
        if (now - *lastEvents < 50 && done < total) return !box.wasCanceled();
        *lastEvents = now;
        box.setMaximum(std::max(total, 1));
        box.setValue(std::clamp(done, 0, std::max(total, 1)));
        const int sheet = std::min(done + 1, std::max(total, 1));
        box.setLabelText(printing
                             ? QStringLiteral("Printing sheet %1 of %2, %3 labels").arg(sheet).arg(total).arg(labels)
                             : QStringLiteral("Drawing the preview, %1 labels").arg(labels));
        QCoreApplication::processEvents();
        return !box.wasCanceled();
    };
}

void TBarCodeForm::refreshClick() {
    if (FRunning) return;
    CollectSettings();
    FRun.PrepareRun(FSettings);
    BusyCursor busy;
    RunningFlag running(FRunning);
    FRun.PreviewRun(*ZrPreview1, FBoxFont, Progress(false));
}

void TBarCodeForm::printClick() {
    if (FRunning) return;
    CollectSettings();
    FRun.PrepareRun(FSettings);
    {
        BusyCursor busy;
        RunningFlag running(FRunning);
        if (FRun.PrintRun(*ZrPreview1, FBoxFont, PrintTarget, Progress(true))) {
            SetTextOf(barcodeText, FRun.WorkPrefix());
            SetIntOf(value, FRun.RunningNumber());
        }
    }
    // After a cancelled print too, so the preview shows the sheet the next print starts with.
    refreshClick();
}

// --- Other commands -----------------------------------------------------------

void TBarCodeForm::pageSizeChange() {
    const std::optional<TZrPaperSize> paper = PaperOfItem(pageSize->currentIndex());
    if (!paper) return;
    ZrPreview1->SetPaperSize(*paper);
    SetFloatOf(pageHeight, ZrPreview1->PageHeight().GetAsMm());
    SetFloatOf(pageWidth, ZrPreview1->PageWidth().GetAsMm());
}

void TBarCodeForm::zoomInClick() {
    ZrPreview1->SetZoom(ZrPreview1->Zoom() + ZrPreview1->ZoomIncrement());
    ZrPreview1->UpdatePreview();
}

void TBarCodeForm::zoomOutClick() {
    if (ZrPreview1->Zoom() <= ZrPreview1->ZoomIncrement()) return;
    ZrPreview1->SetZoom(ZrPreview1->Zoom() - ZrPreview1->ZoomIncrement());
    ZrPreview1->UpdatePreview();
}

void TBarCodeForm::fontButtonClick() {
    const vcl::TFont chosen = FHooks.askFont(this, FBoxFont, [this](const vcl::TFont& font) { SetBoxFont(font); });
    SetBoxFont(chosen);
}

void TBarCodeForm::displayTextClick() {
    Barcode1.SetShowText(displayText->isChecked() ? barcode::bcoCode : barcode::bcoNone);
}

void TBarCodeForm::BitBtn3Click() {
    std::optional<QString> name = FHooks.askBitmapFileName(this);
    if (!name || name->isEmpty() || cellImage.Bitmap().isNull()) return;
    QString path = *name;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".bmp");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!cellImage.Bitmap().save(&buffer, "BMP"))
        throw vcl::EFileError(vcl::Format("Cannot write the bitmap \"%s\": it could not be encoded",
                                          QFileInfo(path).absoluteFilePath().toLatin1().constData()));
    // Replaces an existing file without a question, and only once the new one is whole.
    WriteFileReplacing(path, bytes, "the bitmap");
}

void TBarCodeForm::BitBtn1Click() { close(); }

} // namespace app
