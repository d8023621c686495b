// The window's panel through its real widgets: the template picker and the
// grid it fills, the start label, libzint's content, module and level, labels
// from a list file, the resolution and bar width reduction of PDF files, and
// what is kept for the next start.
#include "tests/app/window/FormFixture.h"

#include "app/preview/ZrPreview.h"
#include "app/runs/LabelDesign.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/UserSettings.h"
#include "app/window/LabelPanel.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/SymbolDecode.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTransform>
#include <QtTest/QTest>

using app::TBarCodeForm;

namespace {

void ShowActive(TBarCodeForm& form) {
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

void ChooseFormat(TBarCodeForm& form, const char* name) {
    auto* formats = form.findChild<QComboBox*>("codeFormat");
    formats->setCurrentIndex(app::FormatOfName(name).value());
}

// Types text into the template picker as the user does, then Enter.
void TypeTemplate(TBarCodeForm& form, const QString& text) {
    auto* picker = form.findChild<QComboBox*>("templateBox");
    picker->lineEdit()->clear();
    QTest::keyClicks(picker->lineEdit(), text);
    QTest::keyClick(picker->lineEdit(), Qt::Key_Return);
}

QString WithoutMnemonic(QString text) {
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    if (text.endsWith(':')) text.chop(1);
    return text;
}

std::string StatusText(TBarCodeForm& form) { return form.statusBar()->currentMessage().toStdString(); }

// A command as the menu gives it, its errors shown as the window shows them.
void Trigger(TBarCodeForm& form, const char* action) {
    QAction* a = form.findChild<QAction*>(action);
    ASSERT_NE(a, nullptr) << action;
    a->trigger();
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Every control of the panel is announced by its label (its own text for
// buttons) and reached by Tab in reading order, between the preview's
// buttons and Print.
TEST_F(FormTest, PanelControlsAreNamedByTheirLabelsAndFollowTheReadingOrder) {
    auto form = NewForm();
    ShowActive(*form);
    // Everything enabled: a QR Code from a list.
    ChooseFormat(*form, "QR Code");
    Child<QRadioButton>(*form, "fromList")->setChecked(true);
    // Buttons by their own text, boxes by their label's.
    const std::pair<const char*, const char*> named[] = {
        {"templateBox", "Template:"},
        {"startLabel", "Start at label:"},
        {"labelCount", "Labels:"},
        {"content", "Content:"},
        {"moduleSize", "Module (mm):"},
        {"ecc", "Error correction:"},
        {"fromSeries", "Serial numbers"},
        {"fromList", "List file"},
        {"listFile", "List:"},
        {"listBrowse", "Browse\u2026"},
        {"listColumn", "Column:"},
        {"pdfDpi", "PDF resolution:"},
        {"barWidthReduction", "Bar width reduction:"},
        {"centreSymbol", "Centre the symbol in its cell"},
        {"linearModule", "Linear module (mm):"},
        {"fitSymbol", "Fit each symbol to its label"},
        {"calibrateButton", "Printer Calibration\u2026"},
    };
    for (const auto& [name, label] : named) {
        SCOPED_TRACE(name);
        QWidget* control = Child<QWidget>(*form, name);
        ASSERT_TRUE(control->isEnabled());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr);
        if (qobject_cast<QAbstractButton*>(control)) {
            EXPECT_EQ(WithoutMnemonic(accessible->text(QAccessible::Name)).toStdString(), label);
            continue;
        }
        std::vector<std::string> labels;
        for (const auto& [other, relation] : accessible->relations(QAccessible::Label))
            labels.push_back(other->text(QAccessible::Name).toStdString());
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.front(), label);
    }

    // Tab from the last of the preview's buttons: each once, the chosen
    // radio button standing for its group, then the Print button.
    Child<QWidget>(*form, "nextSheet")->setEnabled(true);
    Child<QWidget>(*form, "nextSheet")->setFocus();
    std::vector<std::string> visited;
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
        QWidget* focus = form->focusWidget();
        if (focus->objectName() == "print") break;
        while (focus && focus->objectName().isEmpty()) focus = focus->parentWidget(); // a combo box's line edit
        std::string name = focus ? focus->objectName().toStdString() : "?";
        // The two choices of the labels' source are one stop; arrows move between them.
        if (name == "fromSeries" || name == "fromList") name = "source";
        visited.push_back(name);
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"templateBox", "startLabel", "labelCount", "turn", "content",
                                                 "moduleSize", "ecc", "source", "listFile", "listBrowse", "listColumn",
                                                 "pdfDpi", "barWidthReduction", "centreSymbol", "linearModule",
                                                 "fitSymbol", "calibrateButton"}));
}

