#include "app/window/BarCodeForm.h"

#include "app/settings/SettingsFile.h"
#include "app/settings/UserSettings.h"
#include "app/window/Artwork.h"
#include "app/window/UpDown.h"
#include "platform/SysUtils.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>

#include <memory>

namespace app {

namespace {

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

QLineEdit* Box(QWidget* parent, const char* name, int x, int y, int w) {
    return Place<QLineEdit>(parent, name, x, y, w, 21);
}

// Read-only boxes are grey, as the user cannot type in them.
void MakeReadOnly(QLineEdit* box) {
    box->setReadOnly(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    box->setPalette(palette);
}

QPushButton* Button(QWidget* parent, const char* name, const char* text, const char* icon, int x, int y, int w,
                    int h = 25) {
    auto* button = Place<QPushButton>(parent, name, x, y, w, h);
    button->setText(QString::fromLatin1(text));
    button->setIcon(ArtworkIcon(icon));
    return button;
}

} // namespace

// --- TBarCodeForm -----------------------------------------------------------

TBarCodeForm::TBarCodeForm(TFormHooks hooks, QWidget* parent)
    : QWidget(parent), FHooks(WithRealDialogs(std::move(hooks))) {
    BuildControls();
    // The design defaults, then what the settings file holds.
    FBoxes.Show(DefaultSheetSettings());
    LoadSettings();
    SetUpLabelBarcode(Barcode1, FBoxes.displayText->isChecked());
    Guarded([this] { pageSizeChange(); });
    // A first run that fails (a damaged settings file, say) shows its message
    // and leaves the window open, so the user can mend the box.
    Guarded([this] { refreshClick(); });
}

TBarCodeForm::~TBarCodeForm() = default;

void TBarCodeForm::BuildControls() {
    setWindowTitle(QString::fromLatin1(WindowCaption));
    setFixedSize(731, 533);
    setFont(vcl::ToQFont(vcl::TFont{})); // MS Sans Serif, height -11
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Image1 = Place<QLabel>(this, "Image1", 0, 0, 393, 65);
    Image1->setPixmap(ArtworkBanner());

    auto* barcodeGroup = Place<QGroupBox>(this, "GroupBox1", 24, 80, 369, 113);
    barcodeGroup->setTitle(QStringLiteral("Barcode Setting"));
    Caption(barcodeGroup, "Initial String:", 8, 22);
    FBoxes.barcodeText = Box(barcodeGroup, "barcodeText", 84, 19, 90);
    SetBoxFont(DefaultBoxFont());
    fontButton = Button(barcodeGroup, "fontButton", "Set &Font", "font", 178, 17, 84);
    BitBtn3 = Button(barcodeGroup, "BitBtn3", "&Save Barcode", "save", 265, 17, 98);

    Caption(barcodeGroup, "Initial Value:", 8, 52);
    FBoxes.value = Box(barcodeGroup, "value", 84, 49, 48);
    Caption(barcodeGroup, "Increment:", 138, 52, 64);
    FBoxes.increment = Box(barcodeGroup, "increment", 204, 49, 40);
    Caption(barcodeGroup, "Length:", 250, 52, 46);
    FBoxes.length = Box(barcodeGroup, "length", 298, 49, 40);
    MakeReadOnly(FBoxes.length);
    FBoxes.lenUpDown = new TUpDown(FBoxes.length, 2, 9, barcodeGroup);
    FBoxes.lenUpDown->setObjectName(QStringLiteral("lenUpDown"));
    FBoxes.lenUpDown->setGeometry(338, 49, 16, 21);

    Caption(barcodeGroup, "Height:", 8, 84, 46);
    FBoxes.barHeight = Box(barcodeGroup, "barHeight", 56, 81, 34);
    FBoxes.barUpDown = new TUpDown(FBoxes.barHeight, 1, 100, barcodeGroup);
    FBoxes.barUpDown->setObjectName(QStringLiteral("barUpDown"));
    FBoxes.barUpDown->setGeometry(90, 81, 16, 21);
    Caption(barcodeGroup, "(mm)", 109, 84, 30);
    Caption(barcodeGroup, "Format:", 140, 84, 44);
    FBoxes.codeFormat = Place<QComboBox>(barcodeGroup, "codeFormat", 184, 81, 84, 21);
    for (const char* item : FormatItems) FBoxes.codeFormat->addItem(QString::fromLatin1(item));
    FBoxes.displayText = Place<QCheckBox>(barcodeGroup, "displayText", 272, 83, 94, 17);
    FBoxes.displayText->setText(QStringLiteral("Display Text"));

    auto* pageGroup = Place<QGroupBox>(this, "GroupBox2", 24, 208, 369, 145);
    pageGroup->setTitle(QStringLiteral("Page Setup"));
    Caption(pageGroup, "Page Size:", 8, 28, 56);
    FBoxes.pageSize = Place<QComboBox>(pageGroup, "pageSize", 64, 25, 80, 21);
    for (const char* item : PaperItems) FBoxes.pageSize->addItem(QString::fromLatin1(item));
    Caption(pageGroup, "Height:", 8, 60, 40);
    FBoxes.pageHeight = Box(pageGroup, "pageHeight", 64, 57, 49);
    MakeReadOnly(FBoxes.pageHeight);
    Caption(pageGroup, "(mm)", 116, 60, 34);
    Caption(pageGroup, "Width:", 8, 90, 40);
    FBoxes.pageWidth = Box(pageGroup, "pageWidth", 64, 87, 49);
    MakeReadOnly(FBoxes.pageWidth);
    Caption(pageGroup, "(mm)", 116, 90, 34);
    Caption(pageGroup, "Page:", 8, 120, 40);
    FBoxes.pageNo = Box(pageGroup, "pageNo", 64, 117, 49);

    auto* marginGroup = Place<QGroupBox>(pageGroup, "GroupBox4", 152, 8, 201, 129);
    marginGroup->setTitle(QStringLiteral("Margin"));
    Caption(marginGroup, "Top (mm)", 16, 26, 52);
    FBoxes.topMargin = Box(marginGroup, "topMargin", 72, 22, 57);
    Caption(marginGroup, "Left (mm)", 8, 48, 57);
    FBoxes.leftMargin = Box(marginGroup, "leftMargin", 8, 64, 57);
    Caption(marginGroup, "Right (mm)", 128, 48, 70);
    FBoxes.rightMargin = Box(marginGroup, "rightMargin", 136, 64, 57);
    Caption(marginGroup, "Bottom (mm)", 6, 100, 76);
    FBoxes.bottomMargin = Box(marginGroup, "bottomMargin", 84, 97, 57);

    auto* cellGroup = Place<QGroupBox>(this, "GroupBox3", 24, 368, 369, 81);
    cellGroup->setTitle(QStringLiteral("Cell Setting"));
    Caption(cellGroup, "Height:", 8, 26, 40);
    FBoxes.cellHeight = Box(cellGroup, "cellHeight", 56, 23, 57);
    Caption(cellGroup, "(mm)", 116, 26, 34);
    Caption(cellGroup, "Width:", 8, 54, 40);
    FBoxes.cellWidth = Box(cellGroup, "cellWidth", 56, 51, 57);
    Caption(cellGroup, "(mm)", 116, 54, 34);
    Caption(cellGroup, "Column:", 184, 26, 48);
    FBoxes.col = Box(cellGroup, "col", 240, 23, 49);
    Caption(cellGroup, "Row:", 184, 54, 48);
    FBoxes.row = Box(cellGroup, "row", 240, 51, 49);

    ZrPreview1 = new TZrPreview(this);
    ZrPreview1->setObjectName(QStringLiteral("ZrPreview1"));
    ZrPreview1->setGeometry(400, 8, 305, 409);
    ZrPreview1->SetZoomRange(10, 200);
    ZrPreview1->SetZoomIncrement(10);
    ZrPreview1->SetZoom(30);
    ZrPreview1->SetTitle(JobTitle);

    refresh = Button(this, "refresh", "&Refresh", "refresh", 454, 424, 77);
    zoomIn = Button(this, "zoomIn", "Zoom In", "zoom-in", 536, 424, 82);
    zoomOut = Button(this, "zoomOut", "Zoom Out", "zoom-out", 624, 424, 82);

    auto* strip = Place<QFrame>(this, "Panel1", 0, 533 - 41, 731, 41);
    strip->setFrameShape(QFrame::StyledPanel);
    auto* buttons = Place<QWidget>(strip, "Panel2", 731 - 338, 0, 338, 41);
    print = Button(buttons, "print", "&Print", "print", 94, 8, 110);
    BitBtn1 = Button(buttons, "BitBtn1", "&Exit", "exit", 216, 8, 110);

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
    on(FBoxes.pageSize, &QComboBox::activated, &TBarCodeForm::pageSizeChange);
    on(FBoxes.displayText, &QCheckBox::toggled, &TBarCodeForm::displayTextClick);
}

void TBarCodeForm::Guarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

void TBarCodeForm::ShowError(const std::string& message) {
    FHooks.showError(this, vcl::FromLatin1(ErrorBoxText(message)));
}

void TBarCodeForm::SetBoxFont(const vcl::TFont& font) {
    FBoxFont = font;
    FBoxes.barcodeText->setFont(vcl::ToQFont(font));
    QPalette palette = FBoxes.barcodeText->palette();
    palette.setColor(QPalette::Text, vcl::ToQColor(font.Color));
    FBoxes.barcodeText->setPalette(palette);
}

// --- Settings ---------------------------------------------------------------

void TBarCodeForm::CollectSettings() { FBoxes.Collect(FSettings); }

bool TBarCodeForm::LoadSettings() {
    std::optional<vcl::TFont> font;
    if (!ReadSettingsFile(QString::fromLatin1(SettingsFileName), FSettings, font)) return false;
    if (font) SetBoxFont(*font);
    FBoxes.Show(FSettings);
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
            box->setWindowTitle(QString::fromLatin1(WindowCaption));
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
    if (FRun.PreviewRun(ZrPreview1->Document(), FBoxFont, Progress(false))) ZrPreview1->UpdatePreview();
}

void TBarCodeForm::printClick() {
    if (FRunning) return;
    CollectSettings();
    FRun.PrepareRun(FSettings);
    {
        BusyCursor busy;
        RunningFlag running(FRunning);
        // Drawn on the dots of the target, then back to the preview's pixels.
        const double dpi = PrintDotsPerInch(PrintTarget);
        struct Resolution {
            TLabelRun& run;
            ~Resolution() { run.SetDotsPerInch(0); }
        } resolution{FRun};
        FRun.SetDotsPerInch(dpi);
        FRun.SetCentred(LoadUserSettings().centreSymbol);
        FRun.PrepareRun(FSettings);
        TZrPrintJob job(PrintTarget, ZrPreview1->Document(), dpi);
        if (FRun.PrintRun(ZrPreview1->Document(), job, FBoxFont, Progress(true))) {
            job.Finish();
            FBoxes.barcodeText->setText(vcl::FromLatin1(FRun.WorkPrefix()));
            FBoxes.value->setText(QString::number(FRun.RunningNumber()));
        }
    }
    // After a cancelled print too, so the preview shows the sheet the next print starts with.
    refreshClick();
}

// --- Other commands -----------------------------------------------------------

void TBarCodeForm::pageSizeChange() {
    const std::optional<TZrPaperSize> paper = PaperOfItem(FBoxes.pageSize->currentIndex());
    if (!paper) return;
    ZrPreview1->SetPaperSize(*paper);
    FBoxes.pageHeight->setText(vcl::FromLatin1(vcl::FloatToStr(ZrPreview1->PageHeight().GetAsMm())));
    FBoxes.pageWidth->setText(vcl::FromLatin1(vcl::FloatToStr(ZrPreview1->PageWidth().GetAsMm())));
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
    Barcode1.SetShowText(FBoxes.displayText->isChecked() ? barcode::bcoCode : barcode::bcoNone);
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
                                          vcl::ToLatin1Lossy(QFileInfo(path).absoluteFilePath()).c_str()));
    // Replaces an existing file without a question, and only once the new one is whole.
    WriteFileReplacing(path, bytes, "the bitmap");
}

void TBarCodeForm::BitBtn1Click() { close(); }

} // namespace app
