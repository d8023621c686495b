// The main window through its real widgets: start-up, commands, errors and closing.
#include "tests/app/window/FormFixture.h"
#include "tests/app/window/WindowChecks.h"

#include "app/settings/SettingsFile.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/SymbolDecode.h"

#include "app/settings/UserSettings.h"
#include "app/window/Artwork.h"
#include "app/window/Help.h"

#include <QAccessible>
#include <QAction>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QtTest/QTest>

#include <QApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <atomic>

using app::TBarCodeForm;
using windowtest::ExpectEveryBoxNamedAndReached;
using windowtest::ExpectTextsWholeAndApart;
using windowtest::Fields;
using windowtest::Mnemonic;
using windowtest::ShowActive;
using windowtest::WithoutMnemonic;

namespace {

void Choose(QComboBox* list, int item) {
    list->setCurrentIndex(item);
    emit list->activated(item); // what a user's choice raises
}

} // namespace

TEST_F(FormTest, FirstStartShowsTheDesignDefaults) {
    auto form = NewForm();
    EXPECT_TRUE(errors.empty());
    // The title names the settings file in use.
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Barcode Printing \u2014 ") + Dir() + "/Vantrel.cfg");
    EXPECT_EQ(form->centralWidget()->size(), QSize(731, 533));
    // The program's own icon, not the printer of the Print button.
    const QImage icon = form->windowIcon().pixmap(32).toImage();
    EXPECT_EQ(icon, app::ProgramIcon().pixmap(32).toImage());
    EXPECT_NE(icon, app::ArtworkIcon("print").pixmap(32).toImage());

    const std::pair<const char*, const char*> boxes[] = {
        {"barcodeText", "KORVA-"}, {"value", "10"},           {"increment", "1"},   {"length", "4"},
        {"barHeight", "10"},       {"pageHeight", "297"},     {"pageWidth", "210"}, {"pageNo", "1"},
        {"topMargin", "15.15"},    {"bottomMargin", "15.15"}, {"leftMargin", "10"}, {"rightMargin", "10"},
        {"cellHeight", "15"},      {"cellWidth", "50"},       {"col", "4"},         {"row", "18"}};
    for (const auto& [name, text] : boxes) EXPECT_EQ(Text(*form, name), text) << name;
    for (const char* grey : {"pageHeight", "pageWidth"}) EXPECT_TRUE(Child(*form, grey)->isReadOnly()) << grey;
    EXPECT_FALSE(Child<app::TSpinBox>(*form, "length")->TypingAllowed());
    EXPECT_TRUE(Child<app::TSpinBox>(*form, "barHeight")->TypingAllowed());

    EXPECT_EQ(Child<QComboBox>(*form, "pageSize")->currentText().toStdString(), "A4");
    EXPECT_EQ(Child<QComboBox>(*form, "codeFormat")->currentText().toStdString(), "Code 128");
    EXPECT_EQ(Child<QComboBox>(*form, "codeFormat")->count(), static_cast<int>(app::SheetFormats().size()));
    EXPECT_EQ(Child<QComboBox>(*form, "codeFormat")->itemText(3).toStdString(), "Code 93");
    EXPECT_EQ(Child<QComboBox>(*form, "pageSize")->count(), 8);
    EXPECT_TRUE(Child<QCheckBox>(*form, "displayText")->isChecked());
    EXPECT_EQ(form->Barcode().ShowText(), barcode::bcoCode);
    EXPECT_EQ(form->BoxFont().Name, "Arial");
    EXPECT_EQ(form->BoxFont().Height, -11);

    const std::pair<const char*, const char*> buttons[] = {
        {"fontButton", "Te&xt Font"}, {"BitBtn3", "&Save Barcode"}, {"refresh", "Refresh"}, {"zoomIn", "Zoom In"},
        {"zoomOut", "Zoom Out"},      {"print", "&Print"},          {"BitBtn1", "Exit"}};
    for (const auto& [name, caption] : buttons)
        EXPECT_EQ(Child<QPushButton>(*form, name)->text().toStdString(), caption) << name;

    app::TZrPreview& preview = form->Preview();
    EXPECT_EQ(preview.objectName().toStdString(), "ZrPreview1");
    EXPECT_EQ(preview.geometry(), QRect(400, 8, 305, 409));
    EXPECT_EQ(preview.Zoom(), 30);
    EXPECT_EQ(preview.ZoomIncrement(), 10);
    EXPECT_EQ(preview.Title(), "<document>");
    // The first sheet is drawn before the window shows: 4 x 18 labels, the last KORVA-0081.
    ASSERT_EQ(preview.PageCount(), 1);
    EXPECT_EQ(preview.Page(0).objects.size(), 72u);
    EXPECT_EQ(form->Barcode().Text(), "KORVA-0081");
    EXPECT_EQ(form->Barcode().Typ(), barcode::bcCode128B);
}

TEST_F(FormTest, SpinBoxesStepWithinTheirRangeFromTheKeyboard) {
    auto form = NewForm();
    form->show();
    auto* length = Child<app::TSpinBox>(*form, "length");
    length->setFocus();
    for (int i = 0; i < 10; ++i) QTest::keyClick(length, Qt::Key_Up);
    EXPECT_EQ(Text(*form, "length"), "9");
    for (int i = 0; i < 10; ++i) QTest::keyClick(length, Qt::Key_Down);
    EXPECT_EQ(Text(*form, "length"), "2");
    QTest::keyClicks(length, "7"); // changed only by stepping
    EXPECT_EQ(Text(*form, "length"), "2");

    // The bar height is typed in: the steps go on from the typed value, and
    // a value beyond the steps' range may still be typed.
    auto* bar = Child<app::TSpinBox>(*form, "barHeight");
    SetText(*form, "barHeight", "42");
    QTest::keyClick(bar, Qt::Key_Up);
    EXPECT_EQ(Text(*form, "barHeight"), "43");
    SetText(*form, "barHeight", "100");
    QTest::keyClick(bar, Qt::Key_Up);
    EXPECT_EQ(Text(*form, "barHeight"), "100");
    SetText(*form, "barHeight", "1");
    bar->stepBy(-1);
    EXPECT_EQ(Text(*form, "barHeight"), "1");
    bar->selectAll();
    QTest::keyClicks(bar, "250");
    EXPECT_EQ(Text(*form, "barHeight"), "250");
    form->CollectSettings();
    EXPECT_EQ(form->Settings().barHeight, 250);
    EXPECT_EQ(form->Settings().length, 2);
}