// The picker finds a sheet by its part or by brand and part, fills paper,
// margins, cell and grid, and the preview shows the template's labels;
// editing the grid makes it the user's own again.
TEST_F(FormTest, TemplatePickerFillsTheGridAndAnEditDropsTheTemplate) {
    auto form = NewForm();
    ShowActive(*form);
    TypeTemplate(*form, "L7651");
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_NE(form->Template(), nullptr);
    EXPECT_EQ(form->Template()->Name(), "Avery L7651");
    const std::pair<const char*, const char*> l7651[] = {
        {"pageHeight", "297"}, {"pageWidth", "210"},   {"topMargin", "10.9"}, {"leftMargin", "4.7"},
        {"cellWidth", "40.6"}, {"cellHeight", "21.2"}, {"col", "5"},          {"row", "13"}};
    for (const auto& [name, text] : l7651) EXPECT_EQ(Text(*form, name), text) << name;
    EXPECT_EQ(Child<QComboBox>(*form, "pageSize")->currentText().toStdString(), "A4");
    EXPECT_EQ(Child<QLabel>(*form, "labelsPerSheet")->text().toStdString(), "of 65");
    form->refreshClick();
    EXPECT_EQ(form->Preview().Page(0).objects.size(), 65u);
    EXPECT_EQ(form->Preview().Page(0).outlines.size(), 65u);

    // "Avery 5160" through the completions the picker offers while typing.
    auto* picker = Child<QComboBox>(*form, "templateBox");
    picker->lineEdit()->clear();
    QTest::keyClicks(picker->lineEdit(), "Avery 5160");
    QAbstractItemView* popup = picker->completer()->popup();
    ASSERT_TRUE(popup->isVisible());
    ASSERT_GE(popup->model()->rowCount(), 1);
    // Brand, part, description, label size and labels a sheet, in columns.
    QStringList columns;
    for (int c = 0; c < popup->model()->columnCount(); ++c) columns << popup->model()->index(0, c).data().toString();
    EXPECT_EQ(columns.join('|').toStdString().rfind("Avery|5160|Address Labels", 0), 0u)
        << columns.join('|').toStdString();
    EXPECT_TRUE(columns.join('|').endsWith("|66.68 x 25.4 mm|30")) << columns.join('|').toStdString();
    // The list of the picker has them too.
    const int item = picker->findData(QStringLiteral("Avery L7651"), Qt::UserRole + 1);
    ASSERT_GT(item, 0);
    QStringList listed;
    for (int c = 0; c < picker->model()->columnCount(); ++c)
        listed << picker->model()->index(item, c).data().toString();
    EXPECT_EQ(listed.join('|').toStdString(), "Avery|L7651|Mini Address Labels|38.1 x 21.2 mm|65");
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    ASSERT_NE(form->Template(), nullptr);
    EXPECT_EQ(form->Template()->Name(), "Avery 5160");
    EXPECT_EQ(Child<QComboBox>(*form, "pageSize")->currentText().toStdString(), "Letter");
    const std::pair<const char*, const char*> avery5160[] = {{"topMargin", "12.7"},  {"leftMargin", "3.97"},
                                                             {"cellWidth", "70.64"}, {"cellHeight", "25.4"},
                                                             {"col", "3"},           {"row", "10"}};
    for (const auto& [name, text] : avery5160) EXPECT_EQ(Text(*form, name), text) << name;

    // An edit of the grid: the cells are the user's again.
    SetText(*form, "cellWidth", "70");
    EXPECT_EQ(form->Template(), nullptr);
    EXPECT_EQ(picker->currentText().toStdString(), "") << "the window's own grid shows as the hint";
    EXPECT_EQ(picker->lineEdit()->placeholderText().toStdString().rfind(app::CustomGridItem, 0), 0u);
    EXPECT_NE(StatusText(*form).find("no longer applies"), std::string::npos) << StatusText(*form);
    form->refreshClick();
    EXPECT_TRUE(form->Preview().Page(0).outlines.empty());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A template of several layouts prints by its own labels while the fields
// show the first layout; labels that cannot print and names that find
// nothing are refused and leave the template as it was.
TEST_F(FormTest, TemplatesOfSeveralLayoutsAndRefusedOnes) {
    auto form = NewForm();
    TypeTemplate(*form, "JAC 987349-2"); // 1 x 2 + 1 x 2 + 1 x 1 labels of 70 x 34 mm
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(Text(*form, "col"), "1");
    EXPECT_EQ(Text(*form, "row"), "2");
    EXPECT_NE(StatusText(*form).find("several layouts"), std::string::npos);
    form->refreshClick();
    EXPECT_EQ(form->Preview().Page(0).objects.size(), 5u);

    TypeTemplate(*form, "Avery 5931-Disc");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("The labels of Avery 5931-Disc cannot be printed: CD/DVD labels", 0), 0u) << errors[0];
    TypeTemplate(*form, "no such sheet");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].rfind("No template matches \"no such sheet\"", 0), 0u) << errors[1];
    ASSERT_NE(form->Template(), nullptr);
    EXPECT_EQ(form->Template()->Name(), "JAC 987349-2");
    EXPECT_EQ(Child<QComboBox>(*form, "templateBox")->currentText().toStdString(), "JAC 987349-2");

    // The window's own grid again, chosen in the picker.
    TypeTemplate(*form, app::CustomGridItem);
    EXPECT_EQ(form->Template(), nullptr);
}

