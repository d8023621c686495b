// The window's prints on the series: taking turns with vantrel print on one
// settings file, boxes changed by hand, a series that repeats, a wait for
// another print, the journal and reprints. Prints go to PDF files, read
// back with pdftotext.
#include "tests/app/window/FormFixture.h"

#include "app/series/FileSeries.h"
#include "app/series/PgSeries.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/UserSettings.h"
#include "tests/support/PrintedSheets.h"
#include "tests/support/PrivatePostgres.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTreeWidget>

#include <sys/file.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

using testsupport::PdfWordPlaces;
using testsupport::PdfWords;

namespace {

std::vector<std::string> Series(int first, int last) {
    std::vector<std::string> texts;
    char text[32];
    for (int n = first; n <= last; ++n) {
        std::snprintf(text, sizeof text, "KORVA-%04d", n);
        texts.emplace_back(text);
    }
    return texts;
}

std::string RunCli(const QStringList& args, const QString& dir) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral(VANTREL_BINARY), args);
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().toStdString();
}

class WindowSeries : public FormTest {
protected:
    // A window printing sheets of 2 x 2 labels into PDF files of Dir().
    std::unique_ptr<app::TBarCodeForm> SmallSheets() {
        auto form = NewForm();
        SetText(*form, "row", "2");
        SetText(*form, "col", "2");
        return form;
    }
    void PrintTo(app::TBarCodeForm& form, const QString& name) {
        form.PrintTarget = {app::TZrPrintTarget::PdfFile, (Dir() + "/" + name).toStdString()};
        Child<QPushButton>(form, "print")->click();
    }
    std::string Status(app::TBarCodeForm& form) { return form.statusBar()->currentMessage().toStdString(); }
    std::int32_t StoredValue() {
        const app::TSettingsRead read = app::ReadSettings(app::SettingsFileName);
        EXPECT_EQ(read.state, app::TSettingsState::Read) << read.message;
        return read.stored.record.value;
    }
};

// Each print goes on from where the series stands, whoever printed last,
// and Exit never writes an older numbering back.
TEST_F(WindowSeries, TheWindowAndTheCommandLineTakeTurnsWithoutARepeat) {
    auto form = SmallSheets();
    PrintTo(*form, "w1.pdf");
    ASSERT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(Text(*form, "value"), "14");
    RunCli({"print", "--pdf", "c1.pdf", "-q"}, Dir());
    PrintTo(*form, "w2.pdf");
    ASSERT_TRUE(errors.empty()) << errors[0];
    EXPECT_NE(Status(*form).find("Another program printed from the series: this print went on from KORVA-18"),
              std::string::npos)
        << Status(*form);
    EXPECT_EQ(Text(*form, "value"), "22");
    RunCli({"print", "--pdf", "c2.pdf", "-q"}, Dir());

    std::vector<std::string> all;
    for (const char* pdf : {"w1.pdf", "c1.pdf", "w2.pdf", "c2.pdf"}) {
        const std::vector<std::string> words = PdfWords(Dir() + "/" + pdf);
        all.insert(all.end(), words.begin(), words.end());
    }
    EXPECT_EQ(all, Series(10, 25));
    // Exit keeps the numbering the command line left, and says so.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(StoredValue(), 26);
    EXPECT_EQ(Text(*form, "value"), "26");
    EXPECT_NE(Status(*form).find("it goes on at KORVA-26, as it stands, not at KORVA-22"), std::string::npos)
        << Status(*form);
}

