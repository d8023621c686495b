// The window's writers (Export PDF, Print... to a file, Save Barcode) never
// replace what the window reads or keeps: its settings file with its lock
// and journal, the list file its labels come from, the user settings. A
// device takes them.
#include "tests/app/window/FormFixture.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

} // namespace

TEST_F(FormTest, ItsOutputsNeverReplaceWhatTheWindowReadsOrKeeps) {
    const QString userSettings = Dir() + "/XDG_CONFIG_HOME/vantrel/vantrel.conf";
    ASSERT_TRUE(QDir().mkpath(Dir() + "/XDG_CONFIG_HOME/vantrel"));
    Write(Dir() + "/items.txt", "P-1\nP-2\n");
    auto form = NewForm();
    // Labels from the list, as the window keeps the choice.
    listFileName = Dir() + "/items.txt";
    Child<QPushButton>(*form, "listBrowse")->setEnabled(true);
    Child<QPushButton>(*form, "listBrowse")->click();
    ASSERT_TRUE(Child<QRadioButton>(*form, "fromList")->isChecked());
    form->refreshClick();
    ASSERT_TRUE(errors.empty()) << errors.front();
    Write(userSettings, "[print]\npdf-dpi=300\n");
    Write(Dir() + "/Vantrel.cfg.journal", "{}\n");

    enum TWriter { ExportPdf, PrintToFile, SaveBarcode };
    const struct {
        TWriter writer;
        QString path;
        const char* message; // empty: written
        QString kept;        // the file that must stay as it was
    } cases[] = {
        {ExportPdf, Dir() + "/items.txt", "it is the list file \"", Dir() + "/items.txt"},
        {ExportPdf, userSettings, "it is the user settings \"", userSettings},
        {ExportPdf, Dir() + "/Vantrel.cfg.journal", "its lock or its journal", Dir() + "/Vantrel.cfg.journal"},
        {SaveBarcode, userSettings, "it is the user settings \"", userSettings},
        {SaveBarcode, Dir() + "/items.txt", "it is the list file \"", Dir() + "/items.txt"},
        {SaveBarcode, Dir() + "/Vantrel.cfg.lock", "its lock or its journal", Dir() + "/Vantrel.cfg.lock"},
        {SaveBarcode, "/dev/null", "", userSettings},
        {ExportPdf, "/dev/null", "", userSettings},
        // Chosen in the print dialog: no question first, the print service refuses it.
        {PrintToFile, Dir() + "/items.txt", "it is the list file \"", Dir() + "/items.txt"},
        {PrintToFile, Dir() + "/Vantrel.cfg.journal", "its lock or its journal", Dir() + "/Vantrel.cfg.journal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.writer == ExportPdf     ? "Export PDF to "
                      : c.writer == PrintToFile ? "Print... to "
                                                : "Save Barcode to ") +
                     c.path.toStdString());
        errors.clear();
        const bool existed = QFile::exists(c.kept);
        const QByteArray before = ReadAll(c.kept);
        if (c.writer == ExportPdf) {
            pdfName = c.path;
            QAction* action = form->findChild<QAction*>("actionExportPdf");
            ASSERT_NE(action, nullptr);
            action->trigger();
        } else if (c.writer == PrintToFile) {
            printTarget = app::TZrPrintTarget{app::TZrPrintTarget::PdfFile, c.path.toStdString()};
            QAction* action = form->findChild<QAction*>("actionPrintDialog");
            ASSERT_NE(action, nullptr);
            action->trigger();
        } else {
            bitmapName = c.path;
            Child<QPushButton>(*form, "BitBtn3")->click();
        }
        if (*c.message) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find("Cannot write the "), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        } else {
            EXPECT_TRUE(errors.empty()) << errors.front();
        }
        EXPECT_EQ(QFile::exists(c.kept), existed);
        EXPECT_EQ(ReadAll(c.kept), before);
    }
}
