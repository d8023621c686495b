#include "app/window/BarCodeForm.h"

#include "app/i18n/Translators.h"
#include "app/print/PrintService.h"
#include "app/print/SymbolPrint.h"
#include "app/runs/Numbering.h"
#include "app/runs/RunChoices.h"
#include "app/series/FileSeries.h"
#include "app/series/Journal.h"
#include "app/series/PgAddress.h"
#include "app/series/SeriesPrint.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/UserSettings.h"
#include "app/sheet/CupsLookup.h"
#include "app/window/Artwork.h"
#include "app/window/Decimals.h"
#include "app/window/Help.h"
#include "app/window/LabelPanel.h"
#include "app/window/SpinBox.h"
#include "app/window/TemplateRead.h"
#include "platform/SysUtils.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"
#include "ui_BarCodeForm.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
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

// The form of the first version, which may grow: the preview takes the
// room beyond its size, its buttons and the bottom strip follow it.
class TClient : public QWidget {
public:
    using QWidget::QWidget;
    // The first version's size, or more where its groups need it.
    QSize Designed() const { return FDesigned; }
    // A desktop's font or a translation that needs more room than the
    // groups of the left column (top to bottom) were given widens and
    // lengthens them: what lies right of them moves right, the bottom strip
    // down where they reach it, and the form grows by as much.
    void MakeRoom(const std::vector<QWidget*>& column, QWidget* strip) {
        int wider = 0, lower = 0, bottom = 0;
        for (const QWidget* group : column) wider = std::max(wider, group->minimumSizeHint().width() - group->width());
        const int right = column.front()->geometry().right();
        for (QWidget* group : column) {
            const int taller = std::max(0, group->minimumSizeHint().height() - group->height());
            group->setGeometry(group->x(), group->y() + lower, group->width() + wider, group->height() + taller);
            lower += taller;
            bottom = std::max(bottom, group->geometry().bottom());
        }
        const int down = std::max(0, bottom + 12 - strip->y());
        if (wider == 0 && down == 0) return;
        for (QObject* object : children()) {
            auto* widget = qobject_cast<QWidget*>(object);
            if (!widget || std::find(column.begin(), column.end(), widget) != column.end()) continue;
            if (widget == strip) {
                strip->setGeometry(strip->x(), strip->y() + down, strip->width() + wider, strip->height());
                // Its buttons on the right move, the legend on the left widens.
                for (QObject* inside : strip->children())
                    if (auto* part = qobject_cast<QWidget*>(inside)) {
                        const bool onTheRight = part->x() > strip->width() / 2;
                        part->setGeometry(part->x() + (onTheRight ? wider : 0), part->y(),
                                          part->width() + (onTheRight ? 0 : wider), part->height());
                    }
            } else if (widget->x() > right) {
                widget->move(widget->x() + wider, widget->y());
            }
        }
        FDesigned += QSize(wider, down);
    }
    // A widget moved by the growth times move, and grown by it times grow.
    void Follow(QWidget* widget, QPoint move, QPoint grow) {
        FFollowing.push_back({widget, widget->geometry(), move, grow});
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const int dw = std::max(0, width() - FDesigned.width()), dh = std::max(0, height() - FDesigned.height());
        for (const TFollow& f : FFollowing)
            f.widget->setGeometry(f.designed.x() + f.move.x() * dw, f.designed.y() + f.move.y() * dh,
                                  f.designed.width() + f.grow.x() * dw, f.designed.height() + f.grow.y() * dh);
    }

private:
    struct TFollow {
        QWidget* widget;
        QRect designed;
        QPoint move, grow;
    };
    std::vector<TFollow> FFollowing;
    QSize FDesigned{731, 533};
};

// Read-only boxes are grey, as the user cannot type in them.
void GreyReadOnly(QLineEdit* box) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    box->setPalette(palette);
}

void FocusBox(QWidget* box) {
    box->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(box)) edit->selectAll();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(box)) spin->selectAll();
}

// The status bar's message in a label of its own, which wraps a long one
// onto further lines instead of cutting it at the window's edge.
class TStatusBar : public QStatusBar {
public:
    explicit TStatusBar(QWidget* parent) : QStatusBar(parent), FText(new QLabel(this)) {
        FText->setObjectName(QStringLiteral("statusMessage"));
        FText->setTextFormat(Qt::PlainText);
        FText->setWordWrap(true);
        FText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        addPermanentWidget(FText, 1);
        connect(this, &QStatusBar::messageChanged, this, [this](const QString& text) {
            FText->setText(text);
            FitLines();
        });
    }

protected:
    // The label shows the message; the bar would draw it once more, on one line.
    void paintEvent(QPaintEvent*) override {}
    void resizeEvent(QResizeEvent* event) override {
        QStatusBar::resizeEvent(event);
        FitLines();
    }

private:
    void FitLines() {
        const int lines = FText->text().isEmpty() ? FText->fontMetrics().height()
                                                  : FText->heightForWidth(std::max(1, FText->width()));
        if (lines != FText->minimumHeight()) FText->setMinimumHeight(lines);
    }
    QLabel* FText;
};

// Sets PrintTarget for one print and gives the previous one back after it:
// Print... chooses for this print only, the Print button keeps its queue.
struct TargetFor {
    TargetFor(TZrPrintTarget& member, TZrPrintTarget target) : FMember(member), FSaved(member) {
        FMember = std::move(target);
    }
    ~TargetFor() { FMember = FSaved; }
    TargetFor(const TargetFor&) = delete;
    TargetFor& operator=(const TargetFor&) = delete;

private:
    TZrPrintTarget& FMember;
    TZrPrintTarget FSaved;
};

} // namespace

// --- TBarCodeForm -----------------------------------------------------------

TBarCodeForm::TBarCodeForm(TFormHooks hooks, const QString& settingsPath, QWidget* parent)
    : QMainWindow(parent), FHooks(WithRealDialogs(std::move(hooks))), FSettingsPath(settingsPath),
      FTemplateRead(new TTemplateRead(FHooks.loadTemplates, this)) {
    connect(FTemplateRead, &TTemplateRead::Read, this, [this] { TemplatesRead(); });
    BuildControls();
    BuildActions();
    // The design defaults, then what the settings file holds.
    FBoxes.Show(DefaultSheetSettings());
    LoadSettings();
    FUser = LoadUserSettings();
    RestoreSize();
    FPanel->SetFormat(FBoxes.codeFormat->currentIndex());
    FPanel->Show(FUser);
    SetUpLabelBarcode(Barcode1, FBoxes.displayText->isChecked());
    Guarded([this] { pageSizeChange(); });
    // The template the user chose last comes when the database is read.
    if (!FUser.templateName.empty()) NeedTemplates(false);
    for (QWidget* box : FBoxes.TextBoxes()) MarkBox(box);
    // A first run that fails (a damaged settings file, say) shows its message
    // and leaves the window open, so the user can mend the box.
    Guarded([this] { refreshClick(); });
}

TBarCodeForm::~TBarCodeForm() = default;

const templates::TTemplateDatabase* TBarCodeForm::Templates() const { return FTemplateRead->Database(); }

const templates::TTemplateDatabase* TBarCodeForm::NeedTemplates(bool wait) { return FTemplateRead->Need(wait); }

void TBarCodeForm::TemplatesRead() {
    FPanel->SetTemplates(Templates());
    // The template the user chose last, while the grid still shows it.
    if (FTemplate || FUser.templateName.empty()) return;
    const templates::TLabelTemplate* t = Templates()->Find(FUser.templateName);
    if (!t) return;
    const bool roll = OwnPaperOf(*t).has_value();
    try {
        SheetSettings shown = DefaultSheetSettings();
        FBoxes.Collect(shown);
        if (!ShowsTemplate(roll ? TurnedTemplate(*t, FUser.turn) : *t, shown, roll)) return;
    } catch (const std::exception&) {
        return; // a box that does not convert: the grid is not the template's
    }
    FTemplate = t;
    FPanel->ShowTemplate(FTemplate);
    ShowPaper();
    ScheduleLiveRefresh();
}