TEST_F(FormTest, PaperSizesFillThePageBoxes) {
    auto form = NewForm();
    auto* list = Child<QComboBox>(*form, "pageSize");
    const struct {
        const char* item;
        const char* height;
        const char* width;
    } sizes[] = {{"A3", "420", "297"}, {"A4", "297", "210"}, {"A5", "210", "148"},         {"A6", "148", "105"},
                 {"B5", "250", "176"}, {"C5", "163", "229"}, {"Letter", "279.4", "215.9"}, {"Legal", "355.6", "215.9"}};
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(list->itemText(i).toStdString(), sizes[i].item);
        Choose(list, i);
        EXPECT_EQ(Text(*form, "pageHeight"), sizes[i].height) << sizes[i].item;
        EXPECT_EQ(Text(*form, "pageWidth"), sizes[i].width) << sizes[i].item;
    }
    // Choosing does not redraw: the A4 sheet of the first run stays until the next run.
    EXPECT_EQ(form->Preview().Page(0).objects.size(), 72u);
    // No selection (only a damaged file gives one) leaves the size as it was.
    list->setCurrentIndex(-1);
    form->pageSizeChange();
    EXPECT_EQ(Text(*form, "pageHeight"), "355.6");
    EXPECT_TRUE(errors.empty());
}

TEST_F(FormTest, ZoomStepsStopAtTheLimits) {
    auto form = NewForm();
    auto* in = Child<QPushButton>(*form, "zoomIn");
    auto* out = Child<QPushButton>(*form, "zoomOut");
    out->click();
    EXPECT_EQ(form->Preview().Zoom(), 20);
    for (int i = 0; i < 5; ++i) out->click();
    EXPECT_EQ(form->Preview().Zoom(), 10);
    for (int i = 0; i < 30; ++i) in->click();
    EXPECT_EQ(form->Preview().Zoom(), 200);
    out->click();
    EXPECT_EQ(form->Preview().Zoom(), 190);
}

TEST(ErrorBox, FullStopAddedAfterCharactersThatSortAfterIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
        {"ends with a stop.", "ends with a stop."},
        {"KORVA-", "KORVA-"},    // '-' sorts before '.'
        {"value 7", "value 7."}, // digits sort after it
        {"(bad)", "(bad)"},
        {"", ""},
        {"\xE9", "\xE9."}}; // 8-bit characters sort after it too
    for (const auto& [message, shown] : cases) EXPECT_EQ(app::ErrorBoxText(message), shown) << message;
}

TEST_F(FormTest, BadBoxShowsItsMessageAndTheWindowGoesOn) {
    auto form = NewForm();
    const size_t placed = form->Preview().Page(0).objects.size();
    SetText(*form, "value", "abc");
    Child<QPushButton>(*form, "refresh")->click();
    ASSERT_EQ(errors, std::vector<std::string>{"Initial Value: 'abc' is not a valid integer value."});
    EXPECT_EQ(form->Preview().Page(0).objects.size(), placed);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    SetText(*form, "topMargin", "1,5");
    SetText(*form, "value", "20");
    Child<QPushButton>(*form, "print")->click();
    EXPECT_EQ(errors.back(), "Top (mm): '1,5' is not a valid floating point value.");
    EXPECT_EQ(Text(*form, "value"), "20");

    SetText(*form, "topMargin", "15.15");
    Child<QPushButton>(*form, "refresh")->click();
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(form->Barcode().Text(), "KORVA-0091");
}

