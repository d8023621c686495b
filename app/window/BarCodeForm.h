// The main window: the controls that describe a sheet of labels, the
// preview, and the commands that preview, print and save.
#pragma once

#include "app/preview/ZrPreview.h"
#include "app/print/PrintService.h"
#include "app/runs/LabelRun.h"
#include "app/series/Series.h"
#include "app/settings/SheetSettings.h"
#include "app/settings/UserSettings.h"
#include "app/templates/TemplateDatabase.h"
#include "app/window/Dialogs.h"
#include "app/window/SettingsBoxes.h"
#include "barcode/Barcode.h"
#include "platform/Graphics.h"

#include <QDateTime>
#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class QAction;
class QDockWidget;
class QLabel;
class QPushButton;
class QToolButton;

namespace app {

class TLabelPanel;

class TBarCodeForm : public QMainWindow {
    Q_OBJECT
public:
    // Hooks left empty use the real dialogs. The settings are read from and
    // written to settingsPath (relative to the current folder when relative).
    explicit TBarCodeForm(TFormHooks hooks = {}, const QString& settingsPath = QStringLiteral("Vantrel.cfg"),
                          QWidget* parent = nullptr);
    ~TBarCodeForm() override;

    // Window commands.
    void refreshClick();
    void printClick();
    void pageSizeChange();
    void zoomInClick();
    void zoomOutClick();
    void fontButtonClick();
    void displayTextClick();
    void BitBtn3Click();
    void BitBtn1Click();
    // Print... (a queue or file chosen in the print dialog) and Export PDF...
    void printDialogClick();
    void exportPdfClick();
    // The preview's sheet of the print, counted from 0.
    void previousSheetClick();
    void nextSheetClick();
    void aboutClick();
    // F1: the user guide in the desktop's browser.
    void helpClick();
    // Printer Calibration...: a queue's correction kept, and its page printed.
    void calibrationClick();
    void listBrowseClick();
    // The last runs of the series' journal, and the Reprint dialog over it.
    void journalClick();
    void reprintClick();

    // Controls to record, file to record and controls, controls to file.
    // Only a missing file means defaults: one that is refused is named in
    // the error box and never written over. The save keeps the numbering
    // as the series stores it, unless the boxes were changed by hand since
    // the window last saw it; it raises what stops it.
    void CollectSettings();
    bool LoadSettings();
    void SaveSettings();

    // The series the window prints from: its settings file, or the shared
    // one of the user settings; a missing one starts from the window's
    // settings at the numbering it last saw.
    std::unique_ptr<TSeriesStore> OpenStore() const;
    // The numbering as the window last read it from its series or stored
    // it there; none when the series could not be read.
    const std::optional<TNumbering>& SeenNumbering() const { return FSeen; }

    // Runs fn; an exception that escapes it is shown in the error box and
    // the window goes on (a box that does not convert gets the focus).
    // Every handler is connected through it.
    void Guarded(const std::function<void()>& fn);

    const SheetSettings& Settings() const { return FSettings; }
    barcode::TKvBarcode& Barcode() { return Barcode1; }
    const CellImage& Cell() const { return cellImage; }
    TZrPreview& Preview() { return *ZrPreview1; }
    const QString& SettingsPath() const { return FSettingsPath; }
    // The font of the initial-string box: the label captions' font.
    const vcl::TFont& BoxFont() const { return FBoxFont; }
    void SetBoxFont(const vcl::TFont& font);
    // Where a print run sends its job (the default printer unless changed).
    TZrPrintTarget PrintTarget;
    // How long a run goes on before its progress shows, in milliseconds.
    int ProgressDelayMs = 500;

    // The sheet of the print the preview shows (from 0), and how many the
    // print has (at least 1).
    int PreviewSheet() const { return FSheet; }
    int SheetCount() const { return FSheetCount; }
    // The wait between the last edit and the live preview run: the preview
    // follows within a tenth of a second of the last key, and a run that a
    // further key overtakes is dropped for the next.
    static constexpr int LiveDelayMs = 50;
    // The runs of the journal the journal dialog shows, and the Reprint
    // dialog offers.
    static constexpr std::size_t JournalRunsShown = 50;
    static constexpr std::size_t ReprintRunsShown = 200;

