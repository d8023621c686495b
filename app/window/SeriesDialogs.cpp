/*
 * Supplies the real dialogs behind TSeriesHooks: confirmations, the failed-save question, the
 * wait, the journal and the reprint choice. WithRealSeriesDialogs puts them only into hooks the
 * caller left empty, so a replaced hook keeps its replacement. The two lists take journal runs
 * oldest first and walk them backwards to show the newest on top. In the reprint dialog the row
 * number is also the index into FRuns, which ties the selection to its run. Where a question has a
 * risky answer, closing the box or pressing Escape gives the harmless one.
 */
#include "app/window/SeriesDialogs.h"

#include "app/series/Journal.h"
#include "app/series/SeriesPrint.h"
#include "app/window/Dialogs.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace app {

namespace {

// Gives the free functions here a tr with a fixed context. Translations are looked up under that
// context string, so changing it would leave these texts untranslated.
struct TSeriesTexts {
    Q_DECLARE_TR_FUNCTIONS(app::SeriesDialogs)
};

QString Caption() { return WindowCaptionText(); }

QString Utf8(const std::string& text) { return QString::fromUtf8(text.c_str()); }

// The journal's time (UTC, to the millisecond) as the user's clock shows it,
// to the second; a time it cannot read as it stands.
QString LocalTime(const std::string& iso) {
    // The zone mark in the text decides the result: 09:15:30.250Z on a clock one hour ahead shows
    // as 10:15:30. A text without a zone is taken as local time already and is not shifted.
    const QDateTime time = QDateTime::fromString(Utf8(iso), Qt::ISODateWithMs);
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : Utf8(iso);
}

// Only the wording depends on the kind; the target is a path or a queue name in the same field.
QString Where(const TRunPlan& plan) {
    return (plan.targetKind == TTargetKind::File ? TSeriesTexts::tr("file %1") : TSeriesTexts::tr("queue %1"))
        .arg(Utf8(plan.target));
}

// The journal's outcome words as the window shows them; the journal file
// keeps its own.
QString OutcomeText(TJournalResult result) {
    // There is no default label, so a compiler that warns about unhandled enum values points here
    // when a result is added. Until it has a case, such a result shows as ResultName's
    // untranslated word.
    switch (result) {
    case TJournalResult::Reserved: return TSeriesTexts::tr("reserved");
    case TJournalResult::Reprint: return TSeriesTexts::tr("reprint");
    case TJournalResult::Set: return TSeriesTexts::tr("set");
    case TJournalResult::Sent: return TSeriesTexts::tr("sent");
    case TJournalResult::Failed: return TSeriesTexts::tr("failed");
    case TJournalResult::Cancelled: return TSeriesTexts::tr("cancelled");
    }
    return QString::fromLatin1(ResultName(result));
}

// Builds the empty list that both run dialogs fill. Sorting stays off, so rows keep the order in
// which they are added; TReprintDialog relies on that.
QTreeWidget* RunList(QWidget* parent, const char* name, const QStringList& columns) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    // Lets the view measure one row for all, which holds as long as each cell is a single line of
    // the same font.
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    // Columns follow their contents, which also means the user cannot drag them to another width.
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->setMinimumSize(720, 260);
    return list;
}