// Each box is named by its label (with its group where labels repeat),
// marked while it does not convert, and given the focus by the message.
TEST_F(FormTest, BadBoxIsMarkedNamedAndFocused) {
    const struct {
        const char* box;
        const char* typed;
        const char* message;
    } cases[] = {{"value", "12a", "Initial Value: '12a' is not a valid integer value."},
                 {"barHeight", "x", "Height (Barcode Setting): 'x' is not a valid integer value."},
                 {"cellHeight", "1..5", "Height (Cell Setting): '1..5' is not a valid floating point value."},
                 {"rightMargin", "", "Right (mm): '' is not a valid floating point value."},
                 {"row", "9999999999", "Row: '9999999999' is not a valid integer value."}};
    auto form = NewForm();
    ShowActive(*form);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        errors.clear();
        QWidget* box = Child<QWidget>(*form, c.box);
        Child(*form, "barcodeText")->setFocus();
        SetText(*form, c.box, c.typed);
        EXPECT_TRUE(box->property("badBox").toBool()); // marked at once, before any run
        EXPECT_EQ(box->toolTip().toStdString(), c.message);
        QTest::keyClick(form.get(), Qt::Key_F5);
        EXPECT_EQ(errors, std::vector<std::string>{c.message});
        EXPECT_TRUE(box->isAncestorOf(form->focusWidget()) || form->focusWidget() == box);
        // Mended: the mark goes.
        SetText(*form, c.box, "7");
        EXPECT_FALSE(box->property("badBox").toBool());
        EXPECT_TRUE(box->toolTip().isEmpty());
    }
    // A character a label cannot carry is named by its box too.
    Child(*form, "barcodeText")->setText(QString::fromUtf8("A\u20ACB"));
    errors.clear();
    form->Guarded([&] { form->refreshClick(); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Initial String holds the character U+20AC", 0), 0u) << errors[0];
    EXPECT_EQ(form->focusWidget(), Child(*form, "barcodeText"));
}

TEST_F(FormTest, ClosingWithABadBoxKeepsTheWindowOrQuitsWithoutSaving) {
    auto form = NewForm();
    form->show();
    SetText(*form, "row", "many");
    Child<QPushButton>(*form, "BitBtn1")->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(quitQuestions, std::vector<std::string>{"Row: 'many' is not a valid integer value."});
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(form->focusWidget(), Child(*form, "row"));
    EXPECT_FALSE(QFile::exists(app::SettingsFileName));

    SetText(*form, "row", "3");
    EXPECT_TRUE(form->close()); // the close box
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(QFile(app::SettingsFileName).size(), 332);
    EXPECT_TRUE(form->Cell().Bitmap().isNull());

    // Quitting without saving leaves the file as it was, byte for byte.
    QFile file(app::SettingsFileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    const QDateTime modified = QFileInfo(file).lastModified();
    auto second = NewForm();
    second->show();
    SetText(*second, "pageNo", "7");
    SetText(*second, "value", "1e3");
    quitWithoutSaving = true;
    EXPECT_TRUE(second->close());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(quitQuestions.back(), "Initial Value: '1e3' is not a valid integer value.");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QFileInfo(file).lastModified(), modified);
    EXPECT_EQ(QDir(Dir()).entryList(QDir::Files), (QStringList{"Vantrel.cfg", "Vantrel.cfg.lock"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(FormTest, ExitButtonSavesTheSettings) {
    auto form = NewForm();
    form->show();
    SetText(*form, "pageNo", "5");
    Child<QPushButton>(*form, "BitBtn1")->click();
    EXPECT_FALSE(form->isVisible());
    const app::TSettingsRead read = app::ReadSettings(app::SettingsFileName);
    ASSERT_EQ(read.state, app::TSettingsState::Read) << read.message;
    EXPECT_EQ(read.stored.record.pageNo, 5);
    EXPECT_TRUE(errors.empty());
}

TEST_F(FormTest, DisplayTextSwitchesTheCaption) {
    auto form = NewForm();
    auto* box = Child<QCheckBox>(*form, "displayText");
    box->click();
    EXPECT_EQ(form->Barcode().ShowText(), barcode::bcoNone);
    box->setChecked(true); // a change by the program raises the click event as well
    EXPECT_EQ(form->Barcode().ShowText(), barcode::bcoCode);
}

TEST_F(FormTest, FontDialogSetsTheBoxFontAndApplyActsAtOnce) {
    auto form = NewForm();
    vcl::TFont seenAfterApply;
    fontDialog = [&](const vcl::TFont& initial, const std::function<void(const vcl::TFont&)>& apply) {
        EXPECT_EQ(initial.Name, "Arial");
        vcl::TFont bold = initial;
        bold.Bold = true;
        bold.Color = 0x0000FF;
        apply(bold);
        seenAfterApply = form->BoxFont();
        vcl::TFont chosen = bold;
        chosen.Name = "Courier";
        chosen.Height = -14;
        chosen.StrikeOut = true;
        return chosen;
    };
    Child<QPushButton>(*form, "fontButton")->click();
    EXPECT_TRUE(seenAfterApply.Bold);
    EXPECT_EQ(form->BoxFont().Name, "Courier");
    EXPECT_TRUE(form->BoxFont().StrikeOut);
    const QFont shown = Child(*form, "barcodeText")->font();
    EXPECT_EQ(shown.pixelSize(), 14);
    EXPECT_TRUE(shown.strikeOut());
    EXPECT_EQ(Child(*form, "barcodeText")->palette().color(QPalette::Text), QColor(255, 0, 0));

    // The captions of the next run use it.
    Child<QPushButton>(*form, "refresh")->click();
    EXPECT_EQ(form->Barcode().ShowTextFont().Name, "Courier");

    // Cancel: the dialog hands back the box's own font, nothing changes.
    fontDialog = [](const vcl::TFont& initial, const std::function<void(const vcl::TFont&)>&) { return initial; };
    Child<QPushButton>(*form, "fontButton")->click();
    EXPECT_EQ(form->BoxFont().Name, "Courier");
}

TEST_F(FormTest, SavedBarcodeIsABitmapThatDecodes) {
    auto form = NewForm();
    Choose(Child<QComboBox>(*form, "codeFormat"), 2);
    SetText(*form, "barcodeText", "abc-");
    Child<QPushButton>(*form, "refresh")->click();
    ASSERT_TRUE(errors.empty());

    bitmapName = Dir() + "/label"; // no extension: ".bmp" is added
    Child<QPushButton>(*form, "BitBtn3")->click();
    ASSERT_TRUE(errors.empty());
    QFile file(Dir() + "/label.bmp");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(2), QByteArray("BM"));
    file.close();
    QImage saved(Dir() + "/label.bmp", "BMP");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), form->Cell().Bitmap().size());
    // zbar wants a quiet zone to the left; the label starts at column 0.
    QImage framed(saved.width() + 40, saved.height() + 20, QImage::Format_RGB32);
    framed.fill(Qt::white);
    {
        QPainter p(&framed);
        p.drawImage(20, 10, saved);
    }
    const auto found = testsupport::DecodeImage(framed);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].type, "CODE-39");
    EXPECT_EQ(found[0].data, "ABC-0081");

    // A name with an extension is used as it is, and an existing file is replaced without a question.
    bitmapName = Dir() + "/label.bmp";
    Child<QPushButton>(*form, "BitBtn3")->click();
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(QFile::exists(Dir() + "/label.bmp.bmp"));
}

// Save Barcode writes PNG, SVG and PDF as vantrel symbol does, by the
// name's suffix; each reads back as the label's symbol.
TEST_F(FormTest, SavedBarcodeInEveryFormatDecodes) {
    auto form = NewForm();
    Choose(Child<QComboBox>(*form, "codeFormat"), 2);
    SetText(*form, "barcodeText", "abc-");
    form->refreshClick();
    ASSERT_TRUE(errors.empty());
    const struct {
        const char* name;
        QByteArray magic;
        std::function<QImage(const QString&)> read;
    } cases[] = {
        {"label.png", "\x89PNG", [](const QString& path) { return QImage(path, "PNG"); }},
        {"label.svg", "<?xml",
         [&](const QString& path) {
             QSvgRenderer svg(path);
             const QSize cell = form->Cell().Bitmap().size(); // the saved label's own pixels
             EXPECT_EQ(svg.viewBox().size(), cell);
             QImage image(cell * 2, QImage::Format_RGB32);
             image.fill(Qt::white);
             QPainter painter(&image);
             svg.render(&painter);
             return image;
         }},
        {"label.pdf", "%PDF",
         [](const QString& path) {
             const std::vector<QImage> pages = testsupport::RasterisePdf(path, 192);
             return pages.size() == 1 ? pages[0] : QImage();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Dir() + "/" + c.name;
        bitmapName = path;
        Child<QPushButton>(*form, "BitBtn3")->click();
        ASSERT_TRUE(errors.empty()) << errors.front();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(c.magic.size()) == c.magic);
        const QImage image = c.read(path);
        ASSERT_FALSE(image.isNull());
        QImage framed(image.width() + 40, image.height() + 20, QImage::Format_RGB32);
        framed.fill(Qt::white);
        QPainter(&framed).drawImage(20, 10, image);
        const auto found = testsupport::DecodeImage(framed);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].data, "ABC-0081");
    }
}