void TBarCodeForm::BuildControls() {
    setWindowTitle(WindowCaptionText() + QStringLiteral(" \u2014 ") +
                   QDir::toNativeSeparators(QFileInfo(FSettingsPath).absoluteFilePath()));
    setWindowIcon(ProgramIcon());
    setFont(vcl::ToQFont(vcl::TFont{})); // MS Sans Serif, height -11
    setStatusBar(new TStatusBar(this));

    // A field's label has the box as its buddy: its mnemonic moves the focus
    // to the box, and screen readers announce the box by it. No letter
    // serves two controls of the window in any language, so each acts at the
    // first press: the alphabet has room for the menus, the form's fields and
    // two of its buttons only, and the read-only page boxes, Refresh (F5),
    // Exit (Ctrl+Q) and the panel are reached by Tab.
    //
    // The form of the first version, its size kept (BarCodeForm.ui); menus,
    // toolbar and status bar come around it. The groups are 16 pixels wider
    // than they were, so that their fields fit in the fonts a desktop
    // substitutes, and each lays its fields out by the font's real widths.
    auto* client = new TClient(this);
    Ui::TBarCodeForm ui;
    ui.setupUi(client);
    setCentralWidget(client);

    Image1 = ui.Image1;
    Image1->setPixmap(ArtworkBanner());
    fontButton = ui.fontButton;
    BitBtn3 = ui.BitBtn3;
    refresh = ui.refresh;
    zoomIn = ui.zoomIn;
    zoomOut = ui.zoomOut;
    print = ui.print;
    BitBtn1 = ui.BitBtn1;
    for (const auto& [button, icon] : {std::pair{fontButton, "font"},
                                       {BitBtn3, "save"},
                                       {refresh, "refresh"},
                                       {zoomIn, "zoom-in"},
                                       {zoomOut, "zoom-out"},
                                       {print, "print"},
                                       {BitBtn1, "exit"}})
        button->setIcon(ArtworkIcon(icon));

    FBoxes.barcodeText = ui.barcodeText;
    SetBoxFont(DefaultBoxFont());
    FBoxes.value = ui.value;
    FBoxes.increment = ui.increment;
    FBoxes.length = ui.length;
    FBoxes.barHeight = ui.barHeight;
    FBoxes.codeFormat = ui.codeFormat;
    // As wide as the window's first four symbologies want; the longer names
    // of the others show in the list, which opens as wide as they need.
    const std::vector<TSheetFormat>& formats = SheetFormats();
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (i == 4) FBoxes.codeFormat->setFixedWidth(FBoxes.codeFormat->sizeHint().width());
        FBoxes.codeFormat->addItem(vcl::FromLatin1(formats[i].item));
    }
    FBoxes.codeFormat->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FBoxes.codeFormat->view()->setMinimumWidth(FBoxes.codeFormat->view()->sizeHintForColumn(0) + 24);
    FBoxes.displayText = ui.displayText;

    FBoxes.pageSize = ui.pageSize;
    for (const char* item : PaperItems) FBoxes.pageSize->addItem(QString::fromLatin1(item));
    FBoxes.pageHeight = ui.pageHeight;
    FBoxes.pageWidth = ui.pageWidth;
    for (QLineEdit* box : {FBoxes.pageHeight, FBoxes.pageWidth}) GreyReadOnly(box);
    FBoxes.pageNo = ui.pageNo;
    FBoxes.topMargin = ui.topMargin;
    FBoxes.leftMargin = ui.leftMargin;
    FBoxes.rightMargin = ui.rightMargin;
    FBoxes.bottomMargin = ui.bottomMargin;
    FBoxes.cellHeight = ui.cellHeight;
    FBoxes.cellWidth = ui.cellWidth;
    FBoxes.col = ui.col;
    FBoxes.row = ui.row;
    client->MakeRoom({ui.GroupBox1, ui.GroupBox2, ui.GroupBox3}, ui.Panel1);
    client->setMinimumSize(client->Designed());

    ZrPreview1 = ui.ZrPreview1;
    ZrPreview1->SetZoomRange(10, 200);
    ZrPreview1->SetZoomIncrement(10);
    ZrPreview1->SetZoom(30);
    ZrPreview1->SetTitle(JobTitle);
    // Another zoom is another pixel grid: the labels are drawn again for it.
    connect(ZrPreview1, &TZrPreview::ZoomChanged, this, [this] {
        if (!FRunning)
            RunPreview(true);
        else if (FLiveRunning)
            ScheduleLiveRefresh(); // the live run draws for the old zoom: the next one for this
    });

    // As wide as their texts need, their right edge on the preview's: a
    // translation that needs more room widens its button, and the row grows
    // to the left, towards the preview's left edge.
    int right = ZrPreview1->geometry().right() + 1;
    for (QPushButton* button : {zoomOut, zoomIn, refresh}) {
        const int w = std::max(button->width(), button->minimumSizeHint().width());
        button->setGeometry(right - w, button->y(), w, button->height());
        right -= w + 4;
    }

    // Which sheet of the print the preview shows.
    prevSheet = ui.prevSheet;
    prevSheet->setIcon(ArtworkIcon("previous"));
    sheetLabel = ui.sheetLabel;
    nextSheet = ui.nextSheet;
    nextSheet->setIcon(ArtworkIcon("next"));
    // A marked label's reason where the user looks: under the mouse and in the status bar.
    connect(ZrPreview1, &TZrPreview::MarkHovered, this, [this](const QString& why) {
        if (why.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(why);
    });

    // Left of the buttons: how many labels the preview marks, in two lines at most.
    markLegend = ui.markLegend;
    markLegend->hide();

    // The preview takes the room a larger window gives; below the form's
    // size nothing shrinks.
    client->Follow(ZrPreview1, {0, 0}, {1, 1});
    for (QWidget* w : std::initializer_list<QWidget*>{refresh, zoomIn, zoomOut, prevSheet, nextSheet})
        client->Follow(w, {1, 1}, {0, 0});
    client->Follow(sheetLabel, {1, 1}, {0, 0});
    client->Follow(ui.Panel1, {0, 1}, {1, 0});
    client->Follow(ui.Panel2, {1, 0}, {0, 0});
    client->Follow(markLegend, {0, 0}, {1, 0});

    // Beside the form of the first version, which keeps its size.
    auto* dock = new QDockWidget(tr("Labels and Printing"), this);
    dock->setObjectName(QStringLiteral("labelDock"));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setTitleBarWidget(new QWidget(dock));
    FPanel = new TLabelPanel([this](bool wait) { return NeedTemplates(wait); }, dock);
    FPanel->setObjectName(QStringLiteral("labelPanel"));
    dock->setWidget(FPanel);
    addDockWidget(Qt::RightDockWidgetArea, dock);

    // The form's own order is the .ui's, each box once, group by group,
    // line by line, then the preview's buttons and the bottom strip; the
    // panel comes between the sheet steps and Print.
    QWidget* previous = nextSheet;
    for (QWidget* control : FPanel->TabOrder()) {
        setTabOrder(previous, control);
        previous = control;
    }
    setTabOrder(previous, print);
    setTabOrder(print, BitBtn1);

    auto on = [this](auto* sender, auto signal, void (TBarCodeForm::*handler)()) {
        connect(sender, signal, this, [this, handler] { Command(handler); });
    };
    on(BitBtn1, &QPushButton::clicked, &TBarCodeForm::BitBtn1Click);
    on(print, &QPushButton::clicked, &TBarCodeForm::printClick);
    on(refresh, &QPushButton::clicked, &TBarCodeForm::refreshClick);
    on(zoomIn, &QPushButton::clicked, &TBarCodeForm::zoomInClick);
    on(zoomOut, &QPushButton::clicked, &TBarCodeForm::zoomOutClick);
    on(fontButton, &QPushButton::clicked, &TBarCodeForm::fontButtonClick);
    on(BitBtn3, &QPushButton::clicked, &TBarCodeForm::BitBtn3Click);
    on(prevSheet, &QToolButton::clicked, &TBarCodeForm::previousSheetClick);
    on(nextSheet, &QToolButton::clicked, &TBarCodeForm::nextSheetClick);
    // A list's change event is the user's choice only; the check box's click
    // also follows a change of its state by the program.
    on(FBoxes.pageSize, &QComboBox::activated, &TBarCodeForm::pageSizeChange);
    on(FBoxes.displayText, &QCheckBox::toggled, &TBarCodeForm::displayTextClick);

    // The live preview: every change waits a moment for the next keystroke.
    FLiveTimer.setSingleShot(true);
    FLiveTimer.setInterval(LiveDelayMs);
    connect(&FLiveTimer, &QTimer::timeout, this, [this] { LiveRefresh(); });
    for (QWidget* box : FBoxes.TextBoxes()) {
        auto changed = [this, box] {
            MarkBox(box);
            ScheduleLiveRefresh();
        };
        if (auto* spin = qobject_cast<TSpinBox*>(box))
            connect(spin, &TSpinBox::TextChanged, this, changed);
        else
            connect(static_cast<QLineEdit*>(box), &QLineEdit::textChanged, this, changed);
    }
    connect(FBoxes.codeFormat, &QComboBox::currentIndexChanged, this, [this](int item) {
        FPanel->SetFormat(item);
        ScheduleLiveRefresh();
    });
    connect(FBoxes.displayText, &QCheckBox::toggled, this, [this] { ScheduleLiveRefresh(); });

    // The panel: a template fills the grid; editing the grid makes it the user's own again.
    connect(FPanel, &TLabelPanel::TemplateChosen, this, [this](const templates::TLabelTemplate* sheet) {
        Guarded([this, sheet] {
            try {
                ChooseTemplate(sheet);
            } catch (...) {
                FPanel->ShowTemplate(FTemplate);
                throw;
            }
        });
    });
    connect(FPanel, &TLabelPanel::NoTemplate, this, [this](const QString& text) {
        FPanel->ShowTemplate(FTemplate);
        ShowError(
            ToMessage(tr("No template matches \"%1\" (type a part such as L7651, or a brand and a part)").arg(text)));
    });
    for (QWidget* box : FBoxes.GridBoxes())
        connect(static_cast<QLineEdit*>(box), &QLineEdit::textChanged, this, [this] {
            if (!FShowingTemplate && FTemplate) DropTemplate();
        });
    connect(FBoxes.pageSize, &QComboBox::activated, this, [this] {
        if (FTemplate) DropTemplate();
    });
    connect(FPanel, &TLabelPanel::Changed, this, [this] { ScheduleLiveRefresh(); });
    on(FPanel, &TLabelPanel::BrowseClicked, &TBarCodeForm::listBrowseClick);
    on(FPanel, &TLabelPanel::TurnChanged, &TBarCodeForm::TurnClick);
    on(FPanel, &TLabelPanel::CalibrateClicked, &TBarCodeForm::calibrationClick);
}