// The panel's values, the template among them, are the user's settings:
// kept at closing, shown at the next start.
TEST_F(FormTest, PanelValuesAndTheTemplateAreKeptForTheNextStart) {
    {
        auto form = NewForm();
        TypeTemplate(*form, "L7651");
        Child<QSpinBox>(*form, "startLabel")->setValue(17);
        ChooseFormat(*form, "QR Code");
        Child<QLineEdit>(*form, "content")->setText("https://example.com/{serial}");
        Child<QDoubleSpinBox>(*form, "moduleSize")->setValue(0.4);
        auto* ecc = Child<QComboBox>(*form, "ecc");
        ASSERT_EQ(ecc->count(), 5); // the default and L, M, Q, H
        ecc->setCurrentIndex(ecc->findText("H"));
        emit ecc->activated(ecc->currentIndex());
        Child<QSpinBox>(*form, "pdfDpi")->setValue(300);
        Child<QSpinBox>(*form, "barWidthReduction")->setValue(1);
        Child<QCheckBox>(*form, "centreSymbol")->setChecked(true);
        form->close();
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
    const app::TUserSettings user = app::LoadUserSettings();
    EXPECT_EQ(user.templateName, "Avery L7651");
    EXPECT_EQ(user.startLabel, 17);
    EXPECT_EQ(user.content.toStdString(), "https://example.com/{serial}");
    EXPECT_DOUBLE_EQ(user.moduleMm, 0.4);
    EXPECT_EQ(user.ecc, "H");
    EXPECT_EQ(user.pdfDpi, 300);
    EXPECT_EQ(user.barWidthReduction, 1);
    EXPECT_TRUE(user.centreSymbol);

    // The template comes once the database is read, on its own thread.
    auto form = NewForm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Template() != nullptr; }, 5000));
    EXPECT_EQ(form->Template()->Name(), "Avery L7651");
    EXPECT_EQ(Child<QSpinBox>(*form, "startLabel")->value(), 17);
    EXPECT_EQ(Child<QComboBox>(*form, "ecc")->currentText().toStdString(), "H");
    // The first sheet starts at label 17: 49 labels from the first number.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Preview().Page(0).objects.size() == 49u; }, 5000))
        << form->Preview().Page(0).objects.size();
}

// A settings file written with one of the new formats differs from the one
// before in the format's byte only: the other 331 bytes stay as they were.
TEST_F(FormTest, ANewFormatChangesOnlyItsByteOfTheSettingsFile) {
    NewForm()->close();
    const QByteArray before = ReadAll(app::SettingsFileName);
    ASSERT_EQ(before.size(), 332);
    {
        auto form = NewForm();
        ChooseFormat(*form, "QR Code");
        form->close();
    }
    const QByteArray after = ReadAll(app::SettingsFileName);
    ASSERT_EQ(after.size(), 332);
    const int item = app::FormatOfName("QR Code").value();
    ASSERT_GT(item, 3);
    ASSERT_LT(item, 256);
    int differ = 0;
    for (int i = 0; i < 332; ++i)
        if (before[i] != after[i]) {
            ++differ;
            EXPECT_EQ(i, static_cast<int>(offsetof(app::SheetSettings, codeFormat)));
        }
    EXPECT_EQ(differ, 1);
    EXPECT_EQ(static_cast<unsigned char>(after[offsetof(app::SheetSettings, codeFormat)]), item);
    EXPECT_EQ(Child<QComboBox>(*NewForm(), "codeFormat")->currentText().toStdString(), "QR Code");
}

// Labels from a list file: one a row, as many sheets as they fill, the
// numbering left where it is; a row the symbology cannot carry is named by
// its line.
TEST_F(FormTest, LabelsFromAListFileFillTheSheetsTheyNeed) {
    QByteArray csv = "sku,name\n";
    for (int i = 1; i <= 80; ++i) csv += "\"P-" + QByteArray::number(i) + "\",item " + QByteArray::number(i) + "\n";
    {
        QFile f(Dir() + "/items.csv");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(csv);
    }
    auto form = NewForm();
    listFileName = Dir() + "/items.csv";
    Child<QPushButton>(*form, "listBrowse")->setEnabled(true);
    Child<QPushButton>(*form, "listBrowse")->click();
    EXPECT_TRUE(Child<QRadioButton>(*form, "fromList")->isChecked());
    Child<QLineEdit>(*form, "listColumn")->setText("sku");
    form->refreshClick();
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(form->SheetCount(), 2);
    EXPECT_EQ(form->Preview().Page(0).objects.size(), 72u);
    EXPECT_EQ(form->Barcode().Text(), "P-72");
    form->nextSheetClick();
    EXPECT_EQ(form->Preview().Page(0).objects.size(), 8u);
    EXPECT_EQ(form->Barcode().Text(), "P-80");

    pdfName = Dir() + "/list.pdf";
    Trigger(*form, "actionExportPdf");
    ASSERT_TRUE(errors.empty()) << errors.front();
    const std::vector<QImage> pages = testsupport::RasterisePdf(Dir() + "/list.pdf", 300);
    ASSERT_EQ(pages.size(), 2u);
    std::vector<std::string> first;
    for (int i = 1; i <= 72; ++i) first.push_back("P-" + std::to_string(i));
    testsupport::ExpectLabelsAtCells(pages[0], 300, {}, first);
    EXPECT_EQ(Text(*form, "value"), "10") << "a list moves no numbering";

    // Code 39 carries no lower case: the row is named by its line.
    csv += "q-1,lower\n";
    {
        QFile f(Dir() + "/items.csv");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(csv);
    }
    ChooseFormat(*form, "Code 39");
    replaceAnswer = true; // over the first list.pdf
    Trigger(*form, "actionExportPdf");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Line 82 of items.csv (sheet 2, row 3, column 1): Code 39 cannot carry 'q'"),
              std::string::npos)
        << errors[0];
}