// Asks with Cancel as the default, so a hasty Enter does not print. Since the Print button is a
// custom one, the answer is taken from clickedButton and not from the value exec returns.
bool ConfirmCourse(QWidget* parent, const QString& warning) {
    QMessageBox box(QMessageBox::Warning, Caption(), warning, QMessageBox::NoButton, parent);
    box.setInformativeText(TSeriesTexts::tr("Print all the same?"));
    QPushButton* print = box.addButton(TSeriesTexts::tr("&Print"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.exec();
    return box.clickedButton() == print;
}

bool ConfirmSeries(QWidget* parent, const QString& question) {
    // With Yes and No alone, Qt takes No for Escape and for closing the box, so anything but a
    // click on Yes declines.
    QMessageBox box(QMessageBox::Question, Caption(), question, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Turns the button pressed into an answer. OtherFile is returned only together with a file name;
// backing out of the file chooser counts as Stay, the same as Cancel, so the settings are neither
// dropped nor written by accident.
TSaveFailedAnswer AskSaveFailed(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Warning, Caption(), message, QMessageBox::NoButton, parent);
    box.setInformativeText(TSeriesTexts::tr("The settings are not saved. Try again, save them in another file, or quit "
                                            "without saving them (what the prints stored stays stored)."));
    QPushButton* retry = box.addButton(TSeriesTexts::tr("&Retry"), QMessageBox::AcceptRole);
    QPushButton* other = box.addButton(TSeriesTexts::tr("Save &Elsewhere\u2026"), QMessageBox::ActionRole);
    QPushButton* quit = box.addButton(TSeriesTexts::tr("&Quit Without Saving"), QMessageBox::DestructiveRole);
    QPushButton* stay = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(retry);
    // Named outright, so that Escape or closing the box can never end in quitting without saving.
    box.setEscapeButton(stay);
    box.exec();
    if (box.clickedButton() == retry) return {TSaveFailedAnswer::Retry, {}};
    if (box.clickedButton() == quit) return {TSaveFailedAnswer::QuitWithoutSaving, {}};
    if (box.clickedButton() == other) {
        const QString file = QFileDialog::getSaveFileName(parent, TSeriesTexts::tr("Save the Settings As"),
                                                          QStringLiteral("Vantrel.cfg"),
                                                          TSeriesTexts::tr("Settings files (*.cfg);;All files (*)"));
        if (!file.isEmpty()) return {TSaveFailedAnswer::OtherFile, file};
    }
    return {TSaveFailedAnswer::Stay, {}};
}

// A busy bar with Cancel, modal to the window, while the series is held.
class TProgressWait : public TSeriesWait {
public:
    explicit TProgressWait(QWidget* parent) : FDialog(parent) {
        FDialog.setObjectName(QStringLiteral("seriesWait"));
        FDialog.setWindowTitle(Caption());
        FDialog.setWindowModality(Qt::WindowModal);
        // An equal minimum and maximum make the bar a busy one, since the length of the wait is
        // not known.
        FDialog.setRange(0, 0);
        FDialog.setMinimumDuration(0);
        // Closing and resetting are left to the owner: the dialog goes away when this object is
        // destroyed.
        FDialog.setAutoClose(false);
        FDialog.setAutoReset(false);
    }
    // One turn of the wait. A click on Cancel is handled while processEvents runs, so a caller
    // that blocks between calls must come back often enough for the button to respond. After a
    // false result the caller should stop and drop the object, because a further call would show
    // the dialog again.
    bool Update(const QString& message) override {
        FDialog.setLabelText(message);
        FDialog.show();
        QCoreApplication::processEvents();
        return !FDialog.wasCanceled();
    }

private:
    QProgressDialog FDialog;
};

void ShowJournal(QWidget* parent, const QString& series, const std::vector<TJournalRun>& runs) {
    // The temporary unique_ptr lives to the end of this statement, so the dialog is destroyed only
    // after exec has returned.
    MakeJournalDialog(parent, series, runs)->exec();
}

// Choice is read after exec has hidden the dialog but before it is destroyed, as the answer comes
// straight from its widgets.
std::optional<TReprintChoice> AskReprint(QWidget* parent, const std::vector<TJournalRun>& runs) {
    TReprintDialog dialog(parent, runs);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Choice();
}

} // namespace

// Takes the hooks by value and returns the filled copy; the caller's own object changes only if
// the result is assigned to it.
TSeriesHooks WithRealSeriesDialogs(TSeriesHooks hooks) {
    if (!hooks.confirmCourse) hooks.confirmCourse = ConfirmCourse;
    if (!hooks.confirmSeries) hooks.confirmSeries = ConfirmSeries;
    if (!hooks.askSaveFailed) hooks.askSaveFailed = AskSaveFailed;
    if (!hooks.beginWait)
        hooks.beginWait = [](QWidget* parent) -> std::unique_ptr<TSeriesWait> {
            return std::make_unique<TProgressWait>(parent);
        };
    if (!hooks.showJournal) hooks.showJournal = ShowJournal;
    if (!hooks.askReprint) hooks.askReprint = AskReprint;
    return hooks;
}

// Builds one row of eight cells per run. Widgets and items are children of the dialog or its list,
// so the returned pointer is the only thing to keep alive.
std::unique_ptr<QDialog> MakeJournalDialog(QWidget* parent, const QString& series,
                                           const std::vector<TJournalRun>& runs) {
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setObjectName(QStringLiteral("journalDialog"));
    dialog->setWindowTitle(TSeriesTexts::tr("Print Journal"));
    auto* rows = new QVBoxLayout(dialog.get());
    rows->addWidget(new QLabel(TSeriesTexts::tr("The last runs of %1, newest first:").arg(series), dialog.get()));
    QTreeWidget* list = RunList(dialog.get(), "runs",
                                {TSeriesTexts::tr("Time"), TSeriesTexts::tr("Outcome"), TSeriesTexts::tr("Labels"),
                                 TSeriesTexts::tr("First"), TSeriesTexts::tr("Last"), TSeriesTexts::tr("Where"),
                                 TSeriesTexts::tr("Job"), TSeriesTexts::tr("Station")});
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        const TJournalEntry& s = it->start;
        const TRunPlan& p = s.plan;
        // The text grows in layers, from the outcome to the reason. A failed reprint with falling
        // serials reads "reprint, failed (serials fall): " followed by the reason, if the run has
        // an end entry that gives one.
        QString outcome = OutcomeText(it->Outcome());
        if (s.result == TJournalResult::Reprint) outcome = TSeriesTexts::tr("reprint, %1").arg(outcome);
        if (CourseOf(p.increment) == TSeriesCourse::Repeating)
            outcome = TSeriesTexts::tr("%1 (serials repeat)").arg(outcome);
        if (CourseOf(p.increment) == TSeriesCourse::Falling)
            outcome = TSeriesTexts::tr("%1 (serials fall)").arg(outcome);
        // The reason is the system's or the spooler's own words.
        if (it->end && !it->end->reason.empty()) outcome += QStringLiteral(": ") + Utf8(it->end->reason);
        QStringList cells{LocalTime(s.time), outcome};
        // Both branches must add exactly four cells, or Job and Station would slip under the wrong
        // headings. A run that set the numbering has no labels to count, so it shows the old and
        // the new position, such as AB12 for prefix AB and value 12.
        if (s.result == TJournalResult::Set)
            cells << QString() << vcl::FromLatin1(p.start.prefix) + QString::number(p.start.value)
                  << vcl::FromLatin1(p.next.prefix) + QString::number(p.next.value)
                  << TSeriesTexts::tr("numbering set by hand");
        else
            cells << QString::number(p.labels) << vcl::FromLatin1(p.first) << vcl::FromLatin1(p.last) << Where(p);
        // A run without an end entry, or one whose job number is 0, leaves the Job cell blank.
        cells << (it->end && it->end->job ? QString::number(it->end->job) : QString()) << Utf8(s.user + "@" + s.host);
        auto* item = new QTreeWidgetItem(list, cells);
        // Column 1 is Outcome, whose text may be long because of the reason.
        item->setToolTip(1, outcome);
    }
    rows->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog.get());
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    rows->addWidget(buttons);
    return dialog;
}