void TBarCodeForm::RestoreSize() {
    if (!FUser.windowSize.isValid()) return;
    // Within the screen it starts on now, never below the window's smallest.
    QSize size = FUser.windowSize;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) size = size.boundedTo(screen->availableGeometry().size());
    resize(size.expandedTo(minimumSizeHint()));
    if (screen) move(screen->availableGeometry().center() - rect().center());
    if (FUser.windowMaximised) setWindowState(windowState() | Qt::WindowMaximized);
}

void TBarCodeForm::BuildActions() {
    auto action = [this](QMenu* menu, const char* name, const QString& text, QList<QKeySequence> keys, const char* icon,
                         void (TBarCodeForm::*handler)()) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(keys);
        if (icon) a->setIcon(ArtworkIcon(icon));
        menu->addAction(a);
        connect(a, &QAction::triggered, this, [this, handler] { Command(handler); });
        return a;
    };
    // Every item has a letter of its own within its menu; the keys are the desktop's.
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* printDialog = action(file, "actionPrintDialog", tr("&Print\u2026"), {QKeySequence::Print}, "print",
                                  &TBarCodeForm::printDialogClick);
    action(file, "actionPrint", tr("Print to the &Default Printer"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
           nullptr, &TBarCodeForm::printClick);
    // Ctrl+E is a line edit's end of line on this desktop: the export takes Shift too.
    QAction* exportPdf = action(file, "actionExportPdf", tr("&Export PDF\u2026"),
                                {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)}, "pdf", &TBarCodeForm::exportPdfClick);
    action(file, "actionSaveBarcode", tr("&Save Barcode\u2026"), {QKeySequence::Save}, "save",
           &TBarCodeForm::BitBtn3Click);
    file->addSeparator();
    action(file, "actionCalibration", tr("Printer &Calibration\u2026"),
           {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K)}, nullptr, &TBarCodeForm::calibrationClick);
    action(file, "actionReprint", tr("&Reprint\u2026"), {QKeySequence(Qt::CTRL | Qt::Key_R)}, "print",
           &TBarCodeForm::reprintClick);
    action(file, "actionJournal", tr("Print &Journal\u2026"), {QKeySequence(Qt::CTRL | Qt::Key_J)}, nullptr,
           &TBarCodeForm::journalClick);
    file->addSeparator();
    // One key: the desktop's Quit is Ctrl+Q here, and a key given twice is
    // ambiguous, so neither would act.
    action(file, "actionQuit", tr("&Quit"), {QKeySequence(Qt::CTRL | Qt::Key_Q)}, "exit", &TBarCodeForm::BitBtn1Click);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    QAction* refreshAction = action(view, "actionRefresh", tr("&Refresh"), {QKeySequence(Qt::Key_F5)}, "refresh",
                                    &TBarCodeForm::refreshClick);
    QAction* zoomInAction = action(view, "actionZoomIn", tr("Zoom &In"),
                                   {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                                   "zoom-in", &TBarCodeForm::zoomInClick);
    QAction* zoomOutAction = action(view, "actionZoomOut", tr("Zoom &Out"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
                                    "zoom-out", &TBarCodeForm::zoomOutClick);
    view->addSeparator();
    FPreviousAction = action(view, "actionPreviousSheet", tr("&Previous Sheet"),
                             {QKeySequence(Qt::CTRL | Qt::Key_PageUp)}, "previous", &TBarCodeForm::previousSheetClick);
    FNextAction = action(view, "actionNextSheet", tr("&Next Sheet"), {QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
                         "next", &TBarCodeForm::nextSheetClick);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    action(help, "actionUserGuide", tr("&User Guide"), {QKeySequence(Qt::Key_F1)}, nullptr, &TBarCodeForm::helpClick);
    action(help, "actionAbout", tr("&About Vantrel"), {}, nullptr, &TBarCodeForm::aboutClick);

    QToolBar* tools = addToolBar(tr("Main"));
    tools->setObjectName(QStringLiteral("toolBar"));
    tools->setMovable(false);
    tools->setIconSize(QSize(16, 16));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->addAction(printDialog);
    tools->addAction(exportPdf);
    tools->addSeparator();
    tools->addAction(refreshAction);
    tools->addAction(zoomInAction);
    tools->addAction(zoomOutAction);
    tools->addSeparator();
    tools->addAction(FPreviousAction);
    tools->addAction(FNextAction);

    statusBar()->setSizeGripEnabled(true);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
}

namespace {

QString MessageText(const std::exception& e) { return FromMessage(ErrorBoxText(e.what())); }

} // namespace

void TBarCodeForm::Guarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const EBadBox& e) {
        MarkBox(e.Box());
        ShowError(e.what());
        FocusBox(e.Box());
    } catch (const std::exception& e) {
        FHooks.showError(this, MessageText(e));
    }
}

void TBarCodeForm::ShowError(const std::string& message) { FHooks.showError(this, FromMessage(ErrorBoxText(message))); }

void TBarCodeForm::SetBoxFont(const vcl::TFont& font) {
    FBoxFont = font;
    FBoxes.barcodeText->setFont(vcl::ToQFont(font));
    QPalette palette = FBoxes.barcodeText->palette();
    palette.setColor(QPalette::Text, vcl::ToQColor(font.Color));
    FBoxes.barcodeText->setPalette(palette);
    ScheduleLiveRefresh();
}