// Export PDF onto a file that exists asks first; No leaves it as it was,
// byte for byte, and Yes replaces it.
TEST_F(FormTest, ExportPdfAsksBeforeReplacingAFile) {
    auto form = NewForm();
    const QString path = Dir() + "/sheet.pdf";
    const QByteArray before = "%PDF-1.4 someone else's document\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    pdfName = Dir() + "/sheet"; // the suffix is added before the question
    replaceAnswer = false;
    form->findChild<QAction*>("actionExportPdf")->trigger();
    ASSERT_EQ(replaceQuestions, std::vector<std::string>{path.toStdString()});
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), before);
    kept.close();
    EXPECT_EQ(Text(*form, "value"), "10") << "nothing printed, nothing reserved";

    replaceAnswer = true;
    form->findChild<QAction*>("actionExportPdf")->trigger();
    EXPECT_EQ(replaceQuestions.size(), 2u);
    EXPECT_EQ(testsupport::RasterisePdf(path, 72).size(), 1u);
    EXPECT_EQ(Text(*form, "value"), "82");
    // A new file needs no question.
    pdfName = Dir() + "/new.pdf";
    form->findChild<QAction*>("actionExportPdf")->trigger();
    EXPECT_EQ(replaceQuestions.size(), 2u);
    EXPECT_TRUE(QFile::exists(Dir() + "/new.pdf"));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(FormTest, BitmapThatCannotBeWrittenIsReported) {
    auto form = NewForm();
    bitmapName = Dir() + "/missing-folder/label.bmp";
    Child<QPushButton>(*form, "BitBtn3")->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("missing-folder/label.bmp"), std::string::npos) << errors[0];
    EXPECT_FALSE(QFile::exists(*bitmapName));

    // Cancelled dialog: nothing happens.
    bitmapName.reset();
    Child<QPushButton>(*form, "BitBtn3")->click();
    EXPECT_EQ(errors.size(), 1u);
}

// A queue's calibration is kept beside the others the user settings hold;
// one beyond what a printer needs is refused and keeps nothing.
TEST_F(FormTest, ACalibrationIsKeptWithinItsBoundsOnly) {
    app::TUserSettings user = app::LoadUserSettings();
    user.calibrations["other"] = {1, 1, 100};
    app::SaveUserSettings(user);
    auto form = NewForm();
    calibration = app::TCalibrationChoice{"labels", {60, 0, 100}, false};
    form->findChild<QAction*>("actionCalibration")->trigger();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "A calibration of 60, 0 mm and 100 % is more than a printer needs.");
    EXPECT_EQ(app::LoadUserSettings().calibrations.count("labels"), 0u);

    errors.clear();
    calibration = app::TCalibrationChoice{"labels", {1.5, -0.5, 101}, false};
    form->findChild<QAction*>("actionCalibration")->trigger();
    ASSERT_TRUE(errors.empty()) << errors.front();
    const std::map<std::string, app::TCalibration> kept = app::LoadUserSettings().calibrations;
    EXPECT_EQ(kept.at("labels"), (app::TCalibration{1.5, -0.5, 101}));
    EXPECT_EQ(kept.at("other"), (app::TCalibration{1, 1, 100}));
    EXPECT_EQ(form->statusBar()->currentMessage().toStdString(),
              "Queue labels prints 1.5 mm right, -0.5 mm down, at 101 %");
}

TEST_F(FormTest, PrintWritesBackWhereTheNumberingStopped) {
    const struct {
        const char* value;
        const char* pages;
        const char* prefixAfter;
        const char* valueAfter;
        const char* nextPreviewLast; // last label of the preview that follows
    } cases[] = {{"10", "2", "KORVA-", "18", "KORVA-0021"},
                 {"9998", "1", "LORVA-", "3", "LORVA-0006"}}; // the number outgrew four digits
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto form = NewForm();
        const QString pdf = Dir() + "/sheet.pdf";
        QFile::remove(pdf);
        form->PrintTarget = {app::TZrPrintTarget::PdfFile, pdf.toStdString()};
        SetText(*form, "row", "2");
        SetText(*form, "col", "2");
        SetText(*form, "value", c.value);
        SetText(*form, "pageNo", c.pages);
        Child<QPushButton>(*form, "print")->click();
        ASSERT_TRUE(errors.empty()) << errors[0];
        EXPECT_TRUE(QFile::exists(pdf));
        EXPECT_EQ(Text(*form, "barcodeText"), c.prefixAfter);
        EXPECT_EQ(Text(*form, "value"), c.valueAfter);
        EXPECT_EQ(form->Preview().PageCount(), 1);
        EXPECT_EQ(form->Barcode().Text(), c.nextPreviewLast);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(FormTest, FailedPrintLeavesTheBoxesAlone) {
    auto form = NewForm();
    form->PrintTarget = {app::TZrPrintTarget::Queue, "vantrel-no-such-queue"};
    SetText(*form, "value", "500");
    Child<QPushButton>(*form, "print")->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(Text(*form, "value"), "500");
    EXPECT_EQ(Text(*form, "barcodeText"), "KORVA-");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The window goes on: a preview run still works.
    Child<QPushButton>(*form, "refresh")->click();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(form->Barcode().Text(), "KORVA-0571");

    // A print without labels prints nothing and says so.
    const QString pdf = Dir() + "/none.pdf";
    form->PrintTarget = {app::TZrPrintTarget::PdfFile, pdf.toStdString()};
    SetText(*form, "pageNo", "0");
    Child<QPushButton>(*form, "print")->click();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], "The run has no labels to print (0 sheets of 18 x 4 cells): nothing is printed.");
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(Text(*form, "value"), "500");
}

