// The window's dialogs of the series: the confirmation of a series that
// repeats or falls, the questions before a repeat or a rollover, the question when the settings cannot be saved at
// Exit, the wait for another print, the journal and the Reprint dialog.
// Replaceable, as the window's other dialogs are, so that tests need no
// modal loop.
#pragma once

#include "app/series/Series.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class QWidget;

namespace app {

// What the Reprint dialog asks for: labels of the journal as FindReprint
// takes them, and where they go.
struct TReprintChoice {
    std::string what;    // "FIRST..LAST", one label's text, or a run id
    bool packed = false; // one after another from startLabel, not in their cells
    int startLabel = 1;
};

// The answer when the settings could not be saved at Exit.
struct TSaveFailedAnswer {
    enum Kind { Retry, OtherFile, QuitWithoutSaving, Stay } kind = Stay;
    QString file; // OtherFile: where to save instead
};

// Shown while another print holds the series.
class TSeriesWait {
public:
    virtual ~TSeriesWait() = default;
    // The wait goes on; false when the user cancelled it.
    virtual bool Update(const QString& message) = 0;
};

struct TSeriesHooks {
    // A run whose serials repeat or fall (the warning says which): true to
    // print all the same.
    std::function<bool(QWidget* parent, const QString& warning)> confirmCourse;
    // A question about the series whose safe answer is no: labels printed
    // before, a prefix that rolls over, a series to start in a database,
    // a start typed into the boxes at Exit. true to go on.
    std::function<bool(QWidget* parent, const QString& question)> confirmSeries;
    // The settings could not be saved at Exit; message says why.
    std::function<TSaveFailedAnswer(QWidget* parent, const QString& message)> askSaveFailed;
    // A wait for another print begins.
    std::function<std::unique_ptr<TSeriesWait>(QWidget* parent)> beginWait;
    // The last runs of the series' journal, oldest first.
    std::function<void(QWidget* parent, const QString& series, const std::vector<TJournalRun>& runs)> showJournal;
    // The Reprint dialog over the journal's runs; none when cancelled.
    std::function<std::optional<TReprintChoice>(QWidget* parent, const std::vector<TJournalRun>& runs)> askReprint;
};

// The hooks with every empty one set to the real dialog.
TSeriesHooks WithRealSeriesDialogs(TSeriesHooks hooks);

// The journal's runs as the journal dialog lists them, newest first: time,
// outcome, labels, first, last, where to, job, station. Made without its
// modal loop (the real hook runs it).
std::unique_ptr<QDialog> MakeJournalDialog(QWidget* parent, const QString& series,
                                           const std::vector<TJournalRun>& runs);

// The Reprint dialog: the runs that printed, newest first ("runs"); the
// chosen one's first and last label in "from" and "to", which may be
// narrowed to the labels wanted; "inCells" or "packed" from "startLabel".
class TReprintDialog : public QDialog {
public:
    TReprintDialog(QWidget* parent, const std::vector<TJournalRun>& runs);
    // What the dialog asks for as it stands; none without a run chosen.
    std::optional<TReprintChoice> Choice() const;

private:
    void Chosen();

    std::vector<TJournalRun> FRuns; // the listed ones, in the list's order
    QTreeWidget* FList = nullptr;
    QLineEdit* FFrom = nullptr;
    QLineEdit* FTo = nullptr;
    QRadioButton* FInCells = nullptr;
    QRadioButton* FPacked = nullptr;
    QSpinBox* FStartLabel = nullptr;
    QPushButton* FOk = nullptr;
};

} // namespace app