// The content box makes what a 2D symbol carries from its serial; the
// caption stays the serial. A character beyond ISO 8859-1 names the box.
TEST_F(FormTest, ContentOfA2DSymbolIsMadeFromItsSerial) {
    auto form = NewForm();
    ShowActive(*form);
    EXPECT_FALSE(Child<QLineEdit>(*form, "content")->isEnabled()) << "Code 128 carries its text only";
    EXPECT_FALSE(Child<QComboBox>(*form, "ecc")->isEnabled());
    ChooseFormat(*form, "QR Code");
    EXPECT_TRUE(Child<QLineEdit>(*form, "content")->isEnabled());
    SetText(*form, "cellHeight", "30");
    SetText(*form, "row", "9");
    Child<QLineEdit>(*form, "content")->setText("https://example.com/asset/{serial}");
    Child<QCheckBox>(*form, "centreSymbol")->setChecked(true);
    pdfName = Dir() + "/qr.pdf";
    Trigger(*form, "actionExportPdf");
    ASSERT_TRUE(errors.empty()) << errors.front();
    const std::vector<QImage> pages = testsupport::RasterisePdf(Dir() + "/qr.pdf", 300);
    ASSERT_EQ(pages.size(), 1u);
    const auto found = testsupport::DecodeArea(pages[0], testsupport::DotsOf(10, 15.15, 50, 30, 300));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].data, "https://example.com/asset/KORVA-0010");

    Child<QLineEdit>(*form, "content")->setText(QString::fromUtf8("https://example.com/\u2603/{serial}"));
    replaceAnswer = true;
    Trigger(*form, "actionExportPdf");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Content holds the character U+2603, which is not in ISO 8859-1: labels cannot carry it.");
    EXPECT_EQ(form->focusWidget(), Child<QWidget>(*form, "content")) << "the box to mend has the focus";
}

// A PDF file is drawn for the resolution the panel gives, with the bar
// width reduction taken off every bar: at 300 dpi the narrow module is 3
// dots, a bar 2 and a space 4 with one dot of reduction.
TEST_F(FormTest, PdfResolutionAndBarWidthReductionShapeTheBars) {
    auto form = NewForm();
    // The preview's first label, element by element: the print's dots never reach it.
    auto elements = [&] {
        std::vector<vcl::TPoint> points;
        const auto& recording = form->Preview().Page(0).objects.at(0).graphic->Recording();
        for (const vcl::CanvasCall& call : recording.Calls())
            if (const auto* polygon = std::get_if<vcl::PolygonCall>(&call))
                for (const vcl::TPoint& p : recording.PointsOf(*polygon)) points.push_back(p);
        return points;
    };
    const std::vector<vcl::TPoint> previewed = elements();
    Child<QSpinBox>(*form, "pdfDpi")->setValue(300);
    for (int reduction : {0, 1}) {
        SCOPED_TRACE(reduction);
        Child<QSpinBox>(*form, "barWidthReduction")->setValue(reduction);
        pdfName = Dir() + QStringLiteral("/bars%1.pdf").arg(reduction);
        Trigger(*form, "actionExportPdf");
        ASSERT_TRUE(errors.empty()) << errors.front();
        const std::vector<QImage> pages = testsupport::RasterisePdfWithGhostscript(*pdfName, 300);
        ASSERT_EQ(pages.size(), 1u);
        // The bars of the first label, a row through their middle.
        const std::vector<int> widths = testsupport::ElementWidths(pages[0], testsupport::DotsOf(10, 16, 50, 4, 300));
        ASSERT_GT(widths.size(), 20u);
        // Code 128's start character, bars and spaces of 2, 1, 1, 2, 1 and 4
        // modules of 3 dots; each bar thinner and each space wider by the reduction.
        const int r = reduction;
        EXPECT_EQ(std::vector<int>(widths.begin(), widths.begin() + 6),
                  (std::vector<int>{6 - r, 3 + r, 3 - r, 6 + r, 3 - r, 12 + r}));
        // The same first label again: the print moved the numbering on.
        SetText(*form, "value", "10");
        form->refreshClick();
        EXPECT_EQ(elements(), previewed) << "the print's bar width reduction stayed in the preview";
    }
}