    // The bought sheet the run places its labels by (the fields show its
    // first layout); null for the window's own grid.
    const templates::TLabelTemplate* Template() const { return FTemplate; }
    TLabelPanel& Panel() { return *FPanel; }
    // The label database of the picker; null until it is read. It is read
    // on a thread of its own when a template is first needed (one chosen
    // last, or the picker about to be used), never at a start without one.
    const templates::TTemplateDatabase* Templates() const;
    // Starts the read; with wait, returns when it is done.
    const templates::TTemplateDatabase* NeedTemplates(bool wait);

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildActions();
    // The size the user left the window at, within the screen.
    void RestoreSize();
    // FormClose: true when the window may close.
    bool FormClose();
    RunProgress Progress(bool printing);
    void ShowError(const std::string& message);
    void PrintTo(const TZrPrintTarget& target);
    // The print run of the series to target, after PrepareRun: the block
    // reserved from the stored numbering, then the pages and the hand-over.
    void PrintSeries(const TZrPrintTarget& target, const TUserSettings& user);
    // The wait for another print on store, in the window's progress and
    // status bar; it ends when the returned object goes.
    std::shared_ptr<void> ShowWaits(TSeriesStore& store);
    // The files a print of the window reads beyond those every print
    // protects: its settings file and the list file.
    TRunInputs Inputs(const TUserSettings& user) const;
    // Raises when path is a file the window reads or keeps (its settings
    // file, lock and journal, the list file, the user settings), which no
    // output of the window may replace; what names the output.
    void RefuseOverInputs(const QString& path, const char* what) const;
    // The print's options: the panel's, with the queues' corrections as
    // kept now and the window's inputs.
    TPrintOptions PrintOptions(const TUserSettings& user) const;
    // Only its turns: a roll's pages', or a sheet's labels' in their cells.
    TPrintOptions TurnOptions(const TUserSettings& user) const;
    // Asks before the print on store: a series not yet in its database,
    // then (set as store's question) labels printed before. Raises
    // ESeriesCancelled when the answer is no; gives the settings file to
    // mark as moved to the database (SeriesMovedFrom).
    std::string AskBeforeSeriesRun(TSeriesStore& store);
    // Before a print from typed, a start typed into the boxes, whose labels
    // (plan) were printed before: asked, and ESeriesRepeat for a no.
    void AskBeforeTypedStart(TSeriesStore& store, const TNumbering& typed, const TRunPlan& plan);
    // At Exit: true to keep typed, a start typed into the boxes, when it
    // would print labels printed before (asked then).
    bool KeepTypedStart(TSeriesStore& store, const TNumbering& typed);
    // The boxes of the numbering, set to n.
    void ShowNumbering(const TNumbering& n);
    // After a failed print: the numbering as stored, when it is not what
    // the window saw.
    void TakeStoredNumbering(TSeriesStore& store);
    // The preview of sheet FSheet; quiet runs (the live preview) report in
    // the status bar instead of the error box.
    void RunPreview(bool quiet);
    // The line under the preview: how many labels its marks refuse and warn.
    void ShowMarkLegend();
    void ScheduleLiveRefresh();
    RunProgress LiveProgress();
    // A command of a button or the menus, through Guarded.
    void Command(void (TBarCodeForm::*handler)());
    void LiveRefresh();
    // Marks box when its text does not convert; true when it does.
    bool MarkBox(QWidget* box);
    void UpdateSheetControls();
    // The user's settings with the panel's values.
    TUserSettings CollectUser() const;
    // The run's choices beyond the record: template, start label, centring,
    // libzint's design, the list.
    void SetUpRunChoices(TLabelRun& run, const TUserSettings& user);
    // The rows of the list file, read again only when the file or the column changed.
    std::optional<std::vector<TListRow>> ListRows(const TUserSettings& user);
    void ChooseTemplate(const templates::TLabelTemplate* sheet);
    // The template's paper and grid in the boxes, a roll's as turned.
    void ShowTemplateGrid(const templates::TLabelTemplate& sheet, int turn);
    // The page of the preview: a roll's label's own, turned as the printer
    // gets it, or the paper the list shows.
    void ShowPaper();
    void TurnClick();
    // The turn of a roll's template (0 for any other), and the template a
    // run prints by: a roll's laid out for its turn.
    int TurnOf(const TUserSettings& user) const;
    // The turn of each label in its cell: a sheet's or a grid's (0 for a roll).
    int LabelTurnOf(const TUserSettings& user) const;
    std::optional<templates::TLabelTemplate> RunTemplate(const TUserSettings& user) const;
    void DropTemplate();
    // The read database into the picker, and the template chosen last
    // where the grid still shows it.
    void TemplatesRead();
    void PrintCalibrationPage(const std::string& queue, const TCalibration& calibration);

    TFormHooks FHooks;
    QString FSettingsPath;
    class TTemplateRead* FTemplateRead; // the form's child
    SheetSettings FSettings{};
    barcode::TKvBarcode Barcode1;
    CellImage cellImage;
    TLabelRun FRun{Barcode1, cellImage};
    vcl::TFont FBoxFont;
    bool FRunning = false;
    int FSheet = 0;
    int FSheetCount = 1;
    QTimer FLiveTimer;
    // A live run is drawing, and an edit or a command came meanwhile: that
    // run is out of date.
    bool FLiveRunning = false, FLiveStale = false;
    // The controls that hold the record; the others are the form's alone.
    TSettingsBoxes FBoxes;
    TLabelPanel* FPanel = nullptr;
    TUserSettings FUser;
    const templates::TLabelTemplate* FTemplate = nullptr;
    // While the form fills the grid's boxes itself, they keep the template.
    bool FShowingTemplate = false;
    struct TListCache {
        QString path, column;
        qint64 size = -1;
        QDateTime modified;
        std::vector<TListRow> rows;
    } FListCache;

    QLabel* Image1 = nullptr;
    QPushButton* fontButton = nullptr;
    QPushButton* BitBtn3 = nullptr;
    TZrPreview* ZrPreview1 = nullptr;
    QPushButton* refresh = nullptr;
    QPushButton* zoomIn = nullptr;
    QPushButton* zoomOut = nullptr;
    QToolButton* prevSheet = nullptr;
    QToolButton* nextSheet = nullptr;
    QLabel* sheetLabel = nullptr;
    QLabel* markLegend = nullptr; // how many labels the preview marks, and why
    QString FMarkStatus;          // the first mark's reason as the status bar shows it
    QPushButton* print = nullptr;
    QPushButton* BitBtn1 = nullptr;
    // The numbering the window saw last; why its settings file was refused
    // at start (the window then never writes over it).
    std::optional<TNumbering> FSeen;
    std::string FRefused;
    // Where the last print to a target found it could print: the preview
    // shows it while the Print button sends there. The preview asks no
    // scheduler itself, which a silent one would stall.
    std::optional<std::pair<TZrPrintTarget, TPrintableArea>> FPrintableSeen;
    QAction* FPreviousAction = nullptr;
    QAction* FNextAction = nullptr;
};

} // namespace app