bool TBarCodeForm::MarkBox(QWidget* box) {
    // The panel's boxes hold no numbers to mark; their message says what is wrong.
    const std::vector<QWidget*> boxes = FBoxes.TextBoxes();
    if (std::find(boxes.begin(), boxes.end(), box) == boxes.end()) return true;
    const std::optional<std::string> problem = FBoxes.Problem(box);
    const bool bad = problem.has_value();
    if (box->property("badBox").toBool() != bad || bad) {
        box->setProperty("badBox", bad);
        box->setStyleSheet(bad ? QStringLiteral("background-color: #ffd9d9;") : QString());
        const QString why = bad ? FromMessage(ErrorBoxText(*problem)) : QString();
        box->setToolTip(why);
        box->setAccessibleDescription(why);
    }
    return !bad;
}

// --- Settings ---------------------------------------------------------------

void TBarCodeForm::CollectSettings() { FBoxes.Collect(FSettings); }

namespace {

TNumbering NumberingOf(const SheetSettings& s) { return {s.Prefix(), s.value}; }

QString Shown(const TNumbering& n) { return vcl::FromLatin1(n.prefix) + QString::number(n.value); }

} // namespace

bool TBarCodeForm::LoadSettings() {
    const TSettingsRead read = ReadSettings(QFile::encodeName(FSettingsPath).toStdString());
    const bool opened = read.state == TSettingsState::Read;
    FRefused.clear();
    FSeen.reset();
    if (opened) {
        FSettings = read.stored.record;
        if (read.fontStored) SetBoxFont(FontOfLogFont(read.stored.font));
        FSeen = NumberingOf(FSettings);
    } else if (read.state == TSettingsState::Missing) {
        FSeen = NumberingOf(DefaultSheetSettings());
    } else {
        // Nothing of it is used, and the window never writes over it.
        FRefused = read.message;
        FHooks.showError(
            this, FromMessage(ErrorBoxText(tr("%1: the window starts with its defaults and leaves the file as it is")
                                               .arg(FromMessage(read.message))
                                               .toStdString())));
    }
    // The font record of the settings file has no colour: the user's own
    // settings keep it.
    const TUserSettings user = LoadUserSettings();
    if (const std::optional<vcl::TColor> colour = user.captionColour) {
        vcl::TFont coloured = FBoxFont;
        coloured.Color = *colour;
        SetBoxFont(coloured);
    }
    if (opened) FBoxes.Show(FSettings);
    if (opened && FBoxes.codeFormat->currentIndex() < 0)
        statusBar()->showMessage(tr("The settings file names no symbology: the labels are EAN-13, as they always were, "
                                    "until you choose one under Format"));
    if (!user.series.empty()) {
        // A shared series keeps the numbering; the file keeps the rest.
        try {
            const TNumbering n = OpenStore()->Current();
            ShowNumbering(n);
            FSeen = n;
        } catch (const std::exception& e) {
            FSeen.reset();
            FHooks.showError(this, MessageText(e));
        }
    }
    return opened;
}

std::unique_ptr<TSeriesStore> TBarCodeForm::OpenStore() const {
    // What a missing series starts as: the window's settings at the
    // numbering it saw, so that boxes changed by hand read as such.
    SheetSettings fresh = FSettings;
    if (FSeen) {
        fresh.SetPrefix(FSeen->prefix);
        fresh.value = FSeen->value;
    }
    TSeriesOptions options;
    options.newFile = EncodeSettings(fresh, FBoxFont);
    options.newSeries = NumberingOf(fresh);
    const std::string shared = LoadUserSettings().series;
    if (shared.empty()) return OpenSeries(QFile::encodeName(FSettingsPath).toStdString(), options);
    if (!IsDatabaseSeries(shared))
        throw vcl::Exception(ToMessage(tr("The series \"%1\" of the user settings \"%2\" is no postgresql:// "
                                          "address")
                                           .arg(FromMessage(MaskedAddress(shared)), UserSettingsPath())));
    return OpenSeries(shared, options);
}

void TBarCodeForm::ShowNumbering(const TNumbering& n) {
    FBoxes.barcodeText->setText(vcl::FromLatin1(n.prefix));
    FBoxes.value->setText(QString::number(n.value));
}

void TBarCodeForm::SaveSettings() {
    if (FTemplateRead->Pending()) NeedTemplates(true); // a print and the settings need the template chosen last
    CollectSettings();
    if (!FRefused.empty())
        throw vcl::EFileError(tr("%1: the window does not write over it").arg(FromMessage(FRefused)).toStdString());
    // The user's data folder may not exist before the first save.
    QDir().mkpath(QFileInfo(FSettingsPath).absolutePath());
    TNumbering typed = NumberingOf(FSettings);
    const bool shared = !LoadUserSettings().series.empty();
    bool byHand = FSeen && typed != *FSeen;
    if (byHand) {
        // A start that goes back over labels printed before is kept only
        // when the user says so; otherwise the series stays as it was.
        const std::unique_ptr<TSeriesStore> store = OpenStore();
        if (!KeepTypedStart(*store, typed)) {
            byHand = false;
            typed = *FSeen;
            FSettings.SetPrefix(typed.prefix);
            FSettings.value = typed.value;
        }
    }
    TNumbering kept = typed;
    const std::unique_ptr<TSeriesStore> store = OpenStore();
    if (!shared) {
        kept = TFileSeries(QFile::encodeName(FSettingsPath).toStdString())
                   .StoreLayout(FSettings, LogFontOf(FBoxFont), FSeen);
    } else {
        // The numbering typed by hand goes to the shared series, where it
        // still stands as the window saw it; the file keeps its own.
        if (FSeen && typed != *FSeen && !store->Set(*FSeen, typed)) kept = store->Current();
        TFileSeries(QFile::encodeName(FSettingsPath).toStdString()).StoreLayout(FSettings, LogFontOf(FBoxFont));
    }
    // Another program printed meanwhile: the typed start is not dropped
    // without a word.
    if (byHand && kept != typed &&
        FHooks.series.confirmSeries(this, tr("Another program printed from the series while the boxes were changed "
                                             "to %1: it goes on at %2 now. Start it at %1 all the same?")
                                              .arg(Shown(typed), Shown(kept))) &&
        KeepTypedStart(*store, typed) && store->Set(kept, typed))
        kept = typed;
    FSeen = kept;
    if (kept != typed) {
        ShowNumbering(kept);
        statusBar()->showMessage(tr("Another program printed from the series: it goes on at %1, as it "
                                    "stands, not at %2")
                                     .arg(Shown(kept), Shown(typed)));
    }
    // What the user settings hold now: a calibration kept meanwhile by
    // vantrel calibrate stays.
    TUserSettings user = LoadUserSettings();
    FPanel->Collect(user);
    user.templateName = FTemplate ? FTemplate->Name() : std::string();
    if (user.captionColour.value_or(vcl::clBlack) != FBoxFont.Color) user.captionColour = FBoxFont.Color;
    // As the user left it; a window never shown keeps what was stored.
    if (isVisible()) {
        user.windowMaximised = isMaximized();
        user.windowSize = isMaximized() ? normalGeometry().size() : size();
    }
    SaveUserSettings(user);
    FUser = user;
}

TUserSettings TBarCodeForm::CollectUser() const {
    TUserSettings user = FUser;
    FPanel->Collect(user);
    return user;
}

std::optional<std::vector<TListRow>> TBarCodeForm::ListRows(const TUserSettings& user) {
    if (!user.fromList) return std::nullopt;
    if (user.listFile.trimmed().isEmpty())
        throw EBadBox(ToMessage(tr("No list file is chosen: type its name or browse for it")), FPanel->ListFileBox());
    const QFileInfo file(user.listFile);
    TListCache& c = FListCache;
    if (c.path != user.listFile || c.column != user.listColumn || c.size != file.size() ||
        c.modified != file.lastModified() || c.size < 0) {
        TListOptions options;
        options.Column = user.listColumn.trimmed();
        c.rows = ReadLabelList(user.listFile, options);
        c.path = user.listFile;
        c.column = user.listColumn;
        c.size = file.size();
        c.modified = file.lastModified();
    }
    return c.rows;
}