// Copies the runs that PrintedRun accepts into FRuns, then adds one row for each in the same
// order. With none accepted the list is empty, nothing is selected and the Reprint button stays
// disabled.
TReprintDialog::TReprintDialog(QWidget* parent, const std::vector<TJournalRun>& runs) : QDialog(parent) {
    setObjectName(QStringLiteral("reprintDialog"));
    setWindowTitle(TSeriesTexts::tr("Reprint"));
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
        if (PrintedRun(*it)) FRuns.push_back(*it);
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(
        new QLabel(TSeriesTexts::tr("Labels of a run to print again; the series stays where it is."), this));
    FList = RunList(this, "runs",
                    {TSeriesTexts::tr("Time"), TSeriesTexts::tr("Labels"), TSeriesTexts::tr("First"),
                     TSeriesTexts::tr("Last"), TSeriesTexts::tr("Where")});
    for (const TJournalRun& run : FRuns) {
        const TRunPlan& p = run.start.plan;
        auto* item = new QTreeWidgetItem(FList, {LocalTime(run.start.time), QString::number(p.labels),
                                                 vcl::FromLatin1(p.first), vcl::FromLatin1(p.last), Where(p)});
        // A run is known by when it printed and its labels; its id is the journal's.
        item->setToolTip(0, TSeriesTexts::tr("Printed %1, %2 to %3")
                                .arg(LocalTime(run.start.time), vcl::FromLatin1(p.first), vcl::FromLatin1(p.last)));
    }
    rows->addWidget(FList);

    auto* form = new QFormLayout;
    FFrom = new QLineEdit(this);
    FFrom->setObjectName(QStringLiteral("from"));
    FTo = new QLineEdit(this);
    FTo->setObjectName(QStringLiteral("to"));
    auto* fromLabel = new QLabel(TSeriesTexts::tr("&From label:"), this);
    fromLabel->setBuddy(FFrom);
    auto* toLabel = new QLabel(TSeriesTexts::tr("&To label:"), this);
    toLabel->setBuddy(FTo);
    form->addRow(fromLabel, FFrom);
    form->addRow(toLabel, FTo);
    rows->addLayout(form);

    // The two radio buttons exclude each other because they share this dialog as parent.
    FInCells = new QRadioButton(TSeriesTexts::tr("In the &cells they had"), this);
    FInCells->setObjectName(QStringLiteral("inCells"));
    FInCells->setChecked(true);
    FPacked = new QRadioButton(TSeriesTexts::tr("&Packed, from label:"), this);
    FPacked->setObjectName(QStringLiteral("packed"));
    FStartLabel = new QSpinBox(this);
    FStartLabel->setObjectName(QStringLiteral("startLabel"));
    FStartLabel->setRange(1, 99999);
    // Matches the initial choice of cells; from then on the toggled signal of the packed button
    // switches the box on and off.
    FStartLabel->setEnabled(false);
    FStartLabel->setAccessibleName(TSeriesTexts::tr("Start label"));
    connect(FPacked, &QRadioButton::toggled, FStartLabel, &QSpinBox::setEnabled);
    auto* where = new QHBoxLayout;
    where->addWidget(FInCells);
    where->addSpacing(12);
    where->addWidget(FPacked);
    where->addWidget(FStartLabel);
    where->addStretch(1);
    rows->addLayout(where);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    FOk = buttons->button(QDialogButtonBox::Ok);
    FOk->setText(TSeriesTexts::tr("&Reprint"));
    FOk->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    rows->addWidget(buttons);
    // Must be connected before the first row is selected below, since that selection is what fills
    // the two boxes and enables Reprint. It also needs FOk, FFrom and FTo to exist already.
    connect(FList, &QTreeWidget::currentItemChanged, this, [this] { Chosen(); });
    if (!FRuns.empty()) FList->setCurrentItem(FList->topLevelItem(0));
}

