// Shared by the window tests: each test runs in its own empty current
// directory, with its own configuration and data folders, and the window's
// dialogs are replaced by recorders.
#pragma once

#include "app/window/BarCodeForm.h"
#include "app/window/SpinBox.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Answers the window's dialogs from fields that a test sets, and keeps what each dialog was given
// in other fields for the test to check. A test sets its answers, calls NewForm, drives the form
// through Text and SetText or through widgets found by Child, then reads the recorders. Most
// answers are read when a hook runs, so they can change between two dialogs, but templateLoader
// and liveScheduler are copied while Hooks runs. The hooks capture the fixture's address, so a
// form must not outlive its fixture.
class FormTest : public ::testing::Test {
protected:
    // When an assertion fails here, GoogleTest skips the test body but still calls TearDown.
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        FOldDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(FDir.path()));
        // No test reads or writes the real home's settings.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            // A variable that is not set is stored as a null QByteArray, which TearDown tells
            // apart from an empty one. The names are string literals, so keeping the bare pointers
            // is enough.
            FOldEnv.emplace_back(name, qgetenv(name));
            // With the directory /tmp/t, XDG_DATA_HOME becomes /tmp/t/XDG_DATA_HOME, so the two
            // variables point to different folders. Neither folder is created here.
            qputenv(name, (FDir.path() + "/" + name).toLocal8Bit());
        }
    }
    void TearDown() override {
        // Leaves the temporary directory before FDir's destructor removes it, which happens after
        // TearDown.
        QDir::setCurrent(FOldDir);
        for (const auto& [name, value] : FOldEnv)
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
    }

    QString Dir() const { return FDir.path(); }

    // Each call builds a new set of hooks over the same fields, so two forms in one test share
    // their recorders, counters and answers.
    app::TFormHooks Hooks() {
        app::TFormHooks hooks;
        hooks.showError = [this](QWidget*, const QString& message) { errors.push_back(message.toStdString()); };
        hooks.askBitmapFileName = [this](QWidget*) { return bitmapName; };
        hooks.askFont = [this](QWidget*, const vcl::TFont& initial,
                               const std::function<void(const vcl::TFont&)>& apply) {
            // Without fontDialog the initial font comes back and apply is not called; a test that
            // wants apply to run calls it from its own fontDialog.
            return fontDialog ? fontDialog(initial, apply) : initial;
        };
        // The print dialog: its summary noted, the sheets and start label kept
        // unless a test chooses them, the target the test's.
        hooks.askPrint = [this](QWidget*, const app::TPrintChoice& initial, bool sheetsFixed,
                                const app::TPrintSummary& summary) -> std::optional<app::TPrintChoice> {
            ++printDialogs;
            printInitial = initial;
            printSheetsFixed = sheetsFixed;
            // Asked before the answer is chosen, so printSummary is filled even when the dialog is
            // cancelled.
            printSummary = summary(initial.sheets, initial.startLabel);
            if (!printTarget) return std::nullopt;
            app::TPrintChoice choice = initial;
            choice.target = *printTarget;
            if (printSheets) choice.sheets = *printSheets;
            if (printStartLabel) choice.startLabel = *printStartLabel;
            // The summary must match the numbers that are returned. If the form offers 1 sheet
            // from label 1 and printSheets is 3, summary(1, 1) is replaced by summary(3, 1).
            if (printSheets || printStartLabel) printSummary = summary(choice.sheets, choice.startLabel);
            return choice;
        };
        hooks.askCalibration = [this](QWidget*, const app::TCalibrationChoice& initial,
                                      const std::function<app::TCalibration(const std::string&)>& stored) {
            ++calibrationDialogs;
            calibrationInitial = initial;
            // Looks up the queue of the test's answer, not that of the initial choice. With no
            // answer set, calibrationStored keeps its earlier value.
            if (calibration) calibrationStored = stored(calibration->queue);
            return calibration;
        };
        hooks.askListFileName = [this](QWidget*, const QString&) { return listFileName; };
        hooks.askPdfFileName = [this](QWidget*) { return pdfName; };
        hooks.askQuitWithoutSaving = [this](QWidget*, const QString& message) {
            quitQuestions.push_back(message.toStdString());
            return quitWithoutSaving;
        };
        hooks.showAbout = [this](QWidget*) { ++abouts; };
        hooks.openUrl = [this](const QUrl& url) {
            openedUrls.push_back(url);
            return true;
        };
        hooks.askReplace = [this](QWidget*, const QString& path) {
            replaceQuestions.push_back(path.toStdString());
            return replaceAnswer;
        };
        // The reprint's target: the test's, else where the Print button sends.
        hooks.askPrintTarget = [this](QWidget*,
                                      const app::TZrPrintTarget& initial) -> std::optional<app::TZrPrintTarget> {
            ++printTargetDialogs;
            // Cancelling wins over a reprintTarget that is also set, and the dialog has been
            // counted by then.
            if (reprintCancelled) return std::nullopt;
            return reprintTarget ? *reprintTarget : initial;
        };
        // An unset function leaves the hook as TFormHooks made it, instead of replacing it with an
        // empty one.
        if (templateLoader) hooks.loadTemplates = templateLoader;
        if (liveScheduler) hooks.scheduleLive = liveScheduler;
        hooks.series.confirmCourse = [this](QWidget*, const QString& warning) {
            courseWarnings.push_back(warning.toStdString());
            return printDespiteCourse;
        };
        hooks.series.confirmSeries = [this](QWidget*, const QString& question) {
            seriesQuestions.push_back(question.toStdString());
            return seriesAnswer;
        };
        hooks.series.askSaveFailed = [this](QWidget*, const QString& message) {
            saveFailures.push_back(message.toStdString());
            // Queued answers are used up front first, and then this default applies. With one
            // answer queued, the first failure gets it and a second one gets QuitWithoutSaving.
            if (saveFailedAnswers.empty()) return app::TSaveFailedAnswer{app::TSaveFailedAnswer::QuitWithoutSaving, {}};
            // A copy, because erasing the element would leave a reference to it dangling.
            const app::TSaveFailedAnswer answer = saveFailedAnswers.front();
            saveFailedAnswers.erase(saveFailedAnswers.begin());
            return answer;
        };
        // Each wait gets its own Recorder, owned by the caller, but all append to the same list,
        // so the messages of successive waits follow one another in waits.
        hooks.series.beginWait = [this](QWidget*) -> std::unique_ptr<app::TSeriesWait> {
            struct Recorder : app::TSeriesWait {
                FormTest* test;
                explicit Recorder(FormTest* t) : test(t) {}
                bool Update(const QString& message) override {
                    test->waits.push_back(message.toStdString());
                    // The message is already recorded when the test's function decides, so the one
                    // that was cancelled on is in waits too.
                    return !test->waiting || test->waiting(message);
                }
            };
            return std::make_unique<Recorder>(this);
        };
        hooks.series.showJournal = [this](QWidget*, const QString& series, const std::vector<app::TJournalRun>& runs) {
            journalSeries = series.toStdString();
            // Replaced at each showing, so only the latest runs remain, while journals counts the
            // showings.
            journalShown = runs;
            ++journals;
        };
        hooks.series.askReprint = [this](QWidget*, const std::vector<app::TJournalRun>& runs) {
            reprintOffered = runs;
            ++reprintDialogs;
            return reprintChoice;
        };
        return hooks;
    }

    std::unique_ptr<app::TBarCodeForm> NewForm() { return std::make_unique<app::TBarCodeForm>(Hooks()); }

    // Searches the whole widget tree for an object with both this name and type T. GoogleTest's
    // ASSERT macros need a function returning void, so a miss is reported with EXPECT_NE and null
    // is returned.
    template <class T = QLineEdit> static T* Child(app::TBarCodeForm& form, const char* name) {
        T* widget = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // The text of a box, a line edit or a spin box.
    static std::string Text(app::TBarCodeForm& form, const char* name) {
        if (auto* spin = form.findChild<app::TSpinBox*>(QString::fromLatin1(name))) return spin->Text().toStdString();
        return Child(form, name)->text().toStdString();
    }
    // The text is read as Latin-1, one character per byte, while Text returns UTF-8; the UTF-8
    // bytes C3 A9 would be entered as two characters. On a line edit, setText emits textChanged
    // but not textEdited.
    static void SetText(app::TBarCodeForm& form, const char* name, const char* text) {
        if (auto* spin = form.findChild<app::TSpinBox*>(QString::fromLatin1(name)))
            spin->SetText(QString::fromLatin1(text));
        else
            Child(form, name)->setText(QString::fromLatin1(text));
    }

    std::vector<std::string> errors;
    std::optional<QString> bitmapName;
    std::function<vcl::TFont(const vcl::TFont&, const std::function<void(const vcl::TFont&)>&)> fontDialog;
    std::optional<app::TZrPrintTarget> printTarget;
    // Read only when printTarget is set; an unset one keeps the number the form offered.
    std::optional<int> printSheets, printStartLabel;
    int printDialogs = 0;
    app::TPrintChoice printInitial;
    bool printSheetsFixed = false;
    std::string printSummary;
    std::optional<app::TCalibrationChoice> calibration;
    int calibrationDialogs = 0;
    app::TCalibrationChoice calibrationInitial;
    app::TCalibration calibrationStored;
    std::optional<QString> listFileName;
    std::optional<QString> pdfName;
    std::vector<std::string> quitQuestions;
    bool quitWithoutSaving = false;
    int abouts = 0;
    std::vector<QUrl> openedUrls;
    std::vector<std::string> replaceQuestions;
    bool replaceAnswer = false;
    int printTargetDialogs = 0;
    std::optional<app::TZrPrintTarget> reprintTarget;
    bool reprintCancelled = false;
    // Set before NewForm: the label database's reader (on the window's
    // thread for it), the live preview's wait.
    std::function<app::templates::TTemplateDatabase()> templateLoader;
    // Receives the callback itself, so a test can keep it and run it when it chooses.
    std::function<void(int, const std::function<void()>&)> liveScheduler;
    // The series' dialogs: what they were asked and what they answer.
    std::vector<std::string> courseWarnings;
    bool printDespiteCourse = true;
    std::vector<std::string> seriesQuestions; // repeats, rollovers, new series, typed starts
    bool seriesAnswer = true;
    std::vector<std::string> saveFailures;
    std::vector<app::TSaveFailedAnswer> saveFailedAnswers; // then: quit without saving
    std::vector<std::string> waits;
    std::function<bool(const QString&)> waiting; // false cancels; none waits on
    std::string journalSeries;
    std::vector<app::TJournalRun> journalShown;
    int journals = 0;
    std::vector<app::TJournalRun> reprintOffered;
    std::optional<app::TReprintChoice> reprintChoice;
    int reprintDialogs = 0;

private:
    // Made with the fixture object, which GoogleTest creates anew for each test, and so present
    // before SetUp runs.
    QTemporaryDir FDir;
    QString FOldDir;
    // Values from before SetUp, where null means the variable was not set.
    std::vector<std::pair<const char*, QByteArray>> FOldEnv;
};