int TBarCodeForm::TurnOf(const TUserSettings& user) const {
    return FTemplate && OwnPaperOf(*FTemplate) ? user.turn : 0;
}

int TBarCodeForm::LabelTurnOf(const TUserSettings& user) const {
    return FTemplate && OwnPaperOf(*FTemplate) ? 0 : user.turn;
}

std::optional<templates::TLabelTemplate> TBarCodeForm::RunTemplate(const TUserSettings& user) const {
    if (!FTemplate) return std::nullopt;
    // A roll's label a page, laid out as the printer gets it turned, as
    // vantrel print lays it out.
    return OwnPaperOf(*FTemplate) ? TurnedTemplate(*FTemplate, TurnOf(user)) : *FTemplate;
}

void TBarCodeForm::SetUpRunChoices(TLabelRun& run, const TUserSettings& user) {
    run.SetTemplate(RunTemplate(user));
    run.SetTurn(LabelTurnOf(user));
    run.SetLabelCount(user.labels > 0 ? std::optional<std::int64_t>(user.labels) : std::nullopt);
    run.SetStartLabel(user.startLabel);
    run.SetCentred(user.centreSymbol);
    run.SetLinearModuleMm(user.linearModuleMm);
    run.SetFit(user.fit);
    run.SetZintDesign(
        ZintDesignOf(FSettings.codeFormat, user.content, user.moduleMm, user.ecc, BoxName(FPanel->ContentBox())));
    run.SetList(ListRows(user), QFileInfo(user.listFile).fileName().toStdString());
}

void TBarCodeForm::ChooseTemplate(const templates::TLabelTemplate* sheet) {
    if (!sheet) {
        DropTemplate();
        return;
    }
    // A roll's label taller than wide turns by default, and a sheet's too
    // narrow for its symbol upright, as on the command line.
    ShowTemplateGrid(*sheet, DefaultTurn(*sheet)); // raises for labels that cannot print, or a paper the list lacks
    FTemplate = sheet;
    FPanel->ShowTemplate(sheet);
    FPanel->ShowTurn(DefaultTurn(*sheet));
    ShowPaper();
    FPanel->ShowLabelsPerSheet(sheet->LabelCount());
    for (QWidget* box : FBoxes.TextBoxes()) MarkBox(box);
    ScheduleLiveRefresh();
    if (templates::GridFields(*sheet)->exact)
        statusBar()->showMessage(tr("%1: its labels fill the grid").arg(QString::fromStdString(sheet->Name())));
    else
        statusBar()->showMessage(tr("%1 has several layouts: it prints by its own, the fields show the first")
                                     .arg(QString::fromStdString(sheet->Name())));
}

void TBarCodeForm::ShowTemplateGrid(const templates::TLabelTemplate& sheet, int turn) {
    const bool roll = OwnPaperOf(sheet).has_value();
    SheetSettings shown = FSettings;
    ShowTemplate(roll ? TurnedTemplate(sheet, turn) : sheet, shown, roll);
    FShowingTemplate = true;
    FBoxes.ShowGrid(shown);
    pageSizeChange();
    FShowingTemplate = false;
}

void TBarCodeForm::ShowPaper() {
    TUserSettings user = FUser;
    user.turn = FPanel->Turn();
    const std::optional<templates::TLabelTemplate> sheet = RunTemplate(user);
    // The label's own page, as the print job's; the preview turns it as
    // the printer will get it.
    ZrPreview1->SetTurn(TurnOf(user));
    if (!sheet || !OwnPaperOf(*sheet)) {
        pageSizeChange();
        return;
    }
    // The paper as the print service gives it to vantrel print's document.
    SheetSettings paper = FSettings;
    SetUpPrintPaper(ZrPreview1->Document(), paper, OwnPaperOf(*sheet));
    const bool showing = FShowingTemplate;
    FShowingTemplate = true;
    FBoxes.pageHeight->setText(vcl::FromLatin1(DecimalText(std::round(paper.pageHeight * 100) / 100)));
    FBoxes.pageWidth->setText(vcl::FromLatin1(DecimalText(std::round(paper.pageWidth * 100) / 100)));
    FShowingTemplate = showing;
}

void TBarCodeForm::TurnClick() {
    // A roll's page is laid out anew; a sheet's labels turn in their cells.
    if (FTemplate && OwnPaperOf(*FTemplate)) {
        ShowTemplateGrid(*FTemplate, FPanel->Turn());
        ShowPaper();
    }
    ScheduleLiveRefresh();
}

void TBarCodeForm::DropTemplate() {
    if (!FTemplate) return;
    const QString name = QString::fromStdString(FTemplate->Name());
    const bool roll = OwnPaperOf(*FTemplate).has_value();
    FTemplate = nullptr;
    FPanel->ShowTemplate(nullptr);
    // Back on the paper the list shows, its labels unturned: a roll's
    // turn was its page's.
    if (roll) {
        FPanel->ShowTurn(0);
        ShowPaper();
    }
    ScheduleLiveRefresh();
    statusBar()->showMessage(tr("The grid is your own: %1 no longer applies").arg(name));
}

// --- Closing ------------------------------------------------------------------

bool TBarCodeForm::FormClose() {
    if (FRunning) return false;
    FLiveTimer.stop();
    for (;;) {
        try {
            SaveSettings();
            break;
        } catch (const EBadBox& e) {
            // A box to mend: the window stays, unless the user would rather
            // quit and leave the settings file as it was.
            MarkBox(e.Box());
            if (!FHooks.askQuitWithoutSaving(this, FromMessage(ErrorBoxText(e.what())))) {
                FocusBox(e.Box());
                return false;
            }
            break;
        } catch (const std::exception& e) {
            // Never closed with the settings unsaved unless the user says so.
            const TSaveFailedAnswer answer = FHooks.series.askSaveFailed(this, FromMessage(ErrorBoxText(e.what())));
            if (answer.kind == TSaveFailedAnswer::Stay) return false;
            if (answer.kind == TSaveFailedAnswer::QuitWithoutSaving) break;
            if (answer.kind == TSaveFailedAnswer::OtherFile) {
                FSettingsPath = answer.file;
                FRefused.clear();
                setWindowTitle(WindowCaptionText() + QStringLiteral(" \u2014 ") +
                               QDir::toNativeSeparators(QFileInfo(FSettingsPath).absoluteFilePath()));
            }
        }
    }
    hide();
    cellImage.Clear();
    return true;
}

void TBarCodeForm::Command(void (TBarCodeForm::*handler)()) {
    // A live preview takes the keys while it draws; a command that comes
    // meanwhile ends that run and acts once it is gone.
    if (FLiveRunning) {
        FLiveStale = true;
        QTimer::singleShot(0, this, [this, handler] { Command(handler); });
        return;
    }
    Guarded([this, handler] { (this->*handler)(); });
}

void TBarCodeForm::closeEvent(QCloseEvent* event) {
    if (FLiveRunning) {
        FLiveStale = true;
        event->ignore();
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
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
            if (now < ProgressDelayMs) return true; // short runs show nothing
            auto box = std::make_unique<QProgressDialog>(this);
            box->setWindowTitle(WindowCaptionText());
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
        box.setLabelText(printing ? tr("Printing sheet %1 of %2, %3 labels").arg(sheet).arg(total).arg(labels)
                                  : tr("Drawing the preview, %1 labels").arg(labels));
        QCoreApplication::processEvents();
        return !box.wasCanceled();
    };
}