// What a print warns about shows in the status bar; what it refuses comes
// as a message, and nothing is written.
TEST_F(FormTest, WarningsInTheStatusBarAndRefusalsAsMessages) {
    auto form = NewForm();
    pdfName = Dir() + "/warned.pdf";
    Trigger(*form, "actionExportPdf");
    ASSERT_TRUE(errors.empty()) << errors.front();
    const std::string status = StatusText(*form);
    EXPECT_EQ(status.rfind("Printed 72 labels, KORVA-0010 to KORVA-0081, on 1 sheet to the PDF file ", 0), 0u)
        << status;
    // The default sheet keeps every quiet zone on its blank paper.
    EXPECT_EQ(status.find("warning"), std::string::npos) << status;
    // A grid with no margin: column 1's bars start at the paper's edge.
    SetText(*form, "leftMargin", "0");
    pdfName = Dir() + "/warned2.pdf";
    Trigger(*form, "actionExportPdf");
    ASSERT_TRUE(errors.empty()) << errors.front();
    const std::string warned = StatusText(*form);
    EXPECT_NE(warned.find("; warning: The label \"KORVA-0082\" (sheet 1, row 1, column 1): its symbol's quiet zone "
                          "lacks 10.0 modules (2.5 mm) of blank paper"),
              std::string::npos)
        << warned;
    EXPECT_NE(warned.find("(and 17 more labels)"), std::string::npos) << "the first column's alone: " << warned;

    ChooseFormat(*form, "Code 39");
    SetText(*form, "barcodeText", "Z-");
    SetText(*form, "value", "9990");
    pdfName = Dir() + "/refused.pdf";
    Trigger(*form, "actionExportPdf");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Label 11 (sheet 1, row 3, column 3): Code 39 cannot carry '[' of \"[-0001\"; nothing is "
                         "printed.");
    EXPECT_FALSE(QFile::exists(Dir() + "/refused.pdf"));
    EXPECT_EQ(Text(*form, "value"), "9990");
}

// The task ASSET-00001 in Code 128 on Avery L7651, two sheets, from the
// window: the linear module shows the dots it becomes, and with Fit both
// sheets print and read; the choices are the user's settings.
TEST_F(FormTest, FitPrintsASerialTooWideForItsLabelAndTheModuleShowsItsDots) {
    {
        auto form = NewForm();
        TypeTemplate(*form, "L7651");
        SetText(*form, "barcodeText", "ASSET-");
        SetText(*form, "value", "1");
        SetText(*form, "length", "5");
        Child<QSpinBox>(*form, "pdfDpi")->setValue(300);
        auto* module = Child<QDoubleSpinBox>(*form, "linearModule");
        EXPECT_EQ(Child<QLabel>(*form, "linearModuleDots")->text().toStdString(), "3 dots at 300 dpi");
        module->setValue(0.2);
        EXPECT_EQ(Child<QLabel>(*form, "linearModuleDots")->text().toStdString(), "2 dots at 300 dpi");
        module->setValue(25.4 / 96); // the default again
        Child<QCheckBox>(*form, "fitSymbol")->setChecked(true);
        SetText(*form, "pageNo", "2");
        pdfName = Dir() + "/asset.pdf";
        Trigger(*form, "actionExportPdf");
        ASSERT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(StatusText(*form).find("warning"), std::string::npos) << StatusText(*form);
        form->close();
    }
    const std::vector<QImage> pages = testsupport::RasterisePdf(Dir() + "/asset.pdf", 300);
    ASSERT_EQ(pages.size(), 2u);
    std::vector<std::string> read;
    for (const QImage& page : pages)
        for (const testsupport::Decoded& d : testsupport::DecodeImage(page)) read.push_back(d.data);
    std::sort(read.begin(), read.end());
    ASSERT_EQ(read.size(), 130u);
    EXPECT_EQ(read.front(), "ASSET-00001");
    EXPECT_EQ(read.back(), "ASSET-00130");
    const app::TUserSettings user = app::LoadUserSettings();
    EXPECT_TRUE(user.fit);
    EXPECT_EQ(user.linearModuleMm, 0) << "the default stays the default";
}