TEST_F(FormTest, LongPrintShowsProgressAndCancelLeavesTheBoxes) {
    auto form = NewForm();
    const QString pdf = Dir() + "/long.pdf";
    form->PrintTarget = {app::TZrPrintTarget::PdfFile, pdf.toStdString()};
    // The progress at once, however fast the machine.
    form->ProgressDelayMs = 0;
    // Far more than a test waits for: only Cancel ends it. Five digits: with
    // four, the prefix has advanced from K to DEL by label 519,940, which
    // Code 128 refuses before anything prints, and a fast machine got there
    // before the progress showed; with five it stands at T at the end.
    SetText(*form, "pageNo", "13000");
    SetText(*form, "length", "5");
    QString seenLabel;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = form->findChild<QProgressDialog*>(); dialog && dialog->isVisible()) {
            seenLabel = dialog->labelText();
            dialog->cancel();
        }
    });
    poll.start(20);
    Child<QPushButton>(*form, "print")->click();
    poll.stop();
    EXPECT_TRUE(seenLabel.startsWith("Printing sheet ")) << seenLabel.toStdString();
    EXPECT_TRUE(seenLabel.contains(" of 13000, ")) << seenLabel.toStdString();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_FALSE(QFile::exists(pdf)); // a cancelled print writes nothing
    EXPECT_EQ(Text(*form, "value"), "10");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(form->Barcode().Text(), "KORVA-00081"); // the preview shows the same first sheet again
}

namespace {

// The caption of a placed label: its code text as the drawing recorded it.
std::string CaptionOf(const app::TZrPlaced& placed) {
    for (const vcl::CanvasCall& call : placed.graphic->Recording().Calls())
        if (const auto* text = std::get_if<vcl::TextCall>(&call)) return text->text;
    return {};
}

} // namespace

TEST_F(FormTest, EveryActionAnswersItsShortcut) {
    auto form = NewForm();
    ShowActive(*form);
    QWidget* typing = Child(*form, "barcodeText");
    const QString pdf = Dir() + "/chosen.pdf";
    const struct {
        const char* action;
        QKeyCombination keys;
        std::function<void()> before;
        std::function<void()> check;
    } cases[] = {
        {"actionRefresh", Qt::Key_F5, [&] { SetText(*form, "value", "500"); },
         [&] { EXPECT_EQ(form->Barcode().Text(), "KORVA-0571"); }},
        {"actionZoomIn", Qt::CTRL | Qt::Key_Plus, {}, [&] { EXPECT_EQ(form->Preview().Zoom(), 40); }},
        {"actionZoomOut", Qt::CTRL | Qt::Key_Minus, {}, [&] { EXPECT_EQ(form->Preview().Zoom(), 30); }},
        {"actionNextSheet", Qt::CTRL | Qt::Key_PageDown,
         [&] {
             SetText(*form, "pageNo", "2");
             form->refreshClick();
         },
         [&] { EXPECT_EQ(form->PreviewSheet(), 1); }},
        {"actionPreviousSheet", Qt::CTRL | Qt::Key_PageUp, {}, [&] { EXPECT_EQ(form->PreviewSheet(), 0); }},
        {"actionSaveBarcode", Qt::CTRL | Qt::Key_S, [&] { bitmapName = Dir() + "/label.bmp"; },
         [&] { EXPECT_TRUE(QFile::exists(Dir() + "/label.bmp")); }},
        {"actionPrintDialog", Qt::CTRL | Qt::Key_P,
         [&] {
             printTarget = app::TZrPrintTarget{app::TZrPrintTarget::PdfFile, pdf.toStdString()};
         },
         [&] {
             EXPECT_EQ(printDialogs, 1);
             EXPECT_TRUE(QFile::exists(pdf));
             EXPECT_EQ(Text(*form, "value"), "644"); // two sheets of 72 from 500
         }},
        {"actionPrint", Qt::CTRL | Qt::SHIFT | Qt::Key_P,
         [&] {
             form->PrintTarget = {app::TZrPrintTarget::PdfFile, (Dir() + "/default.pdf").toStdString()};
         },
         [&] {
             EXPECT_TRUE(QFile::exists(Dir() + "/default.pdf"));
             EXPECT_EQ(printDialogs, 1);
         }},
        {"actionExportPdf", Qt::CTRL | Qt::SHIFT | Qt::Key_E, [&] { pdfName = Dir() + "/export"; },
         [&] {
             EXPECT_TRUE(QFile::exists(Dir() + "/export.pdf"));
             EXPECT_EQ(Text(*form, "value"), "932");
         }},
        {"actionCalibration", Qt::CTRL | Qt::SHIFT | Qt::Key_K, {}, [&] { EXPECT_EQ(calibrationDialogs, 1); }},
        {"actionReprint",
         Qt::CTRL | Qt::Key_R,
         {},
         [&] {
             EXPECT_EQ(reprintDialogs, 1);
             EXPECT_EQ(reprintOffered.size(), 4u); // a numbering set by hand, then the three prints
         }},
        {"actionJournal",
         Qt::CTRL | Qt::Key_J,
         {},
         [&] {
             EXPECT_EQ(journals, 1);
             ASSERT_EQ(journalShown.size(), 4u);
             EXPECT_EQ(journalShown[0].start.result, app::TJournalResult::Set);
             EXPECT_EQ(journalShown[3].start.plan.first, "KORVA-0788");
         }},
        {"actionUserGuide",
         Qt::Key_F1,
         {},
         [&] {
             ASSERT_EQ(openedUrls.size(), 1u);
             EXPECT_TRUE(openedUrls[0].isLocalFile());
             EXPECT_TRUE(openedUrls[0].toLocalFile().contains("README")) << openedUrls[0].toString().toStdString();
             EXPECT_EQ(abouts, 0);
         }},
        {"actionQuit", Qt::CTRL | Qt::Key_Q, {}, [&] { EXPECT_FALSE(form->isVisible()); }},
    };
    QStringList tested;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        auto* action = form->findChild<QAction*>(c.action);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->shortcuts().contains(QKeySequence(c.keys)));
        tested << c.action;
        if (c.before) c.before();
        int triggered = 0;
        auto counting = QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
        typing->setFocus(); // where the user types: the box must not swallow the key
        QTest::keyClick(typing, c.keys.key(), c.keys.keyboardModifiers());
        QObject::disconnect(counting);
        EXPECT_EQ(triggered, 1);
        c.check();
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
    // No action of the menus is left out of the table, but About, which
    // has no key of its own; no key is given twice, which would make it
    // ambiguous, so that it did nothing.
    QList<QKeySequence> keys;
    for (QAction* menu : form->menuBar()->actions())
        for (QAction* action : menu->menu()->actions())
            if (!action->isSeparator()) {
                if (action->objectName() != "actionAbout") {
                    EXPECT_TRUE(tested.contains(action->objectName())) << action->text().toStdString();
                }
                for (const QKeySequence& key : action->shortcuts()) {
                    EXPECT_FALSE(keys.contains(key)) << key.toString().toStdString();
                    keys << key;
                }
            }
}