// A start typed into the boxes is the series' new start, stored and
// journalled as set by hand; unless another program printed from the
// series meanwhile, when nothing prints and the boxes show where it stands.
TEST_F(WindowSeries, BoxesChangedByHandStartTheNextPrintUnlessAnotherProgramPrinted) {
    auto form = SmallSheets();
    PrintTo(*form, "w1.pdf");
    SetText(*form, "value", "100");
    PrintTo(*form, "w2.pdf");
    ASSERT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(PdfWords(Dir() + "/w2.pdf"), Series(100, 103));
    EXPECT_EQ(StoredValue(), 104);

    RunCli({"print", "--pdf", "c1.pdf", "-q"}, Dir());
    SetText(*form, "value", "500");
    PrintTo(*form, "w3.pdf");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Another program printed from the series while the boxes were changed to KORVA-500: it stands "
                         "at KORVA-108 now, which the boxes show. Print again to go on from there, or type the new "
                         "start again.");
    EXPECT_FALSE(QFile::exists(Dir() + "/w3.pdf"));
    EXPECT_EQ(Text(*form, "value"), "108");
    EXPECT_EQ(StoredValue(), 108);
    PrintTo(*form, "w4.pdf");
    EXPECT_EQ(PdfWords(Dir() + "/w4.pdf"), Series(108, 111));

    const std::vector<app::TJournalRun> runs = form->OpenStore()->LastRuns(10);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[1].start.result, app::TJournalResult::Set);
    EXPECT_EQ(runs[1].start.plan.start, (app::TNumbering{"KORVA-", 14}));
    EXPECT_EQ(runs[1].start.plan.next, (app::TNumbering{"KORVA-", 100}));
}

TEST_F(WindowSeries, AnIncrementOfZeroOrBelowPrintsOnlyWhenConfirmed) {
    auto form = SmallSheets();
    SetText(*form, "increment", "0");
    printDespiteCourse = false;
    PrintTo(*form, "same.pdf");
    EXPECT_EQ(courseWarnings, std::vector<std::string>{"The increment is 0: every label of this run carries the same "
                                                       "serial, and the next run prints it again"});
    EXPECT_FALSE(QFile::exists(Dir() + "/same.pdf"));
    EXPECT_FALSE(QFile::exists(app::SettingsFileName)); // nothing reserved
    printDespiteCourse = true;
    PrintTo(*form, "same.pdf");
    ASSERT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(PdfWords(Dir() + "/same.pdf"), std::vector<std::string>(4, "KORVA-0010"));
    // Falling back over KORVA-0010: asked again, as a repeat.
    SetText(*form, "increment", "-1");
    PrintTo(*form, "down.pdf");
    EXPECT_EQ(courseWarnings.size(), 3u);
    ASSERT_EQ(seriesQuestions.size(), 1u);
    EXPECT_EQ(seriesQuestions[0].rfind("KORVA-0010 was printed on ", 0), 0u) << seriesQuestions[0];
    EXPECT_EQ(PdfWords(Dir() + "/down.pdf"),
              (std::vector<std::string>{"KORVA-0010", "KORVA-0009", "KORVA-0008", "KORVA-0007"}));
    const std::vector<app::TJournalRun> runs = form->OpenStore()->LastRuns(10);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].start.plan.increment, 0);
    EXPECT_EQ(runs[1].start.plan.increment, -1);
    EXPECT_TRUE(runs[1].start.plan.repeat);
}

// Another print holds the series: the window says it waits and for whom,
// the user may cancel (nothing is printed), or the print goes on once the
// other is done.
TEST_F(WindowSeries, AWaitForAnotherPrintIsShownAndCanBeCancelled) {
    auto form = SmallSheets();
    PrintTo(*form, "first.pdf");
    const std::string lock = (Dir() + "/Vantrel.cfg.lock").toStdString();
    int held = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    waiting = [&](const QString&) { return waits.size() < 3; };
    PrintTo(*form, "cancelled.pdf");
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_EQ(waits[0], "waiting for the print on \"" + (Dir() + "/Vantrel.cfg\"").toStdString());
    EXPECT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(Status(*form), "Cancelled while " + waits[0]);
    EXPECT_FALSE(QFile::exists(Dir() + "/cancelled.pdf"));
    EXPECT_EQ(Text(*form, "value"), "14");

    waits.clear();
    waiting = [&](const QString&) {
        if (waits.size() == 2) {
            ::close(held); // the other print is done
            held = -1;
        }
        return true;
    };
    PrintTo(*form, "after.pdf");
    EXPECT_GE(waits.size(), 2u);
    ASSERT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(PdfWords(Dir() + "/after.pdf"), Series(14, 17));
    if (held >= 0) ::close(held);
}