void TBarCodeForm::RunPreview(bool quiet) {
    try {
        CollectSettings();
        // Drawn on the screen's pixels at the zoom, so the bars come out
        // even as the print's do on its dots.
        FRun.SetDotsPerInch(ZrPreview1->DrawingDotsPerInch());
        const TUserSettings user = CollectUser();
        // Its marks say what a print at the user's resolution would refuse
        // (every printer's narrow module is within a few per cent of it).
        FRun.SetCheckDotsPerInch(user.pdfDpi);
        // Where the Print button's target can print, as its last print found
        // it, on the paper as the Turn box feeds the pages now.
        const bool seen = FPrintableSeen && FPrintableSeen->first.kind == PrintTarget.kind &&
                          FPrintableSeen->first.name == PrintTarget.name;
        TPrintableArea area = seen ? FPrintableSeen->second : TPrintableArea{};
        area.pageTurn = PageTurn(TurnOptions(user));
        FRun.SetPrintableArea(area);
        SetUpRunChoices(FRun, user);
        FRun.PrepareRun(FSettings);
        FPanel->ShowLabelsPerSheet(FRun.LabelsPerSheet());
        FSheetCount = std::max(1, FRun.SheetCount());
        FSheet = std::clamp(FSheet, 0, FSheetCount - 1);
        std::optional<BusyCursor> busy;
        if (!quiet) busy.emplace();
        RunningFlag running(FRunning);
        std::optional<RunningFlag> live;
        if (quiet) live.emplace(FLiveRunning);
        FLiveStale = false;
        const bool shown =
            FRun.PreviewRun(ZrPreview1->Document(), FBoxFont, quiet ? LiveProgress() : Progress(false), FSheet);
        if (shown) ZrPreview1->UpdatePreview();
        if (quiet) statusBar()->clearMessage();
        if (shown) ShowMarkLegend();
    } catch (const std::exception& e) {
        UpdateSheetControls();
        markLegend->hide();
        if (!quiet) throw;
        // While the user types, a message box would take the keyboard away.
        statusBar()->showMessage(MessageText(e));
        return;
    }
    UpdateSheetControls();
}

void TBarCodeForm::ShowMarkLegend() {
    int refused = 0, warned = 0;
    const TZrDocument& document = ZrPreview1->Document();
    const TZrMark* first = nullptr;
    if (document.PageCount() > 0)
        for (const TZrMark& m : document.Page(document.CurrentPage()).marks) {
            (m.refused ? refused : warned) += 1;
            if (!first) first = &m;
        }
    // The first marked label's reason in the status bar, for who does not
    // hover; it gives way to any other message there, and goes with its marks.
    const bool markShown = !FMarkStatus.isEmpty() && statusBar()->currentMessage() == FMarkStatus;
    if (!first) {
        markLegend->hide();
        if (markShown) statusBar()->clearMessage();
        FMarkStatus.clear();
        return;
    }
    if (statusBar()->currentMessage().isEmpty() || markShown) {
        FMarkStatus = FromMessage(first->why);
        statusBar()->showMessage(FMarkStatus);
    }
    QStringList parts;
    if (refused > 0) parts << (refused == 1 ? tr("1 label refused") : tr("%1 labels refused").arg(refused));
    if (warned > 0) parts << (warned == 1 ? tr("1 label warned") : tr("%1 labels warned").arg(warned));
    markLegend->setText(tr("%1: hover for why").arg(parts.join(QStringLiteral(", "))));
    markLegend->setToolTip(FromMessage(first->why));
    markLegend->show();
}

void TBarCodeForm::refreshClick() {
    if (FRunning) return;
    FLiveTimer.stop();
    RunPreview(false);
}

void TBarCodeForm::ScheduleLiveRefresh() {
    // Changes made while the window is built are taken up by its first run.
    if (!ZrPreview1) return;
    if (FRunning) FLiveStale = true;
    if (FHooks.scheduleLive)
        FHooks.scheduleLive(LiveDelayMs, [this] { LiveRefresh(); });
    else
        FLiveTimer.start();
}

RunProgress TBarCodeForm::LiveProgress() {
    // No busy pointer and no progress box while the user types: the keys
    // are taken between labels, and one that edits drops this run for the next.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [this, timer](int, int, int) {
        if (timer->elapsed() >= 20) {
            timer->restart();
            QCoreApplication::processEvents();
        }
        return !FLiveStale;
    };
}

void TBarCodeForm::LiveRefresh() {
    if (FRunning) {
        FLiveTimer.start(); // after the run that is going on
        return;
    }
    // A box that does not convert keeps the preview as it is.
    for (QWidget* box : FBoxes.TextBoxes())
        if (!MarkBox(box)) {
            statusBar()->showMessage(box->toolTip());
            return;
        }
    RunPreview(true);
}

void TBarCodeForm::UpdateSheetControls() {
    sheetLabel->setText(tr("Sheet %1 of %2").arg(FSheet + 1).arg(FSheetCount));
    const bool back = FSheet > 0, forward = FSheet < FSheetCount - 1;
    prevSheet->setEnabled(back);
    nextSheet->setEnabled(forward);
    if (FPreviousAction) FPreviousAction->setEnabled(back);
    if (FNextAction) FNextAction->setEnabled(forward);
}

void TBarCodeForm::previousSheetClick() {
    if (FRunning || FSheet <= 0) return;
    const int shown = FSheet;
    FSheet = shown - 1;
    try {
        refreshClick();
    } catch (...) {
        FSheet = shown;
        UpdateSheetControls();
        throw;
    }
}

void TBarCodeForm::nextSheetClick() {
    if (FRunning || FSheet >= FSheetCount - 1) return;
    const int shown = FSheet;
    FSheet = shown + 1;
    try {
        refreshClick();
    } catch (...) {
        FSheet = shown;
        UpdateSheetControls();
        throw;
    }
}

void TBarCodeForm::printClick() { PrintTo(PrintTarget); }

namespace {

// A journal time as the window shows it: local, to the minute.
QString ShownTime(const std::string& iso) {
    const QDateTime t = QDateTime::fromString(QString::fromStdString(iso), Qt::ISODateWithMs);
    return t.isValid() ? t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString::fromStdString(iso);
}

QString RepeatQuestion(const TRepeat& r) {
    const QString first = vcl::FromLatin1(r.first), last = vcl::FromLatin1(r.last);
    if (r.run.empty())
        return r.first == r.last ? TBarCodeForm::tr("%1 was printed before. Print it again, or Reprint...?").arg(first)
                                 : TBarCodeForm::tr("%1 to %2 were printed before. Print them again, or Reprint...?")
                                       .arg(first, last);
    const QString run = QString::fromStdString(r.run);
    return r.first == r.last
               ? TBarCodeForm::tr("%1 was printed on %2 (run %3). Print it again, or Reprint...?")
                     .arg(first, ShownTime(r.time), run)
               : TBarCodeForm::tr("%1 to %2 were printed on %3 (run %4). Print them again, or Reprint...?")
                     .arg(first, last, ShownTime(r.time), run);
}

} // namespace

std::string TBarCodeForm::AskBeforeSeriesRun(TSeriesStore& store) {
    const std::string movedFrom = SeriesMovedFrom(store, QFile::encodeName(FSettingsPath).toStdString(), [&] {
        const TNumbering start = FSeen.value_or(NumberingOf(FSettings));
        return FHooks.series.confirmSeries(
            this, tr("There is no %1 yet. Start it there at %2?").arg(FromMessage(store.Name()), Shown(start)));
    });
    store.SetRepeatQuestion(
        [this](const TRepeat& repeat) { return FHooks.series.confirmSeries(this, RepeatQuestion(repeat)); });
    return movedFrom;
}

void TBarCodeForm::AskBeforeTypedStart(TSeriesStore& store, const TNumbering& typed, const TRunPlan& plan) {
    const std::optional<TRepeat> repeat = store.PrintedBefore(plan);
    if (!repeat) return;
    if (!FHooks.series.confirmSeries(this, RepeatQuestion(*repeat))) throw ESeriesRepeat(*repeat);
    // Asked once: the reservation does not ask again about the same start.
    store.SetRepeatQuestion([this, typed](const TRepeat& again) {
        const std::optional<TNumbering> seen = FSeen;
        return seen == typed || FHooks.series.confirmSeries(this, RepeatQuestion(again));
    });
}

