// The main window through its real widgets: start-up, commands, errors and closing.
#include "tests/app/window/FormFixture.h"

#include "app/settings/SettingsFile.h"
#include "app/window/UpDown.h"
#include "tests/support/SymbolDecode.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using app::TBarCodeForm;

namespace {

void Choose(QComboBox* list, int item) {
    list->setCurrentIndex(item);
    emit list->activated(item); // what a user's choice raises
}

} // namespace

TEST_F(FormTest, FirstStartShowsTheDesignDefaults) {
    auto form = NewForm();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(form->windowTitle().toStdString(), "Barcode Printing");
    EXPECT_EQ(form->size(), QSize(731, 533));

    const std::pair<const char*, const char*> boxes[] = {
        {"barcodeText", "KORVA-"}, {"value", "10"},           {"increment", "1"},   {"length", "4"},
        {"barHeight", "10"},       {"pageHeight", "297"},     {"pageWidth", "210"}, {"pageNo", "1"},
        {"topMargin", "15.15"},    {"bottomMargin", "15.15"}, {"leftMargin", "10"}, {"rightMargin", "10"},
        {"cellHeight", "15"},      {"cellWidth", "50"},       {"col", "4"},         {"row", "18"}};
    for (const auto& [name, text] : boxes) EXPECT_EQ(Text(*form, name), text) << name;
    for (const char* grey : {"length", "pageHeight", "pageWidth"})
        EXPECT_TRUE(Child(*form, grey)->isReadOnly()) << grey;
    EXPECT_FALSE(Child(*form, "barHeight")->isReadOnly());

    EXPECT_EQ(Child<QComboBox>(*form, "pageSize")->currentText().toStdString(), "A4");
    EXPECT_EQ(Child<QComboBox>(*form, "codeFormat")->currentText().toStdString(), "Code 128");
    EXPECT_EQ(Child<QComboBox>(*form, "codeFormat")->count(), 4);
    EXPECT_EQ(Child<QComboBox>(*form, "pageSize")->count(), 8);
    EXPECT_TRUE(Child<QCheckBox>(*form, "displayText")->isChecked());
    EXPECT_EQ(form->Barcode().ShowText(), barcode::bcoCode);
    EXPECT_EQ(form->BoxFont().Name, "Arial");
    EXPECT_EQ(form->BoxFont().Height, -11);

    const std::pair<const char*, const char*> buttons[] = {
        {"fontButton", "Set &Font"}, {"BitBtn3", "&Save Barcode"}, {"refresh", "&Refresh"}, {"zoomIn", "Zoom In"},
        {"zoomOut", "Zoom Out"},     {"print", "&Print"},          {"BitBtn1", "&Exit"}};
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

TEST_F(FormTest, UpDownArrowsStayWithinTheirRange) {
    auto form = NewForm();
    auto* len = Child<app::TUpDown>(*form, "lenUpDown");
    for (int i = 0; i < 10; ++i) len->Step(1);
    EXPECT_EQ(Text(*form, "length"), "9");
    for (int i = 0; i < 10; ++i) len->findChild<QToolButton*>("down")->click();
    EXPECT_EQ(Text(*form, "length"), "2");

    // The bar height box is typed in: the arrows go on from the typed value.
    auto* bar = Child<app::TUpDown>(*form, "barUpDown");
    SetText(*form, "barHeight", "42");
    bar->Step(1);
    EXPECT_EQ(Text(*form, "barHeight"), "43");
    SetText(*form, "barHeight", "100");
    bar->Step(1);
    EXPECT_EQ(Text(*form, "barHeight"), "100");
    SetText(*form, "barHeight", "1");
    bar->Step(-1);
    EXPECT_EQ(Text(*form, "barHeight"), "1");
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
    const auto* firstSheet = &form->Preview().Page(0);
    const size_t placed = firstSheet->objects.size();
    SetText(*form, "value", "abc");
    Child<QPushButton>(*form, "refresh")->click();
    ASSERT_EQ(errors, std::vector<std::string>{"'abc' is not a valid integer value."});
    EXPECT_EQ(form->Preview().Page(0).objects.size(), placed);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    SetText(*form, "topMargin", "1,5");
    SetText(*form, "value", "20");
    Child<QPushButton>(*form, "print")->click();
    EXPECT_EQ(errors.back(), "'1,5' is not a valid floating point value.");
    EXPECT_EQ(Text(*form, "value"), "20");

    SetText(*form, "topMargin", "15.15");
    Child<QPushButton>(*form, "refresh")->click();
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(form->Barcode().Text(), "KORVA-0091");
}

TEST_F(FormTest, ClosingWithABadBoxKeepsTheWindowOpen) {
    auto form = NewForm();
    form->show();
    SetText(*form, "row", "many");
    Child<QPushButton>(*form, "BitBtn1")->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(errors, std::vector<std::string>{"'many' is not a valid integer value."});
    EXPECT_FALSE(QFile::exists(app::SettingsFileName));

    SetText(*form, "row", "3");
    EXPECT_TRUE(form->close()); // the close box
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(QFile(app::SettingsFileName).size(), 332);
    EXPECT_TRUE(form->Cell().Bitmap().isNull());
}

TEST_F(FormTest, ExitButtonSavesTheSettings) {
    auto form = NewForm();
    form->show();
    SetText(*form, "pageNo", "5");
    Child<QPushButton>(*form, "BitBtn1")->click();
    EXPECT_FALSE(form->isVisible());
    app::SheetSettings stored{};
    std::optional<vcl::TFont> font;
    ASSERT_TRUE(app::ReadSettingsFile(app::SettingsFileName, stored, font));
    EXPECT_EQ(stored.pageNo, 5);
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
    SetText(*form, "pageNo", "100000"); // far more than a test waits for: only Cancel ends it
    QString seenLabel;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = form->findChild<QProgressDialog*>(); dialog && dialog->isVisible()) {
            seenLabel = dialog->labelText();
            dialog->cancel();
        }
    });
    poll.start(20);
    Child<QPushButton>(*form, "print")->click();
    poll.stop();
    EXPECT_GE(clock.elapsed(), 500);
    EXPECT_TRUE(seenLabel.startsWith("Printing sheet ")) << seenLabel.toStdString();
    EXPECT_TRUE(seenLabel.contains(" of 100000, ")) << seenLabel.toStdString();
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(QFile::exists(pdf)); // a cancelled print writes nothing
    EXPECT_EQ(Text(*form, "value"), "10");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(form->Barcode().Text(), "KORVA-0081"); // the preview shows the same first sheet again
}