// Follows the current row. Moving to another run replaces whatever was typed in the two boxes, so
// a narrowed range never carries over to a run it was not meant for.
void TReprintDialog::Chosen() {
    // The index is -1 when no item is current.
    const int row = FList->indexOfTopLevelItem(FList->currentItem());
    FOk->setEnabled(row >= 0);
    if (row < 0) return;
    const TRunPlan& p = FRuns[static_cast<std::size_t>(row)].start.plan;
    FFrom->setText(vcl::FromLatin1(p.first));
    FTo->setText(vcl::FromLatin1(p.last));
}

std::optional<TReprintChoice> TReprintDialog::Choice() const {
    const int row = FList->indexOfTopLevelItem(FList->currentItem());
    if (row < 0) return std::nullopt;
    const TJournalRun& run = FRuns[static_cast<std::size_t>(row)];
    TReprintChoice choice;
    // For a run from A-0010 to A-0153, untouched boxes give the run id. With the first box changed
    // to A-0100 the result is "A-0100..A-0153". The comparison is exact, so even an added space
    // makes it a range.
    const std::string from = vcl::ToLatin1(FFrom->text(), "From label");
    const std::string to = vcl::ToLatin1(FTo->text(), "To label");
    // The whole run by its id, which no other run shares; a part by its texts.
    choice.what = from == run.start.plan.first && to == run.start.plan.last ? run.start.run : from + ".." + to;
    choice.packed = FPacked->isChecked();
    // Filled in whichever button is checked; the value has a meaning only when packed is true.
    choice.startLabel = FStartLabel->value();
    return choice;
}

} // namespace app