// Every mark of the preview says why: the legend under it counts them, and
// the label under the mouse gives its reason in a tooltip and the status bar.
TEST_F(FormTest, MarksOfThePreviewSayWhy) {
    auto form = NewForm();
    ShowActive(*form);
    auto* legend = Child<QLabel>(*form, "markLegend");
    auto* preview = Child<app::TZrPreview>(*form, "ZrPreview1");
    Child<QPushButton>(*form, "refresh")->click();
    EXPECT_TRUE(legend->isHidden()) << "the default sheet marks nothing: " << legend->text().toStdString();

    // No left margin: the first column lacks its quiet zone.
    SetText(*form, "leftMargin", "0");
    Child<QPushButton>(*form, "refresh")->click();
    ASSERT_FALSE(legend->isHidden());
    EXPECT_EQ(legend->text().toStdString(), "18 labels warned: hover for why");
    const app::TZrMark& first = preview->Page(0).marks.front();
    // Without hovering, the status bar gives the first marked label's reason.
    EXPECT_EQ(StatusText(*form), first.why);
    EXPECT_EQ(
        StatusText(*form).rfind("The label \"KORVA-0010\" (sheet 1, row 1, column 1): its symbol's quiet zone", 0), 0u)
        << StatusText(*form);
    // A point of the first mark, in the widget's pixels.
    QPoint over;
    for (int y = 0; y < preview->height() && over.isNull(); y += 2)
        for (int x = 0; x < preview->width(); x += 2)
            if (preview->MarkAt({x, y}) == &first) {
                over = {x + 2, y + 2};
                break;
            }
    ASSERT_FALSE(over.isNull());
    QMouseEvent move(QEvent::MouseMove, QPointF(over), preview->mapToGlobal(QPointF(over)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(preview, &move);
    EXPECT_EQ(preview->toolTip().toStdString().rfind("The label \"KORVA-0010\" (sheet 1, row 1, column 1): its "
                                                     "symbol's quiet zone lacks 10.0 modules",
                                                     0),
              0u)
        << preview->toolTip().toStdString();
    EXPECT_EQ(StatusText(*form), preview->toolTip().toStdString());

    // Marks gone, their reason goes with them.
    SetText(*form, "leftMargin", "10");
    Child<QPushButton>(*form, "refresh")->click();
    EXPECT_TRUE(legend->isHidden());
    EXPECT_EQ(StatusText(*form), "");
}

// The window grows: the preview takes the room, its buttons and the bottom
// strip follow it; it does not shrink below the form's size.
TEST_F(FormTest, TheWindowGrowsAndThePreviewTakesTheRoom) {
    auto form = NewForm();
    ShowActive(*form);
    auto* preview = Child<app::TZrPreview>(*form, "ZrPreview1");
    const QSize before = form->size(), previewBefore = preview->size();
    EXPECT_NE(form->minimumSize(), form->maximumSize()) << "resizable";
    form->resize(before.width() * 7 / 5, before.height() * 7 / 5); // twice the area, about
    QCoreApplication::processEvents();
    ASSERT_EQ(form->size(), QSize(before.width() * 7 / 5, before.height() * 7 / 5));
    const int dw = form->width() - before.width(), dh = form->height() - before.height();
    EXPECT_EQ(preview->size(), previewBefore + QSize(dw, dh));
    // Below the preview, its right edge on the preview's, as at the designed size.
    const QWidget* zoomOut = Child<QWidget>(*form, "zoomOut");
    EXPECT_EQ(zoomOut->geometry().right(), preview->geometry().right());
    EXPECT_GT(zoomOut->y(), preview->geometry().bottom());
    const QWidget* print = Child<QWidget>(*form, "print");
    EXPECT_TRUE(
        form->centralWidget()->rect().contains(print->mapTo(form->centralWidget(), print->rect().bottomRight())));
    form->resize(before / 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->centralWidget()->size(), QSize(731, 533)) << "not below the form's own size";
    EXPECT_EQ(preview->size(), previewBefore);
}

namespace {

// The page as the preview shows it: the white paper cut out of the grey
// around it (on a ground of its own colour, which nothing paints white).
QImage ShownPage(app::TZrPreview& preview) {
    QImage view(preview.size(), QImage::Format_RGB32);
    view.fill(Qt::magenta);
    preview.render(&view, {}, {}, QWidget::DrawChildren);
    QRect paper;
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x)
            if (view.pixel(x, y) == qRgb(255, 255, 255)) paper |= QRect(x, y, 1, 1);
    return view.copy(paper);
}

} // namespace

// A roll's template (paper "Other") prints as vantrel print does: one label
// a page of the label's size, a tall one turned a quarter by default, laid
// out across its page; the preview shows the page turned as the printer
// gets it, and the Labels box counts the labels. Both are the user's.
TEST_F(FormTest, ARollTemplatePrintsOneTurnedLabelAPageAndTheLabelsBoxCountsThem) {
    {
        auto form = NewForm();
        ShowActive(*form);
        auto* turn = Child<QComboBox>(*form, "turn");
        TypeTemplate(*form, "Roll 2.25x4in"); // 57.15 x 101.6 mm, taller than wide
        ASSERT_TRUE(errors.empty()) << errors.front();
        ASSERT_NE(form->Template(), nullptr);
        EXPECT_TRUE(turn->isEnabled());
        EXPECT_EQ(turn->currentData().toInt(), 90) << "a tall roll label turns by default";
        EXPECT_EQ(Text(*form, "pageWidth"), "101.6");
        EXPECT_EQ(Text(*form, "pageHeight"), "57.15");
        // Unturned, the label stands on its own page.
        turn->setCurrentIndex(turn->findData(0));
        emit turn->activated(turn->currentIndex());
        EXPECT_EQ(Text(*form, "pageWidth"), "57.15");
        turn->setCurrentIndex(turn->findData(90));
        emit turn->activated(turn->currentIndex());
        EXPECT_EQ(Text(*form, "pageWidth"), "101.6");
        Child<QCheckBox>(*form, "centreSymbol")->setChecked(true);
        form->refreshClick();
        ASSERT_TRUE(errors.empty()) << errors.front();
        ASSERT_EQ(form->Preview().PageCount(), 1);
        EXPECT_EQ(form->Preview().Page(0).objects.size(), 1u);

        // The page renderer's image of the page, turned: the bars that run
        // across the page run along the tall label the printer feeds.
        app::TZrPreview& preview = form->Preview();
        ASSERT_EQ(preview.Turn(), 90);
        preview.SetTurn(0);
        const QImage across = ShownPage(preview);
        EXPECT_GT(across.width(), across.height());
        for (const int degrees : {90, 180}) {
            SCOPED_TRACE(degrees);
            preview.SetTurn(degrees);
            const QImage shown = ShownPage(preview);
            EXPECT_NE(shown, across);
            EXPECT_EQ(shown, across.transformed(QTransform().rotate(degrees)));
        }
        preview.SetTurn(90);

        Child<QSpinBox>(*form, "labelCount")->setValue(3);
        pdfName = Dir() + "/roll.pdf";
        Trigger(*form, "actionExportPdf");
        ASSERT_TRUE(errors.empty()) << errors.front();
        EXPECT_NE(StatusText(*form).find("Printed 3 labels, KORVA-0010 to KORVA-0012 to the PDF file"),
                  std::string::npos)
            << StatusText(*form);
        EXPECT_EQ(Text(*form, "value"), "13");
        // Each page the label as it is fed, tall; turned back, it reads.
        const std::vector<QImage> pages = testsupport::RasterisePdf(*pdfName, 300);
        ASSERT_EQ(pages.size(), 3u);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(pages[i].width(), 57.15 / 25.4 * 300, 2);
            EXPECT_NEAR(pages[i].height(), 101.6 / 25.4 * 300, 2);
            const std::vector<testsupport::Decoded> found =
                testsupport::DecodeImage(pages[i].transformed(QTransform().rotate(-90)));
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].data, "KORVA-00" + std::to_string(10 + i));
        }
        form->close();
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
    const app::TUserSettings user = app::LoadUserSettings();
    EXPECT_EQ(user.labels, 3);
    EXPECT_EQ(user.turn, 90);
    EXPECT_EQ(QFileInfo(QStringLiteral("Vantrel.cfg")).size(), 332);

    // The next start: the roll again, on its own page, turned as it was.
    auto form = NewForm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Template() != nullptr; }, 5000));
    EXPECT_EQ(form->Template()->Name(), "Roll 2.25x4in");
    EXPECT_EQ(Child<QSpinBox>(*form, "labelCount")->value(), 3);
    EXPECT_EQ(Child<QComboBox>(*form, "turn")->currentData().toInt(), 90);
    EXPECT_EQ(Text(*form, "pageWidth"), "101.6");
    EXPECT_EQ(form->Preview().Turn(), 90);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->SheetCount() == 3; }, 5000)) << form->SheetCount();
}