// Alt and a menu's letter open it, the desktop's way: Alt+F the File menu,
// whatever box has the focus; an item's letter then acts.
TEST_F(FormTest, AltAndTheMenusLetterOpenIt) {
    auto form = NewForm();
    ShowActive(*form);
    const struct {
        Qt::Key menuKey;
        const char* menu;
        Qt::Key itemKey;
        std::function<bool()> acted;
    } cases[] = {
        {Qt::Key_H, "&Help", Qt::Key_A, [&] { return abouts == 1; }},
        {Qt::Key_V, "&View", Qt::Key_I, [&] { return form->Preview().Zoom() == 40; }},
        {Qt::Key_F, "&File", Qt::Key_Q, [&] { return !form->isVisible(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        Child(*form, "barcodeText")->setFocus();
        QTest::keyClick(form->focusWidget(), c.menuKey, Qt::AltModifier);
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr) << "no menu opened";
        EXPECT_EQ(popup->title().toStdString(), c.menu);
        QTest::keyClick(popup, c.itemKey);
        EXPECT_TRUE(QTest::qWaitFor(c.acted, 2000));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// F1 opens the installed guide where the package put it, else the source
// tree's README.
TEST_F(FormTest, TheUserGuideIsTheInstalledOneWhenThereIsOne) {
    const QString docs = Dir() + "/doc", source = Dir() + "/source";
    ASSERT_TRUE(QDir().mkpath(docs));
    EXPECT_EQ(app::UserGuideUrl({docs}, source), QUrl::fromLocalFile(source + "/README.md"));
    QFile readme(docs + "/README.md");
    ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
    readme.close();
    EXPECT_EQ(app::UserGuideUrl({Dir() + "/none", docs}, source), QUrl::fromLocalFile(docs + "/README.md"));
    // This build's own guide exists where F1 points.
    EXPECT_TRUE(QFileInfo(app::UserGuideUrl().toLocalFile()).isFile()) << app::UserGuideUrl().toString().toStdString();
}

TEST_F(FormTest, EveryBoxIsNamedByItsLabelAndReachedByItsMnemonic) {
    auto form = NewForm();
    ShowActive(*form);
    ExpectEveryBoxNamedAndReached(*form, "XSPFVH");
    EXPECT_EQ(abouts, 0);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(FormTest, TabVisitsEveryBoxOnce) {
    auto form = NewForm();
    ShowActive(*form);
    std::vector<QWidget*> boxes;
    for (const char* name : Fields) boxes.push_back(Child<QWidget>(*form, name));
    auto boxOf = [&](QWidget* focus) -> QWidget* {
        for (QWidget* box : boxes)
            if (focus == box || box->isAncestorOf(focus)) return box;
        return nullptr;
    };
    QWidget* first = boxes[0];
    first->setFocus();
    std::vector<QWidget*> visited{first};
    std::vector<QWidget*> stops{form->focusWidget()};
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
        QWidget* focus = form->focusWidget();
        if (boxOf(focus) == first) break;
        ASSERT_EQ(std::count(stops.begin(), stops.end(), focus), 0)
            << "visited twice: " << focus->objectName().toStdString();
        stops.push_back(focus);
        if (QWidget* box = boxOf(focus)) visited.push_back(box);
    }
    // Every box once, in reading order, group by group.
    EXPECT_EQ(visited.size(), boxes.size());
    std::vector<std::string> names;
    for (QWidget* box : visited) names.push_back(box->objectName().toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"barcodeText", "value", "increment", "length", "barHeight", "codeFormat",
                                               "displayText", "pageSize", "pageHeight", "pageWidth", "pageNo",
                                               "topMargin", "leftMargin", "rightMargin", "bottomMargin", "cellHeight",
                                               "col", "cellWidth", "row"}));
}

// Every text shows whole and apart from its neighbours: no title over a
// frame, no "(mm)Format:".
TEST_F(FormTest, LayoutLeavesEveryTextWholeAndApart) {
    auto form = NewForm();
    form->show();
    ExpectTextsWholeAndApart(*form);
}

// The real font dialog: Esc closes it and keeps the font.
TEST_F(FormTest, EscClosesTheFontDialog) {
    const app::TFormHooks real = app::WithRealDialogs({});
    vcl::TFont initial = app::DefaultBoxFont();
    initial.Color = 0x0000FF;
    bool sawDialog = false, hung = false;
    QTimer::singleShot(100, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        sawDialog = dialog->findChild<QFontDialog*>() != nullptr;
        QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QTest::keyClick(focus, Qt::Key_Escape);
    });
    QTimer::singleShot(3000, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            hung = true;
            static_cast<QDialog*>(dialog)->reject();
        }
    });
    int applied = 0;
    const vcl::TFont answer = real.askFont(nullptr, initial, [&](const vcl::TFont&) { ++applied; });
    EXPECT_TRUE(sawDialog);
    EXPECT_FALSE(hung) << "Esc left the dialog open";
    EXPECT_EQ(answer, initial);
    EXPECT_EQ(applied, 0);
}