// The journal dialog shows the runs, the Reprint dialog prints the labels
// asked for again in their cells or packed, and the series stays.
TEST_F(WindowSeries, TheJournalAndTheReprintDialog) {
    auto form = SmallSheets();
    SetText(*form, "pageNo", "2");
    PrintTo(*form, "run.pdf");
    ASSERT_TRUE(errors.empty()) << errors[0];
    const QByteArray before = [] {
        QFile f(app::SettingsFileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    reprintChoice = app::TReprintChoice{"KORVA-0012..KORVA-0015", false, 1};
    form->PrintTarget = {app::TZrPrintTarget::PdfFile, (Dir() + "/again.pdf").toStdString()};
    Child<QAction>(*form, "actionReprint")->trigger();
    ASSERT_TRUE(errors.empty()) << errors[0];
    ASSERT_EQ(reprintOffered.size(), 1u);
    const auto original = PdfWordPlaces(Dir() + "/run.pdf");
    const auto again = PdfWordPlaces(Dir() + "/again.pdf");
    ASSERT_EQ(again.size(), 4u);
    for (const std::string& text : Series(12, 15)) EXPECT_EQ(again.at(text), original.at(text)) << text;
    EXPECT_EQ(Text(*form, "value"), "18");
    EXPECT_NE(Status(*form).find("4 labels, KORVA-0012 to KORVA-0015, printed again"), std::string::npos)
        << Status(*form);

    // The real dialog over the journal: the print run only, its labels
    // offered, narrowed and packed from label 2.
    const std::vector<app::TJournalRun> runs = form->OpenStore()->LastRuns(10);
    ASSERT_EQ(runs.size(), 2u);
    app::TReprintDialog dialog(form.get(), runs);
    auto* list = dialog.findChild<QTreeWidget*>("runs");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("from")->text(), "KORVA-0010");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("to")->text(), "KORVA-0017");
    EXPECT_EQ(dialog.Choice()->what, runs[0].start.run);
    dialog.findChild<QLineEdit*>("from")->setText("KORVA-0011");
    dialog.findChild<QRadioButton*>("packed")->click();
    EXPECT_TRUE(dialog.findChild<QSpinBox*>("startLabel")->isEnabled());
    dialog.findChild<QSpinBox*>("startLabel")->setValue(2);
    reprintChoice = dialog.Choice();
    ASSERT_TRUE(reprintChoice);
    EXPECT_EQ(reprintChoice->what, "KORVA-0011..KORVA-0017");
    // Where to, the desktop's print dialog says, as for Print...; Cancel there prints nothing.
    reprintCancelled = true;
    Child<QAction>(*form, "actionReprint")->trigger();
    EXPECT_EQ(printTargetDialogs, 2);
    EXPECT_EQ(form->OpenStore()->LastRuns(10).size(), 2u);
    reprintCancelled = false;
    reprintTarget = app::TZrPrintTarget{app::TZrPrintTarget::PdfFile, (Dir() + "/packed.pdf").toStdString()};
    Child<QAction>(*form, "actionReprint")->trigger();
    ASSERT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(form->PrintTarget.name, (Dir() + "/again.pdf").toStdString()) << "the Print button keeps its own";
    const auto packed = PdfWordPlaces(Dir() + "/packed.pdf");
    ASSERT_EQ(packed.size(), 7u);
    EXPECT_EQ(packed.at("KORVA-0011"), original.at("KORVA-0011")); // the second cell, as it was
    EXPECT_EQ(packed.at("KORVA-0014")[0].page, 2);

    QFile file(app::SettingsFileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);

    Child<QAction>(*form, "actionJournal")->trigger();
    ASSERT_EQ(journalShown.size(), 3u);
    EXPECT_EQ(journalSeries, (Dir() + "/Vantrel.cfg").toStdString());
    EXPECT_EQ(journalShown[2].start.of, "KORVA-0011..KORVA-0017");
    const std::unique_ptr<QDialog> shown = app::MakeJournalDialog(form.get(), "the series", journalShown);
    auto* rows = shown->findChild<QTreeWidget*>("runs");
    ASSERT_EQ(rows->topLevelItemCount(), 3);
    EXPECT_EQ(rows->topLevelItem(0)->text(1), "reprint, sent");
    EXPECT_EQ(rows->topLevelItem(0)->text(3), "KORVA-0011");
    EXPECT_EQ(rows->topLevelItem(2)->text(1), "sent");
    EXPECT_EQ(rows->topLevelItem(2)->text(2), "8");

    // Runs are known by the user's time, to the second, and their labels
    // (here a clock at UTC+5:30).
    const QByteArray tz = qgetenv("TZ");
    qputenv("TZ", "IST-5:30");
    tzset();
    app::TJournalRun late = runs[0];
    late.start.time = "2027-01-02T20:45:10.123Z";
    app::TReprintDialog local(form.get(), {late});
    const QTreeWidgetItem* item = local.findChild<QTreeWidget*>("runs")->topLevelItem(0);
    EXPECT_EQ(item->text(0), "2027-01-03 02:15:10");
    EXPECT_EQ(item->toolTip(0), "Printed 2027-01-03 02:15:10, KORVA-0010 to KORVA-0017");
    EXPECT_EQ(app::MakeJournalDialog(form.get(), "the series", {late})
                  ->findChild<QTreeWidget*>("runs")
                  ->topLevelItem(0)
                  ->text(0),
              "2027-01-03 02:15:10");
    if (tz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", tz);
    tzset();
}

// A station whose user settings name a shared series: the window shows its
// numbering, prints from it, and the next station's print goes on after it.
TEST_F(WindowSeries, TheWindowPrintsFromTheSharedSeriesOfItsUserSettings) {
    testsupport::PrivatePostgres server;
    VANTREL_REQUIRE_POSTGRES(server);
    const QString address = QString::fromStdString(server.Address());
    RunCli({"print", "--series", address, "--new-series", "--value", "700", "--rows", "1", "--cols", "2", "--pdf",
            "station1.pdf", "-q"},
           Dir());
    app::TUserSettings user = app::LoadUserSettings();
    user.series = server.Address();
    app::SaveUserSettings(user);

    auto form = SmallSheets();
    EXPECT_EQ(Text(*form, "value"), "702"); // where the shared series stands, whatever the file says
    PrintTo(*form, "window.pdf");
    ASSERT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(PdfWords(Dir() + "/window.pdf"), Series(702, 705));
    EXPECT_TRUE(form->close());
    RunCli({"print", "--series", address, "--rows", "1", "--cols", "2", "--pdf", "station2.pdf", "-q"}, Dir());
    EXPECT_EQ(PdfWords(Dir() + "/station2.pdf"), Series(706, 707));
    // The settings file keeps the layout; the numbering is the database's.
    const app::TSettingsRead read = app::ReadSettings(app::SettingsFileName);
    ASSERT_EQ(read.state, app::TSettingsState::Read) << read.message;
    EXPECT_EQ(read.stored.record.row, 2);
    EXPECT_FALSE(QFile::exists(Dir() + "/Vantrel.cfg.journal"));
    EXPECT_NE(form->OpenStore()->Name().find("postgresql://"), std::string::npos);
}

// A start typed into the boxes over labels printed before asks before
// anything is stored; no prints nothing and leaves the series, yes prints
// them again. At Exit such a start asks too, and a start dropped because
// another program printed meanwhile is not dropped without a word.
TEST_F(WindowSeries, ATypedStartOverPrintedLabelsAsksFirst) {
    auto form = SmallSheets();
    PrintTo(*form, "w1.pdf"); // KORVA-0010 .. KORVA-0013
    ASSERT_TRUE(errors.empty()) << errors[0];
    const std::vector<app::TJournalRun> first = form->OpenStore()->LastRuns(1);
    ASSERT_EQ(first.size(), 1u);

    SetText(*form, "value", "12");
    seriesAnswer = false;
    PrintTo(*form, "w2.pdf");
    ASSERT_TRUE(errors.empty()) << errors[0];
    ASSERT_EQ(seriesQuestions.size(), 1u);
    EXPECT_EQ(seriesQuestions[0].rfind("KORVA-0012 to KORVA-0013 were printed on ", 0), 0u) << seriesQuestions[0];
    EXPECT_NE(seriesQuestions[0].find("(run " + first[0].start.run + "). Print them again, or Reprint...?"),
              std::string::npos)
        << seriesQuestions[0];
    EXPECT_FALSE(QFile::exists(Dir() + "/w2.pdf"));
    EXPECT_EQ(StoredValue(), 14);
    EXPECT_EQ(form->OpenStore()->LastRuns(10).size(), 1u);

    seriesAnswer = true;
    PrintTo(*form, "w2.pdf");
    EXPECT_EQ(seriesQuestions.size(), 2u); // asked once for the print
    EXPECT_EQ(PdfWords(Dir() + "/w2.pdf"), Series(12, 15));
    EXPECT_TRUE(form->OpenStore()->LastRuns(1)[0].start.plan.repeat);
    EXPECT_EQ(StoredValue(), 16);

    // Exit with a start that goes back: no keeps the series where it stands.
    SetText(*form, "value", "11");
    seriesAnswer = false;
    EXPECT_TRUE(form->close());
    ASSERT_EQ(seriesQuestions.size(), 3u);
    EXPECT_EQ(seriesQuestions[2].rfind("The boxes start the series at KORVA-11, but KORVA-0011 was printed on ", 0), 0u)
        << seriesQuestions[2];
    EXPECT_EQ(StoredValue(), 16);

    // A start typed while the command line printed: asked, and kept on yes.
    auto again = SmallSheets();
    SetText(*again, "value", "500");
    RunCli({"print", "--pdf", "c1.pdf", "-q"}, Dir());
    seriesAnswer = true;
    EXPECT_TRUE(again->close());
    ASSERT_EQ(seriesQuestions.size(), 4u);
    EXPECT_EQ(seriesQuestions[3], "Another program printed from the series while the boxes were changed to KORVA-500: "
                                  "it goes on at KORVA-20 now. Start it at KORVA-500 all the same?");
    EXPECT_EQ(StoredValue(), 500);
}

// A prefix that rolls over in a print asks first.
TEST_F(WindowSeries, APrintWhoseInitialStringRollsOverAsksFirst) {
    auto form = SmallSheets();
    SetText(*form, "value", "9998");
    seriesAnswer = false;
    PrintTo(*form, "roll.pdf");
    ASSERT_EQ(seriesQuestions.size(), 1u);
    EXPECT_EQ(seriesQuestions[0],
              "The initial string rolls over in this run: KORVA-9999 is followed by LORVA-0001 Print all the same?");
    EXPECT_FALSE(QFile::exists(Dir() + "/roll.pdf"));
    seriesAnswer = true;
    PrintTo(*form, "roll.pdf");
    EXPECT_EQ(PdfWords(Dir() + "/roll.pdf"),
              (std::vector<std::string>{"KORVA-9998", "KORVA-9999", "LORVA-0001", "LORVA-0002"}));
    const app::TJournalRun run = form->OpenStore()->LastRuns(1).at(0);
    EXPECT_EQ(run.start.plan.rolledFrom, "KORVA-9999");
    EXPECT_EQ(run.start.plan.rollover, "LORVA-0001");
}

// A station whose user settings name a database without the series: the
// window asks before it starts one there.
TEST_F(WindowSeries, TheWindowAsksBeforeItStartsASeriesInADatabase) {
    testsupport::PrivatePostgres server;
    VANTREL_REQUIRE_POSTGRES(server);
    app::TUserSettings user = app::LoadUserSettings();
    user.series = server.Address();
    app::SaveUserSettings(user);
    auto form = SmallSheets();
    errors.clear(); // the window says on opening that the series is not there
    seriesAnswer = false;
    PrintTo(*form, "none.pdf");
    ASSERT_EQ(seriesQuestions.size(), 1u);
    EXPECT_EQ(seriesQuestions[0].rfind("There is no series default at postgresql://", 0), 0u) << seriesQuestions[0];
    EXPECT_NE(seriesQuestions[0].find(" yet. Start it there at KORVA-10?"), std::string::npos) << seriesQuestions[0];
    EXPECT_FALSE(QFile::exists(Dir() + "/none.pdf"));
    EXPECT_FALSE(dynamic_cast<app::TPgSeries&>(*form->OpenStore()).Exists());

    seriesAnswer = true;
    PrintTo(*form, "first.pdf");
    ASSERT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(PdfWords(Dir() + "/first.pdf"), Series(10, 13));
    // The file it started from is marked as moved there.
    EXPECT_TRUE(app::TFileSeries(app::SettingsFileName).MovedTo().starts_with("series default at postgresql://"));
    // A typed start over them asks, as with a file.
    SetText(*form, "value", "11");
    seriesAnswer = false;
    PrintTo(*form, "again.pdf");
    ASSERT_EQ(seriesQuestions.size(), 3u);
    EXPECT_EQ(seriesQuestions[2].rfind("KORVA-0011 to KORVA-0013 were printed on ", 0), 0u) << seriesQuestions[2];
    EXPECT_FALSE(QFile::exists(Dir() + "/again.pdf"));
    EXPECT_EQ(form->OpenStore()->Current(), (app::TNumbering{"KORVA-", 14}));
}

} // namespace