// A sheet's labels turn in their cells: the Turn box takes a sheet's
// template, a CD case's narrow spine turning a quarter by default, and the
// preview shows each label's bars running down its cell.
TEST_F(FormTest, ASheetsLabelsTurnInTheirCellsAndThePreviewShowsThemTurned) {
    auto form = NewForm();
    ShowActive(*form);
    auto* turn = Child<QComboBox>(*form, "turn");
    EXPECT_TRUE(turn->isEnabled()) << "the grid's labels turn too";
    EXPECT_EQ(turn->currentData().toInt(), 0) << "a grid's labels stay unturned by default";
    TypeTemplate(*form, "Avery 5691-Spine"); // 5.56 x 119.06 mm labels, 2 x 2 on US Letter
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_NE(form->Template(), nullptr);
    EXPECT_TRUE(turn->isEnabled());
    EXPECT_EQ(turn->currentData().toInt(), 90) << "too narrow for a symbol upright";
    Child<app::TSpinBox>(*form, "barHeight")->SetText("2");
    Child<QCheckBox>(*form, "fitSymbol")->setChecked(true);
    form->refreshClick();
    ASSERT_TRUE(errors.empty()) << errors.front();
    app::TZrPreview& preview = form->Preview();
    EXPECT_EQ(preview.Turn(), 0) << "the sheet itself goes as it is";
    ASSERT_EQ(preview.Page(0).objects.size(), 4u);
    for (const app::TZrPlaced& o : preview.Page(0).objects) {
        EXPECT_EQ(o.turn, 90);
        EXPECT_GT(o.heightMm, 10 * o.widthMm) << "each label's drawing stands along its cell";
        EXPECT_TRUE(preview.Page(0).marks.empty()) << preview.Page(0).marks.front().why;
    }
    // The preview's image: the first label's ink a tall strip, its bars'
    // dark rows and their gaps one above another.
    const QImage shown = ShownPage(preview).convertToFormat(QImage::Format_Grayscale8);
    const double pxPerMm = shown.width() / preview.Document().PageWidth().GetAsMm();
    const app::TZrPlaced& first = preview.Page(0).objects.front();
    const QRect cell(static_cast<int>(first.leftMm * pxPerMm), static_cast<int>(first.topMm * pxPerMm),
                     static_cast<int>(first.widthMm * pxPerMm) + 1, static_cast<int>(first.heightMm * pxPerMm) + 1);
    const QRect ink = testsupport::InkBox(shown, cell);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), 10 * ink.width());
    int changes = 0;
    bool dark = false;
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        const bool d = qGray(shown.pixel(ink.right() - 1, y)) < 128;
        changes += d != dark;
        dark = d;
    }
    EXPECT_GT(changes, 20) << "bars across the strip, not along it";

    // Unturned, the spine's label does not fit: refused in the preview.
    turn->setCurrentIndex(turn->findData(0));
    emit turn->activated(turn->currentIndex());
    form->refreshClick();
    ASSERT_FALSE(preview.Page(0).marks.empty());
    EXPECT_TRUE(preview.Page(0).marks.front().refused);
}