TEST_F(FormTest, CaptionColourIsShownAndKept) {
    {
        auto form = NewForm();
        fontDialog = [](const vcl::TFont& initial, const std::function<void(const vcl::TFont&)>&) {
            vcl::TFont green = initial;
            green.Color = 0x008000;
            return green;
        };
        Child<QPushButton>(*form, "fontButton")->click();
        form->refreshClick();
        EXPECT_EQ(form->Barcode().ShowTextFont().Color, 0x008000u); // the captions carry it
        ASSERT_TRUE(form->close());
    }
    // The settings file has no room for it: its bytes are those of a black font.
    QFile file(app::SettingsFileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto black = app::EncodeSettings(app::DefaultSheetSettings(), app::DefaultBoxFont());
    EXPECT_EQ(file.readAll(), QByteArray(black.data(), static_cast<qsizetype>(black.size())));
    EXPECT_EQ(app::LoadUserSettings().captionColour, std::optional<vcl::TColor>(0x008000));
    EXPECT_TRUE(app::UserSettingsPath().startsWith(Dir())) << app::UserSettingsPath().toStdString();

    auto form = NewForm();
    EXPECT_EQ(form->BoxFont().Color, 0x008000u);
    EXPECT_EQ(Child(*form, "barcodeText")->palette().color(QPalette::Text), QColor(0, 128, 0));
    EXPECT_EQ(form->Barcode().ShowTextFont().Color, 0x008000u);
}

TEST_F(FormTest, LivePreviewFollowsEditsThatConvert) {
    auto form = NewForm();
    ShowActive(*form);
    auto* value = Child(*form, "value");
    value->setFocus();
    value->selectAll();
    QTest::keyClicks(value, "500");
    // Not at every keystroke: a moment after the last one.
    EXPECT_EQ(form->Barcode().Text(), "KORVA-0081");
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Barcode().Text() == "KORVA-0571"; }, 3000));
    EXPECT_EQ(form->focusWidget(), value); // typing goes on where it was

    // A box that does not convert leaves the preview as it is, with no box
    // in the way of the typing; the status bar says why.
    const auto* placed = form->Preview().Page(0).objects.front().graphic.get();
    QTest::keyClicks(Child(*form, "cellHeight"), "x");
    QTest::qWait(3 * TBarCodeForm::LiveDelayMs);
    EXPECT_EQ(form->Preview().Page(0).objects.front().graphic.get(), placed);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(form->statusBar()->currentMessage().toStdString(),
              "Height (Cell Setting): '15x' is not a valid floating point value.");

    // Mended, and other kinds of change: a list, the check box.
    SetText(*form, "cellHeight", "15");
    Child<QComboBox>(*form, "codeFormat")->setCurrentIndex(2);
    Child<QCheckBox>(*form, "displayText")->setChecked(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Barcode().Typ() == barcode::bcCode39; }, 3000));
    EXPECT_TRUE(CaptionOf(form->Preview().Page(0).objects.front()).empty());
    EXPECT_TRUE(form->statusBar()->currentMessage().isEmpty());
    EXPECT_TRUE(errors.empty());
}

// The live preview follows the last key within a tenth of a second, never
// on the typing path: every key restarts the wait, and only its end draws.
// The wait is the window's own, handed to the test's clock.
TEST_F(FormTest, LivePreviewFollowsATenthOfASecondAfterTheLastKey) {
    std::vector<int> waits;
    std::function<void()> due;
    liveScheduler = [&](int ms, const std::function<void()>& run) {
        waits.push_back(ms);
        due = run;
    };
    auto form = NewForm();
    ShowActive(*form);
    waits.clear();
    auto* value = Child(*form, "value");
    value->setFocus();
    value->selectAll();
    QTest::keyClicks(value, "500");
    ASSERT_EQ(waits.size(), 3u);
    // Room for the drawing of a sheet (some 7 ms) within the tenth.
    for (int ms : waits) EXPECT_LE(ms, 60);
    EXPECT_EQ(form->Barcode().Text(), "KORVA-0081") << "drawn while typing";
    ASSERT_TRUE(due);
    due();
    EXPECT_EQ(form->Barcode().Text(), "KORVA-0571");
    EXPECT_EQ(form->focusWidget(), value);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Keys typed while a live preview draws a large sheet are taken at once,
// and the run they overtake gives way to the next.
TEST_F(FormTest, KeysDuringALivePreviewAreTakenAndTheRunGivesWay) {
    std::vector<int> waits;
    std::function<void()> due;
    liveScheduler = [&](int ms, const std::function<void()>& run) {
        waits.push_back(ms);
        due = run;
    };
    auto form = NewForm();
    ShowActive(*form);
    // 40,000 labels: far longer to draw than the 20 ms between looks at the keys.
    for (const auto& [name, text] : {std::pair{"cellHeight", "1"},
                                     {"cellWidth", "1"},
                                     {"row", "200"},
                                     {"col", "200"},
                                     {"topMargin", "0"},
                                     {"leftMargin", "0"},
                                     {"bottomMargin", "0"},
                                     {"rightMargin", "0"}})
        SetText(*form, name, text);
    auto* value = Child(*form, "value");
    value->setFocus();
    value->setText("1");
    waits.clear();
    QCoreApplication::postEvent(value, new QKeyEvent(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, "2"));
    QCoreApplication::postEvent(value, new QKeyEvent(QEvent::KeyRelease, Qt::Key_2, Qt::NoModifier, "2"));
    ASSERT_TRUE(due);
    std::function<void()> first = due;
    first();
    EXPECT_EQ(value->text().toStdString(), "12") << "the key waited for the drawing";
    EXPECT_EQ(waits.size(), 1u) << "the key's edit asks for a run of its own";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A start without a template reads no label database; the picker about to
// be used starts the read on a thread of its own, the window goes on
// meanwhile, and the picker fills in when the read is done.
TEST_F(FormTest, TheLabelDatabaseIsReadWhenATemplateIsNeededOffTheWindowsThread) {
    std::atomic<int> reads = 0;
    std::atomic<bool> onWindowThread = false;
    QSemaphore gate;
    templateLoader = [&] {
        ++reads;
        onWindowThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        gate.acquire();
        return app::templates::TTemplateDatabase::Load();
    };
    auto form = NewForm();
    ShowActive(*form);
    QTest::qWait(50);
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(form->Templates(), nullptr);
    auto* picker = Child<QComboBox>(*form, "templateBox");
    EXPECT_EQ(picker->count(), 1); // the window's own grid
    EXPECT_TRUE(picker->lineEdit()->text().isEmpty()) << "the hint shows";
    EXPECT_GE(picker->lineEdit()->width(),
              picker->fontMetrics().horizontalAdvance(picker->lineEdit()->placeholderText()))
        << "the hint shows whole";

    picker->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads == 1; }, 2000));
    SetText(*form, "value", "500");
    form->refreshClick();
    EXPECT_EQ(form->Barcode().Text(), "KORVA-0571") << "the window waited for the read";
    EXPECT_EQ(picker->count(), 1);
    gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->count() > 1; }, 5000));
    EXPECT_FALSE(onWindowThread);
    ASSERT_NE(form->Templates(), nullptr);
    EXPECT_EQ(picker->count(), static_cast<int>(form->Templates()->Templates().size()) + 1);
    Child(*form, "value")->setFocus();
    picker->setFocus();
    QTest::qWait(50);
    EXPECT_EQ(reads, 1) << "read once";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(FormTest, SheetsOfThePrintAreMadeOnDemand) {
    auto form = NewForm();
    SetText(*form, "row", "2");
    SetText(*form, "col", "3");
    SetText(*form, "pageNo", "4");
    form->refreshClick();
    auto* label = Child<QLabel>(*form, "sheetLabel");
    auto* next = Child<QToolButton>(*form, "nextSheet");
    auto* previous = Child<QToolButton>(*form, "prevSheet");
    EXPECT_EQ(label->text().toStdString(), "Sheet 1 of 4");
    EXPECT_FALSE(previous->isEnabled());
    for (int i = 0; i < 5; ++i) next->click(); // the last click finds the button disabled
    EXPECT_EQ(label->text().toStdString(), "Sheet 4 of 4");
    EXPECT_FALSE(next->isEnabled());
    // The last sheet begins with the label the print gives it: 10 + 3 x 6.
    ASSERT_EQ(form->Preview().PageCount(), 1);
    ASSERT_EQ(form->Preview().Page(0).objects.size(), 6u);
    EXPECT_EQ(CaptionOf(form->Preview().Page(0).objects.front()), "KORVA-0028");
    previous->click();
    EXPECT_EQ(CaptionOf(form->Preview().Page(0).objects.front()), "KORVA-0022");

    // A print of millions of sheets: any of them at once, only that one made.
    SetText(*form, "pageNo", "5000000");
    SetText(*form, "value", "1");
    SetText(*form, "length", "9");
    SetText(*form, "cellWidth", "65"); // room for the longer symbol
    form->refreshClick();
    EXPECT_EQ(label->text().toStdString(), "Sheet 3 of 5000000");
    EXPECT_EQ(CaptionOf(form->Preview().Page(0).objects.front()), "KORVA-000000013");
    EXPECT_EQ(form->Preview().PageCount(), 1);

    // Fewer sheets pull the preview back to the last; a print starts again at the first.
    SetText(*form, "pageNo", "2");
    form->refreshClick();
    EXPECT_EQ(label->text().toStdString(), "Sheet 2 of 2");
    form->PrintTarget = {app::TZrPrintTarget::PdfFile, (Dir() + "/two.pdf").toStdString()};
    form->printClick();
    EXPECT_EQ(label->text().toStdString(), "Sheet 1 of 2");
    EXPECT_EQ(CaptionOf(form->Preview().Page(0).objects.front()), "KORVA-000000013");
    EXPECT_TRUE(errors.empty());
}