bool TBarCodeForm::KeepTypedStart(TSeriesStore& store, const TNumbering& typed) {
    TRunPlan plan;
    plan.start = typed;
    plan.labels = 1;
    plan.increment = FSettings.increment;
    plan.length = FSettings.length;
    const std::string prefix = PrefixForFormat(typed.prefix, FSettings.codeFormat);
    if (prefix != typed.prefix) plan.from = TNumbering{prefix, typed.value};
    plan.first = plan.last = TSerialNumbering(prefix, typed.value, FSettings.increment, FSettings.length).Take();
    const std::optional<TRepeat> repeat = store.PrintedBefore(plan);
    if (!repeat) return true;
    return FHooks.series.confirmSeries(
        this, tr("The boxes start the series at %1, but %2 was printed on %3 (run %4): the series would go "
                 "back over labels printed before. Keep this start?")
                  .arg(Shown(typed), vcl::FromLatin1(repeat->first), ShownTime(repeat->time),
                       QString::fromStdString(repeat->run)));
}

void TBarCodeForm::PrintTo(const TZrPrintTarget& target) {
    if (FRunning) return;
    if (FTemplateRead->Pending()) NeedTemplates(true); // a print and the settings need the template chosen last
    CollectSettings();
    const TUserSettings user = CollectUser();
    SetUpRunChoices(FRun, user);
    // A run whose serials repeat or fall prints only when the user says so.
    if (const QString course = CourseWarningText(FSettings.increment);
        !course.isEmpty() && !FHooks.series.confirmCourse(this, course))
        return;
    FRun.PrepareRun(FSettings);
    try {
        PrintSeries(target, user);
    } catch (const ESeriesCancelled& e) {
        // The user's own choice: said, not shown as an error.
        statusBar()->showMessage(FromMessage(e.Message()));
    } catch (const ESeriesRepeat& e) {
        statusBar()->showMessage(tr("Nothing printed: %1").arg(FromMessage(e.Message())));
    } catch (...) {
        // A print refused: beside its message the preview marks the labels
        // as the print found them, on the queue's printable area.
        RunPreview(true);
        throw;
    }
    // After a cancelled print too, so the preview shows the sheet the next print starts with.
    FSheet = 0;
    refreshClick();
}

TPrintOptions TBarCodeForm::PrintOptions(const TUserSettings& user) const {
    TPrintOptions options = PrintOptionsOf(user);
    // The queues' corrections as they are kept now: one that vantrel
    // calibrate kept meanwhile counts.
    options.calibrations = LoadUserSettings().calibrations;
    const TPrintOptions turns = TurnOptions(user);
    options.turn = turns.turn;
    options.turnLabels = turns.turnLabels;
    options.inputs = Inputs(user);
    return options;
}

TPrintOptions TBarCodeForm::TurnOptions(const TUserSettings& user) const {
    TPrintOptions options;
    options.turn = user.turn;
    options.turnLabels = !(FTemplate && OwnPaperOf(*FTemplate));
    return options;
}

TRunInputs TBarCodeForm::Inputs(const TUserSettings& user) const {
    return {QFile::encodeName(FSettingsPath).toStdString(),
            user.fromList ? QFile::encodeName(user.listFile).toStdString() : std::string()};
}

void TBarCodeForm::RefuseOverInputs(const QString& path, const char* what) const {
    app::RefuseOverInputs(QFile::encodeName(path).toStdString(), what, Inputs(CollectUser()));
}

std::shared_ptr<void> TBarCodeForm::ShowWaits(TSeriesStore& store) {
    auto wait = std::make_shared<std::unique_ptr<TSeriesWait>>();
    store.SetWaiting([this, wait](const std::string& message) {
        const QString text = FromMessage(message);
        statusBar()->showMessage(text);
        if (!*wait) *wait = FHooks.series.beginWait(this);
        return (*wait)->Update(text);
    });
    // Ends the wait's dialog and message when the caller lets go of it.
    return std::shared_ptr<void>(nullptr, [this, wait](void*) {
        if (*wait) statusBar()->clearMessage();
        wait->reset();
    });
}

void TBarCodeForm::TakeStoredNumbering(TSeriesStore& store) {
    try {
        const TNumbering now = store.Current();
        if (FSeen && now == *FSeen) return;
        FSeen = now;
        ShowNumbering(now);
    } catch (const std::exception&) {
        // The print's own message says what went wrong.
    }
}

void TBarCodeForm::PrintSeries(const TZrPrintTarget& target, const TUserSettings& user) {
    BusyCursor busy;
    RunningFlag running(FRunning);
    // Drawn on the dots of the target, then back to the preview's pixels.
    struct BackToPreview {
        TLabelRun& run;
        ~BackToPreview() {
            run.SetDotsPerInch(0);
            run.SetCalibration({});
            run.SetBarWidthReduction(0);
            run.SetPrintableArea({});
        }
    } back{FRun};
    const TPrintOptions options = PrintOptions(user);
    const TPrintDestination to = ResolveDestination(target, options);
    FPrintableSeen.emplace(target, TPrintableArea{to.papers, to.papersOf, options.printableMarginMm});

    const std::unique_ptr<TSeriesStore> store = OpenStore();
    const std::string movedFrom = AskBeforeSeriesRun(*store);
    std::shared_ptr<void> waits = ShowWaits(*store);
    TPrintHooks hooks;
    hooks.progress = Progress(true);
    // The settings file that could not be marked as moved to the database.
    hooks.warning = [this](const std::string& warning) { FHooks.showError(this, FromMessage(ErrorBoxText(warning))); };
    // Boxes changed by hand since the window saw the series: the new start,
    // only where no other program has printed from the series meanwhile.
    hooks.beforeReserve = [&] {
        const TNumbering typed = NumberingOf(FSettings);
        if (!FSeen || typed == *FSeen) return;
        // Asked before the new start is stored, so that a no leaves the
        // series where it stood.
        AskBeforeTypedStart(*store, typed,
                            PrepareSeriesRun(FRun, FSettings, typed,
                                             {PrefixForFormat(typed.prefix, FSettings.codeFormat), typed.value},
                                             to.kind, to.journalName, user.startLabel));
        if (!store->Set(*FSeen, typed)) {
            const TNumbering now = store->Current();
            FSeen = now;
            ShowNumbering(now);
            throw vcl::Exception(
                ToMessage(tr("Another program printed from the series while the boxes were changed to %1: it stands "
                             "at %2 now, which the boxes show. Print again to go on from there, or type the new "
                             "start again")
                              .arg(Shown(typed), Shown(now))));
        }
        FSeen = typed;
    };
    bool reserved = false;
    hooks.reserved = [&](const TRunPlan&) {
        reserved = true;
        waits.reset();
    };
    // A roll-over of the initial string prints only when the user says so.
    hooks.planned = [&](const TRunPlan& plan) {
        if (const std::string rollover = RolloverWarning(plan);
            !rollover.empty() &&
            !FHooks.series.confirmSeries(this, FromMessage(rollover) + QStringLiteral(" ") + tr("Print all the same?")))
            throw ESeriesCancelled(tr("Nothing printed: the initial string would roll over").toStdString());
    };
    std::optional<TNumbering> elsewhere; // where another program left the series
    const auto from = [&](const TNumbering& stored) {
        if (!FSeen || stored != *FSeen) elsewhere = stored;
        // As the box would collect it for the format (capitals for Code 39).
        return TNumbering{PrefixForFormat(stored.prefix, FSettings.codeFormat), stored.value};
    };
    TPrintOutcome out;
    try {
        out = app::PrintSeries(*store, FRun, FSettings, ZrPreview1->Document(), FBoxFont, to, options, from,
                               user.startLabel, hooks, movedFrom);
    } catch (...) {
        if (reserved) TakeStoredNumbering(*store);
        throw;
    }
    const TRunPlan& plan = out.plan;
    const TSeriesRunEnd& end = out.end;
    const TNumbering now = end.cancelled && end.takenBack ? plan.start : plan.next;
    FSeen = now;
    ShowNumbering(now);
    statusBar()->showMessage(FromMessage(PrintedSentence(out, to, elsewhere)));
}

void TBarCodeForm::journalClick() {
    const std::unique_ptr<TSeriesStore> store = OpenStore();
    FHooks.series.showJournal(this, FromMessage(store->Name()), store->LastRuns(JournalRunsShown));
}