// A roll's template, its turn and the Labels box as the window left them:
// vantrel print on the same settings goes on with the same labels, one a
// page of the label's size, turned as the window turned them.
TEST_F(WindowSeries, TheWindowsRollTurnAndLabelsCarryOverToTheCommandLine) {
    {
        auto form = NewForm();
        auto* picker = Child<QComboBox>(*form, "templateBox");
        picker->lineEdit()->setText(QStringLiteral("Roll 2.25x4in"));
        emit picker->lineEdit()->returnPressed();
        ASSERT_TRUE(errors.empty()) << errors[0];
        ASSERT_NE(form->Template(), nullptr);
        Child<QSpinBox>(*form, "labelCount")->setValue(2);
        Child<QCheckBox>(*form, "centreSymbol")->setChecked(true);
        PrintTo(*form, "window.pdf");
        ASSERT_TRUE(errors.empty()) << errors[0];
        EXPECT_TRUE(form->close());
    }
    RunCli({"print", "--pdf", "cli.pdf", "-q"}, Dir());
    EXPECT_EQ(PdfWords(Dir() + "/window.pdf"), Series(10, 11));
    EXPECT_EQ(PdfWords(Dir() + "/cli.pdf"), Series(12, 13));
    const testsupport::PdfInfo window = testsupport::ReadPdfInfo(Dir() + "/window.pdf");
    const testsupport::PdfInfo cli = testsupport::ReadPdfInfo(Dir() + "/cli.pdf");
    EXPECT_EQ(window.pages, 2);
    EXPECT_EQ(cli.pages, 2);
    EXPECT_EQ(cli.sizes, window.sizes);
    // Both fed as the tall label, its page turned a quarter.
    for (const char* pdf : {"window.pdf", "cli.pdf"}) {
        SCOPED_TRACE(pdf);
        const std::vector<QImage> pages = testsupport::RasterisePdf(Dir() + "/" + pdf, 100);
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_NEAR(pages[0].width(), 57.15 / 25.4 * 100, 2);
        EXPECT_NEAR(pages[0].height(), 101.6 / 25.4 * 100, 2);
    }
}