TEST_F(FormTest, SettingsLiveWhereTheConstructorSays) {
    const QString path = Dir() + "/data/vantrel/Vantrel.cfg"; // its folder does not exist yet
    {
        TBarCodeForm form(Hooks(), path);
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Barcode Printing \u2014 ") + path);
        SetText(form, "value", "321");
        ASSERT_TRUE(form.close());
    }
    EXPECT_EQ(QFile(path).size(), 332);
    EXPECT_FALSE(QFile::exists(app::SettingsFileName));
    TBarCodeForm form(Hooks(), path);
    EXPECT_EQ(Text(form, "value"), "321");
    EXPECT_TRUE(errors.empty());
}

// The preview draws its labels for the screen's pixels at the zoom: every
// bar and space a whole number of narrow modules, as on the printer's dots.
TEST_F(FormTest, PreviewBarsLieOnWholePixelsAtEveryZoom) {
    auto form = NewForm();
    form->show();
    app::TZrPreview& preview = form->Preview();
    ASSERT_EQ(preview.devicePixelRatioF(), 1.0);
    const double ppi = app::TZrDocument::ScreenPpi();
    // Below 96 dots a module would be under a pixel: drawn at a whole multiple, then scaled down.
    const std::pair<int, double> drawn[] = {{10, ppi * 0.1 * std::ceil(96 / (ppi * 0.1) - 1e-9)},
                                            {30, ppi * 0.3 * std::ceil(96 / (ppi * 0.3) - 1e-9)},
                                            {100, ppi},
                                            {150, ppi * 1.5}};
    for (const auto& [zoom, dpi] : drawn) {
        preview.SetZoom(zoom);
        EXPECT_DOUBLE_EQ(preview.DrawingDotsPerInch(), dpi) << zoom;
        EXPECT_GE(preview.DrawingDotsPerInch(), 96.0);
    }
    for (int zoom : {100, 120, 150, 170, 200}) {
        SCOPED_TRACE(zoom);
        preview.SetZoom(zoom); // draws the labels again for the new grid
        const double dpi = preview.DrawingDotsPerInch();
        const int module = std::max(1, static_cast<int>(std::lround(dpi / 96)));
        const QImage view = preview.grab().toImage();
        // The page is larger than the view: its corner at the margin of 10 pixels.
        const int y = 10 + static_cast<int>((15.15 + 3) * dpi / 25.4);
        int x = 10 + static_cast<int>(10 * dpi / 25.4) - 3;
        while (x < view.width() && qGray(view.pixel(x, y)) >= 128) ++x;
        ASSERT_LT(x, view.width());
        std::vector<int> runs;
        for (bool dark = true; x < view.width(); dark = !dark) {
            int length = 0;
            while (x < view.width() && (qGray(view.pixel(x, y)) < 128) == dark) ++x, ++length;
            if (!dark && length > 10 * module) break; // the symbol's end: its quiet zone
            runs.push_back(length);
        }
        if (x >= view.width()) runs.pop_back(); // cut by the view's edge
        ASSERT_GE(runs.size(), 20u);
        for (int run : runs) {
            EXPECT_EQ(run % module, 0) << "run of " << run << " at module " << module;
            EXPECT_LE(run / module, 4) << run;
        }
    }
}