// A roll's reprint is turned as its print was: the same bytes while the
// Turn box shows that turn, refused naming it while the box shows another.
TEST_F(FormTest, ARollsReprintIsTurnedAsItsPrint) {
    qputenv("SOURCE_DATE_EPOCH", "1800000000");
    auto form = NewForm();
    ShowActive(*form);
    TypeTemplate(*form, "Roll 2.25x4in"); // tall: a quarter turn by default
    ASSERT_TRUE(errors.empty()) << errors.front();
    auto* turn = Child<QComboBox>(*form, "turn");
    auto choose = [&](int degrees) {
        turn->setCurrentIndex(turn->findData(degrees));
        emit turn->activated(turn->currentIndex());
    };
    choose(0);
    Child<QSpinBox>(*form, "labelCount")->setValue(2);
    form->PrintTarget = {app::TZrPrintTarget::PdfFile, (Dir() + "/print.pdf").toStdString()};
    Child<QPushButton>(*form, "print")->click();
    ASSERT_TRUE(errors.empty()) << errors.front();

    choose(90);
    reprintChoice = app::TReprintChoice{"KORVA-0010..KORVA-0011", false, 1};
    form->PrintTarget.name = (Dir() + "/reprint.pdf").toStdString();
    Child<QAction>(*form, "actionReprint")->trigger();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("printed its labels turned 0\u00b0: choose that turn"), std::string::npos) << errors[0];
    EXPECT_FALSE(QFileInfo::exists(Dir() + "/reprint.pdf"));

    errors.clear();
    choose(0);
    Child<QAction>(*form, "actionReprint")->trigger();
    ASSERT_TRUE(errors.empty()) << errors.front();
    QFile printed(Dir() + "/print.pdf"), again(Dir() + "/reprint.pdf");
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    const QByteArray bytes = printed.readAll();
    EXPECT_GT(bytes.size(), 1000);
    EXPECT_TRUE(bytes == again.readAll());
    qunsetenv("SOURCE_DATE_EPOCH");
}

// N labels on sheets: the last sheet partly filled, the series moved by N,
// the print dialog's summary counting them with its sheets fixed.
TEST_F(FormTest, TheLabelsBoxPrintsSoManyLabelsTheLastSheetPartlyFilled) {
    auto form = NewForm();
    Child<QSpinBox>(*form, "labelCount")->setValue(100);
    form->refreshClick();
    EXPECT_EQ(form->SheetCount(), 2);
    Trigger(*form, "actionPrintDialog"); // cancelled: the summary is noted
    EXPECT_TRUE(printSheetsFixed);
    EXPECT_EQ(printSummary.rfind("100 labels, KORVA-0010 to KORVA-0109, on 2 sheets", 0), 0u) << printSummary;
    pdfName = Dir() + "/labels.pdf";
    Trigger(*form, "actionExportPdf");
    ASSERT_TRUE(errors.empty()) << errors.front();
    const std::vector<QImage> pages = testsupport::RasterisePdf(*pdfName, 300);
    ASSERT_EQ(pages.size(), 2u);
    std::vector<std::string> last;
    for (int i = 82; i <= 109; ++i) last.push_back(QString("KORVA-%1").arg(i, 4, 10, QChar('0')).toStdString());
    testsupport::ExpectLabelsAtCells(pages[1], 300, {}, last);
    EXPECT_EQ(Text(*form, "value"), "110");
    EXPECT_NE(StatusText(*form).find("100 labels"), std::string::npos) << StatusText(*form);
}