void TBarCodeForm::reprintClick() {
    if (FRunning) return;
    if (FTemplateRead->Pending()) NeedTemplates(true); // a print and the settings need the template chosen last
    CollectSettings();
    const std::unique_ptr<TSeriesStore> store = OpenStore();
    const std::vector<TJournalRun> runs = store->LastRuns(ReprintRunsShown);
    const std::optional<TReprintChoice> choice = FHooks.series.askReprint(this, runs);
    if (!choice) return;
    const TReprint labels = ReprintLabels(runs, choice->what, FSettings);
    // A roll's page is laid out for its turn, and a sheet's labels turned
    // in their cells: a turn the Turn box does not show would draw the
    // labels otherwise than they were printed.
    if (const std::optional<int> turn = labels.run.start.plan.drawing.turn; turn && *turn != CollectUser().turn)
        throw vcl::Exception(ToMessage(
            tr("The run %1 printed its labels turned %2°: choose that turn to reprint them as they were printed")
                .arg(QString::fromStdString(labels.run.start.run))
                .arg(*turn)));
    // Any queue or a PDF file, as Print... offers; the Print button's queue first.
    const std::optional<TZrPrintTarget> chosen = FHooks.askPrintTarget(this, PrintTarget);
    if (!chosen) return;
    const TZrPrintTarget target = *chosen;
    {
        BusyCursor busy;
        RunningFlag running(FRunning);
        // A run of its own, with the window's sheet and the print's options
        // as the panel shows them: the window's run keeps its numbering and
        // its start label.
        TLabelRun run = FRun;
        run.SetLabelCount(std::nullopt); // the journal's labels, however many the box says
        const TPrintOptions options = PrintOptions(CollectUser());
        const TPrintDestination to = ResolveDestination(target, options);
        FPrintableSeen.emplace(target, TPrintableArea{to.papers, to.papersOf, options.printableMarginMm});
        std::shared_ptr<void> waits = ShowWaits(*store);
        TPrintHooks hooks;
        hooks.progress = Progress(true);
        hooks.reserved = [&](const TRunPlan&) { waits.reset(); };
        TPrintOutcome out;
        try {
            out = PrintReprint(*store, run, FSettings, labels, choice->packed, choice->startLabel,
                               ZrPreview1->Document(), FBoxFont, to, options, hooks);
        } catch (const ESeriesCancelled& e) {
            statusBar()->showMessage(FromMessage(e.Message()));
            return;
        }
        if (const std::string said = ReprintedSentence(out); !said.empty()) statusBar()->showMessage(FromMessage(said));
    }
    // The preview's labels are the series' again.
    refreshClick();
}

void TBarCodeForm::printDialogClick() {
    if (FRunning) return;
    if (FTemplateRead->Pending()) NeedTemplates(true); // a print and the settings need the template chosen last
    CollectSettings();
    const TUserSettings user = CollectUser();
    const std::optional<std::vector<TListRow>> rows = ListRows(user);
    // What a choice would print, worked out as the print run numbers, without drawing.
    const SheetSettings settings = FSettings;
    const std::optional<templates::TLabelTemplate> sheet = RunTemplate(user);
    const std::string listName = QFileInfo(user.listFile).fileName().toStdString();
    // A count of labels, like a list's rows, decides the sheets.
    const std::optional<std::int64_t> labels =
        user.labels > 0 ? std::optional<std::int64_t>(user.labels) : std::nullopt;
    const TPrintSummary summary = [settings, sheet, rows, listName, labels](int sheets, int startLabel) {
        return WhatAPrintWouldBe(settings, sheet ? &*sheet : nullptr, rows, listName, sheets, startLabel, labels);
    };
    const bool sheetsFixed = rows.has_value() || labels.has_value();
    const std::optional<TPrintChoice> chosen =
        FHooks.askPrint(this, {PrintTarget, std::max(1, FSettings.pageNo), user.startLabel}, sheetsFixed, summary);
    if (!chosen) return;
    if (!sheetsFixed) FBoxes.pageNo->setText(QString::number(chosen->sheets));
    TUserSettings startAt = user;
    startAt.startLabel = chosen->startLabel;
    FPanel->Show(startAt);
    TargetFor once(PrintTarget, chosen->target);
    printClick();
}

void TBarCodeForm::exportPdfClick() {
    if (FRunning) return;
    const std::optional<QString> name = FHooks.askPdfFileName(this);
    if (!name || name->isEmpty()) return;
    QString path = *name;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    // An input is refused before anyone is asked whether to replace it; a
    // device is no file to replace.
    RefuseOverInputs(path, QT_TRANSLATE_NOOP("app::PrintService", "the PDF file"));
    if (QFileInfo(path).isFile() && !FHooks.askReplace(this, path)) return;
    TargetFor once(PrintTarget, {TZrPrintTarget::PdfFile, path.toStdString()});
    printClick();
}

// --- Other commands -----------------------------------------------------------

void TBarCodeForm::pageSizeChange() {
    const std::optional<TZrPaperSize> paper = PaperOfItem(FBoxes.pageSize->currentIndex());
    if (!paper) return;
    ZrPreview1->SetPaperSize(*paper);
    FBoxes.pageHeight->setText(vcl::FromLatin1(DecimalText(ZrPreview1->PageHeight().GetAsMm())));
    FBoxes.pageWidth->setText(vcl::FromLatin1(DecimalText(ZrPreview1->PageWidth().GetAsMm())));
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
    // The preview drew its labels for the screen at its zoom; the file holds
    // the last one in the cell bitmap's own pixels, whatever the zoom.
    if (FRun.DotsPerInch() > 0) {
        TLabelRun plain(Barcode1, cellImage);
        SetUpRunChoices(plain, CollectUser());
        plain.PrepareRun(FSettings);
        TZrDocument scratch;
        plain.PreviewRun(scratch, FBoxFont, {}, FSheet);
    }
    WriteLabelFile(cellImage, *name, Inputs(CollectUser()));
}

void TBarCodeForm::BitBtn1Click() { close(); }

void TBarCodeForm::aboutClick() { FHooks.showAbout(this); }

void TBarCodeForm::helpClick() {
    const QUrl guide = UserGuideUrl();
    if (!FHooks.openUrl(guide))
        throw vcl::Exception(ToMessage(tr("Cannot open the user guide %1").arg(guide.toDisplayString())));
}

void TBarCodeForm::calibrationClick() {
    if (FRunning) return;
    // The queue Print sends to when it is named; the dialog knows the default one.
    const std::string queue = PrintTarget.kind == TZrPrintTarget::Queue ? PrintTarget.name : std::string();
    const auto stored = [](const std::string& q) { return CalibrationOfQueue(LoadUserSettings(), q); };
    const std::optional<TCalibrationChoice> chosen =
        FHooks.askCalibration(this, {queue, queue.empty() ? TCalibration{} : stored(queue), false}, stored);
    if (!chosen || chosen->queue.empty()) return;
    FUser.calibrations = SaveCalibration(chosen->queue, chosen->calibration);
    const TCalibration& c = chosen->calibration;
    statusBar()->showMessage(tr("Queue %1 prints %2 mm right, %3 mm down, at %4 %")
                                 .arg(QString::fromStdString(chosen->queue))
                                 .arg(c.offsetXMm)
                                 .arg(c.offsetYMm)
                                 .arg(c.scalePercent));
    if (chosen->printPage) PrintCalibrationPage(chosen->queue, c);
}

void TBarCodeForm::PrintCalibrationPage(const std::string& queue, const TCalibration& calibration) {
    // The correction chosen, not yet the one the print options hold.
    TPrintOptions options = PrintOptions(CollectUser());
    options.offset = {calibration.offsetXMm, calibration.offsetYMm};
    options.scale = calibration.scalePercent;
    BusyCursor busy;
    app::PrintCalibrationPage(ResolveDestination({TZrPrintTarget::Queue, queue}, options),
                              PaperOfItem(FBoxes.pageSize->currentIndex()).value_or(TZrPaperSize::A4));
}

void TBarCodeForm::listBrowseClick() {
    const std::optional<QString> name = FHooks.askListFileName(this, FPanel->ListFileBox()->text());
    if (!name || name->isEmpty()) return;
    TUserSettings user = CollectUser();
    user.fromList = true;
    user.listFile = *name;
    FPanel->Show(user);
    ScheduleLiveRefresh();
}

} // namespace app
