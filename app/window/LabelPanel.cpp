/*
 * Builds the settings panel of a label printing window and keeps its controls in step with a
 * template database read on demand. Show and Collect carry settings into and out of the controls,
 * while SetFormat decides which symbol controls apply. Typing in the picker runs through
 * UpdateCompletions and ChooseText, which have Database fetch the templates; Resolve matches the
 * chosen text, and ShowTemplate records the result in FShown and rewrites the picker. Picker rows
 * hold indices into the database's vector and FShown an address in it, so that vector must stay
 * put while the panel uses it.
 */
#include "app/window/LabelPanel.h"

#include "app/runs/LabelDesign.h"
#include "app/runs/LabelSymbol.h"
#include "app/window/Decimals.h"
#include "app/window/SettingsBoxes.h"
#include "platform/Units.h"
#include "platform/qt/QtText.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <cmath>

namespace app {

namespace {

// The template's name as the completions give it.
constexpr int NameRole = Qt::UserRole;
// The most completions a search shows.
constexpr int MaxCompletions = 50;

template <class T> T* Make(QWidget* parent, const char* name) {
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* Caption(QWidget* parent, const QString& text, QWidget* buddy = nullptr) {
    auto* label = new QLabel(text, parent);
    if (buddy) label->setBuddy(buddy);
    return label;
}

QGroupBox* Group(QWidget* parent, const char* name, const QString& title) {
    auto* group = Make<QGroupBox>(parent, name);
    group->setTitle(title);
    return group;
}

QGridLayout* Grid(QGroupBox* group) {
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setSpacing(4);
    return grid;
}

// SetTemplates stores this text under ItemNameRole, ShowTemplate puts it in the edit line, and
// Resolve looks it up again. The suffix is part of the stored text, so "Avery L7651 (cannot
// print)" still leads back to its row.
QString ItemText(const templates::TLabelTemplate& t) {
    QString text = QString::fromStdString(t.Name());
    if (!t.Supported()) text += TLabelPanel::tr(" (cannot print)");
    return text;
}

// The columns of the picker's list and of its completions.
enum TColumn { BrandColumn, PartColumn, DescriptionColumn, SizeColumn, CountColumn, ColumnCount };
// The template's item text in the picker's list ("Avery L7651").
constexpr int ItemNameRole = Qt::UserRole + 1;

// A template's row: brand, part, description, label size, labels a sheet.
QList<QStandardItem*> TemplateRow(const templates::TLabelTemplate& t) {
    QString description = QString::fromStdString(t.description);
    if (!t.Supported())
        description += TLabelPanel::tr(" (cannot print: %1)").arg(QString::fromStdString(t.unsupported));
    // Rounded to hundredths of a millimetre for show only: a width of 63.499 becomes 6349.9, then
    // 6350, and reads 63.5.
    const QString size =
        TLabelPanel::tr("%1 x %2 mm").arg(std::round(t.width * 100) / 100).arg(std::round(t.height * 100) / 100);
    QList<QStandardItem*> row;
    // The order of these texts must follow TColumn, since cells are later addressed by column
    // number.
    for (const QString& text : {QString::fromStdString(t.brand), QString::fromStdString(t.part), description, size,
                                QString::number(t.LabelCount())}) {
        auto* item = new QStandardItem(text);
        item->setEditable(false);
        item->setToolTip(text);
        row << item;
    }
    row[CountColumn]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

QStringList ColumnTitles() {
    return {TLabelPanel::tr("Brand"), TLabelPanel::tr("Part"), TLabelPanel::tr("Description"), TLabelPanel::tr("Size"),
            TLabelPanel::tr("Labels")};
}

// A list of templates in columns, for the picker's list and its completions.
QTreeView* TemplateList(QWidget* parent) {
    auto* view = new QTreeView(parent);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Without horizontal scrolling, SizeColumns has to give the view a minimum width that holds
    // all five columns.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionsMovable(false);
    return view;
}

// Its columns wide enough for their usual texts, once it shows a model.
void SizeColumns(QTreeView* view) {
    // Widths are counted in average characters: 12 + 14 + 40 + 20 + 7 makes 93, so with characters
    // of 7 pixels the sections take 651 pixels, and the vertical scroll bar and 4 pixels come on
    // top. Without a model the header has no sections to resize.
    const int ch = view->fontMetrics().averageCharWidth();
    int total = 0;
    for (const auto& [column, chars] :
         {std::pair{BrandColumn, 12}, {PartColumn, 14}, {DescriptionColumn, 40}, {SizeColumn, 20}, {CountColumn, 7}}) {
        view->header()->resizeSection(column, chars * ch);
        total += chars * ch;
    }
    view->setMinimumWidth(total + view->verticalScrollBar()->sizeHint().width() + 4);
}

} // namespace

// Creates the groups from top to bottom, reusing grid for each, then connects the signals and sets
// the starting state. The source is only stored here; Database asks it later.
TLabelPanel::TLabelPanel(TTemplateSource templates, QWidget* parent) : QWidget(parent), FSource(std::move(templates)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(8);

    // The bought sheet and where its first sheet starts.
    QGroupBox* sheet = Group(this, "labelSheetGroup", tr("Label Sheet"));
    QGridLayout* grid = Grid(sheet);
    FTemplate = Make<QComboBox>(sheet, "templateBox");
    // Has to come before lineEdit() is used below, since a combo box that is not editable has
    // none; setCompleter depends on it as well.
    FTemplate->setEditable(true);
    // Return on unknown text must not add an item, because the rows after the first stand for
    // database entries.
    FTemplate->setInsertPolicy(QComboBox::NoInsert);
    FTemplate->setMaxVisibleItems(20);
    FTemplate->setMinimumContentsLength(16);
    FTemplate->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FItems = new QStandardItemModel(0, ColumnCount, this);
    FItems->setHorizontalHeaderLabels(ColumnTitles());
    FTemplate->setModel(FItems);
    auto* list = TemplateList(FTemplate);
    FTemplate->setView(list);
    SizeColumns(list);
    // Row 0 is fixed: its data of -1 means no database entry, and SetTemplates keeps it when it
    // replaces the others.
    FTemplate->addItem(tr(CustomGridItem), -1);
    FTemplate->setItemData(0, tr(CustomGridItem), ItemNameRole);
    FTemplate->installEventFilter(this);
    const QString hint = tr("%1: type L7651, Avery 5160, \u2026").arg(tr(CustomGridItem));
    FTemplate->lineEdit()->setPlaceholderText(hint);
    // The hint shows whole.
    FTemplate->setMinimumWidth(FTemplate->fontMetrics().horizontalAdvance(hint) + 48);
    FTemplate->setToolTip(tr("Type a part, a brand or a word of the description"));
    FCompletions = new QStandardItemModel(0, ColumnCount, this);
    FCompletions->setHorizontalHeaderLabels(ColumnTitles());
    FCompleter = new QCompleter(FCompletions, this);
    auto* completions = TemplateList(nullptr);
    FCompleter->setPopup(completions);
    SizeColumns(completions);
    // FCompletions already holds just what the database search returned, so the completer must not
    // filter it again by prefix; a hit that does not start with the typed text would be lost.
    FCompleter->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    // The name is stored in column 0 under this role, so picking a row gives the whole name and
    // not just the brand displayed there.
    FCompleter->setCompletionRole(NameRole);
    FCompleter->setMaxVisibleItems(12);
    FTemplate->setCompleter(FCompleter);
    FStartLabel = Make<QSpinBox>(sheet, "startLabel");
    FStartLabel->setRange(1, 100000);
    FLabelsPerSheet = Make<QLabel>(sheet, "labelsPerSheet");
    grid->addWidget(Caption(sheet, tr("Template:"), FTemplate), 0, 0);
    grid->addWidget(FTemplate, 0, 1, 1, 2);
    grid->addWidget(Caption(sheet, tr("Start at label:"), FStartLabel), 1, 0);
    grid->addWidget(FStartLabel, 1, 1);
    grid->addWidget(FLabelsPerSheet, 1, 2);
    // A count of labels instead of whole sheets, and a roll's turn.
    FLabelCount = Make<QSpinBox>(sheet, "labelCount");
    // A spin box shows its special text at its minimum, so whole sheets are the value 0.
    FLabelCount->setRange(0, 1000000);
    FLabelCount->setSpecialValueText(tr("whole sheets"));
    FLabelCount->setToolTip(tr("How many labels to print, the last sheet partly filled; whole sheets: as many "
                               "as the Page box says"));
    FTurn = Make<QComboBox>(sheet, "turn");
    // Turn reads the angle from the item data and ShowTurn searches it. 0 has to stay first,
    // because ShowTurn falls back to item 0.
    for (const int degrees : {0, 90, 180}) FTurn->addItem(QString::number(degrees) + QChar(0x00b0), degrees);
    FTurn->setToolTip(tr("Each label's symbol and caption turned clockwise, so that the bars run along a tall "
                         "label: a roll's label on its way to the printer, a sheet's within its cell"));
    auto* counts = new QHBoxLayout;
    counts->setSpacing(4);
    counts->addWidget(FLabelCount);
    counts->addSpacing(8);
    counts->addWidget(Caption(sheet, tr("Turn:"), FTurn));
    counts->addWidget(FTurn);
    counts->addStretch(1);
    grid->addWidget(Caption(sheet, tr("Labels:"), FLabelCount), 2, 0);
    grid->addLayout(counts, 2, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    column->addWidget(sheet);

    // What libzint's symbols carry and how large their modules are.
    QGroupBox* symbols = Group(this, "symbolGroup", tr("2D and GS1 Symbols"));
    grid = Grid(symbols);
    FContent = Make<QLineEdit>(symbols, "content");
    FContent->setPlaceholderText(QStringLiteral("{serial}")); // typed as it is
    FContent->setToolTip(tr("What each symbol carries, {serial} for the label's text: https://example.com/a/{serial}"));
    FModule = Make<TDecimalSpinBox>(symbols, "moduleSize");
    FModule->setRange(zint::MinModuleMm, zint::MaxModuleMm);
    FModule->setDecimals(2);
    FModule->setSingleStep(0.05);
    FEcc = Make<QComboBox>(symbols, "ecc");
    grid->addWidget(Caption(symbols, tr("Content:"), FContent), 0, 0);
    grid->addWidget(FContent, 0, 1, 1, 3);
    grid->addWidget(Caption(symbols, tr("Module (mm):"), FModule), 1, 0);
    grid->addWidget(FModule, 1, 1);
    grid->addWidget(Caption(symbols, tr("Error correction:"), FEcc), 1, 2);
    grid->addWidget(FEcc, 1, 3);
    grid->setColumnStretch(3, 1);
    column->addWidget(symbols);

    // Where the labels' texts come from.
    QGroupBox* source = Group(this, "labelsGroup", tr("Labels"));
    grid = Grid(source);
    FSeries = Make<QRadioButton>(source, "fromSeries");
    FSeries->setText(tr("Serial numbers"));
    FList = Make<QRadioButton>(source, "fromList");
    FList->setText(tr("List file"));
    FListFile = Make<QLineEdit>(source, "listFile");
    FBrowse = Make<QPushButton>(source, "listBrowse");
    FBrowse->setText(tr("Browse\u2026"));
    FListColumn = Make<QLineEdit>(source, "listColumn");
    FListColumn->setPlaceholderText(tr("one label a line"));
    FListColumn->setToolTip(tr("The CSV column: its header's name, or its number from 1"));
    auto* choice = new QHBoxLayout;
    choice->addWidget(FSeries);
    choice->addWidget(FList);
    choice->addStretch(1);
    grid->addLayout(choice, 0, 0, 1, 3);
    grid->addWidget(Caption(source, tr("List:"), FListFile), 1, 0);
    grid->addWidget(FListFile, 1, 1);
    grid->addWidget(FBrowse, 1, 2);
    grid->addWidget(Caption(source, tr("Column:"), FListColumn), 2, 0);
    grid->addWidget(FListColumn, 2, 1, 1, 2);
    column->addWidget(source);

    // How prints are drawn, and the printers' corrections.
    QGroupBox* printing = Group(this, "printingGroup", tr("Printing"));
    grid = Grid(printing);
    FPdfDpi = Make<QSpinBox>(printing, "pdfDpi");
    FPdfDpi->setRange(vcl::MinDotsPerInch, vcl::MaxDotsPerInch);
    FPdfDpi->setSuffix(tr(" dpi"));
    FPdfDpi->setToolTip(tr("The resolution PDF files are drawn for; a queue tells its own"));
    FReduction = Make<QSpinBox>(printing, "barWidthReduction");
    FReduction->setRange(0, 10);
    FReduction->setSuffix(tr(" dots"));
    FReduction->setToolTip(tr("Taken off every bar for printers whose toner or ink spreads"));
    FCentre = Make<QCheckBox>(printing, "centreSymbol");
    FCentre->setText(tr("Centre the symbol in its cell"));
    FLinearModule = Make<TDecimalSpinBox>(printing, "linearModule");
    FLinearModule->setRange(MinLinearModuleMm, MaxLinearModuleMm);
    FLinearModule->setDecimals(3);
    FLinearModule->setSingleStep(0.01);
    FLinearModule->setToolTip(tr("The narrow module of linear symbols, put on the print's whole dots"));
    FLinearDots = Make<QLabel>(printing, "linearModuleDots");
    FFit = Make<QCheckBox>(printing, "fitSymbol");
    FFit->setText(tr("Fit each symbol to its label"));
    FFit->setToolTip(tr("The largest module of whole dots with which the symbol, its caption and its quiet zones "
                        "fit the label, centred there; on a roll, within what the printer prints of the label"));
    FCalibrate = Make<QPushButton>(printing, "calibrateButton");
    FCalibrate->setText(tr("Printer Calibration\u2026"));
    grid->addWidget(Caption(printing, tr("PDF resolution:"), FPdfDpi), 0, 0);
    grid->addWidget(FPdfDpi, 0, 1);
    grid->addWidget(Caption(printing, tr("Bar width reduction:"), FReduction), 1, 0);
    grid->addWidget(FReduction, 1, 1);
    grid->addWidget(FCentre, 2, 0, 1, 3);
    grid->addWidget(Caption(printing, tr("Linear module (mm):"), FLinearModule), 3, 0);
    grid->addWidget(FLinearModule, 3, 1);
    grid->addWidget(FLinearDots, 3, 2);
    grid->addWidget(FFit, 4, 0, 1, 3);
    grid->addWidget(FCalibrate, 5, 0, 1, 2, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    column->addWidget(printing);
    column->addStretch(1);

    // The user's changes only: the window's own filling of the controls tells no one.
    connect(FTemplate, &QComboBox::activated, this, [this](int item) {
        // The data is an index into Templates(); the -1 of the custom grid's row gives null.
        const int index = FTemplate->itemData(item).toInt();
        const templates::TLabelTemplate* chosen =
            index < 0 || !FTemplates ? nullptr : &FTemplates->Templates()[static_cast<std::size_t>(index)];
        ShowTemplate(chosen);
        emit TemplateChosen(chosen);
    });
    // textEdited comes from the user's editing alone, so the setText in ShowTemplate starts no
    // search.
    connect(FTemplate->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { UpdateCompletions(text); });
    // QLineEdit sends returnPressed before editingFinished, so ChooseText has already updated
    // FShown, or left it alone where nothing matched, when the handler below rewrites the text.
    connect(FTemplate->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { ChooseText(FTemplate->lineEdit()->text()); });
    // The activated index may lie in another column, but the name is stored in column 0 alone.
    connect(FCompleter, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) { ChooseText(index.siblingAtColumn(0).data(NameRole).toString()); });
    // Left without choosing: the picker shows what holds.
    connect(FTemplate->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // An open popup means the user is still choosing, so the typed text must not be replaced
        // yet.
        if (!FCompleter->popup()->isVisible()) ShowTemplate(FShown);
    });
    auto changed = [this] { emit Changed(); };
    connect(FStartLabel, &QSpinBox::valueChanged, this, changed);
    connect(FLabelCount, &QSpinBox::valueChanged, this, changed);
    connect(FTurn, &QComboBox::activated, this, [this] {
        emit TurnChanged();
        emit Changed();
    });
    connect(FContent, &QLineEdit::textEdited, this, changed);
    connect(FModule, &QDoubleSpinBox::valueChanged, this, changed);
    connect(FEcc, &QComboBox::activated, this, [this] {
        // Refilling FEcc in SetFormat does not send activated, so the wanted level changes here
        // only through the user's choice.
        FEccWanted = FEcc->currentData().toString().toStdString();
        emit Changed();
    });
    // One button's signal covers both, because switching to the serial numbers also turns this one
    // off.
    connect(FList, &QRadioButton::toggled, this, [this] {
        UpdateEnabled();
        emit Changed();
    });
    connect(FListFile, &QLineEdit::textEdited, this, changed);
    connect(FListColumn, &QLineEdit::textEdited, this, changed);
    connect(FCentre, &QCheckBox::toggled, this, changed);
    connect(FLinearModule, &QDoubleSpinBox::valueChanged, this, [this] {
        ShowLinearDots();
        emit Changed();
    });
    connect(FPdfDpi, &QSpinBox::valueChanged, this, [this] { ShowLinearDots(); });
    connect(FFit, &QCheckBox::toggled, this, changed);
    connect(FBrowse, &QPushButton::clicked, this, [this] { emit BrowseClicked(); });
    connect(FCalibrate, &QPushButton::clicked, this, [this] { emit CalibrateClicked(); });
    // FList starts unchecked, so this sends no toggled from it and UpdateEnabled has to be called
    // directly.
    FSeries->setChecked(true);
    UpdateEnabled();
    ShowTemplate(nullptr); // the hint, until a template is chosen
}

// Tries the database's own name lookup, then the item text without regard to case, then the first
// search hit. An empty optional means that nothing matched, while a null pointer inside it is the
// valid answer for the custom grid, so callers must test the optional before the pointer. Blank
// text counts as the custom grid.
std::optional<const templates::TLabelTemplate*> TLabelPanel::Resolve(const QString& text) const {
    const QString typed = text.trimmed();
    // The grid's name is accepted both translated and as written in the source.
    if (typed.isEmpty() || typed.compare(tr(CustomGridItem), Qt::CaseInsensitive) == 0 ||
        typed.compare(QString::fromLatin1(CustomGridItem), Qt::CaseInsensitive) == 0)
        return nullptr;
    if (!FTemplates) return std::nullopt;
    if (const templates::TLabelTemplate* t = FTemplates->Find(typed.toStdString())) return t;
    const int item = FTemplate->findData(typed, ItemNameRole, Qt::MatchFixedString);
    // Row 0 is the custom grid and -1 means not found, so only rows above 0 carry a usable index.
    if (item > 0) return &FTemplates->Templates()[static_cast<std::size_t>(FTemplate->itemData(item).toInt())];
    const std::vector<const templates::TLabelTemplate*> found = FTemplates->Search(typed.toStdString());
    if (!found.empty()) return found.front();
    return std::nullopt;
}

// Shared by Return and a picked completion. Database(true) asks for the templates first, because
// without them Resolve recognises nothing but the custom grid. Where nothing matches, FShown stays
// as it was and TemplateChosen is not sent.
void TLabelPanel::ChooseText(const QString& text) {
    FCompleter->popup()->hide();
    Database(true);
    const std::optional<const templates::TLabelTemplate*> chosen = Resolve(text);
    if (!chosen) {
        emit NoTemplate(text);
        return;
    }
    ShowTemplate(*chosen);
    emit TemplateChosen(*chosen);
}

// Rebuilds the popup's rows after each edit. The old rows go first, so blank text or a missing
// database leaves the list empty.
void TLabelPanel::UpdateCompletions(const QString& text) {
    FCompletions->removeRows(0, FCompletions->rowCount());
    if (text.trimmed().isEmpty() || !Database(true)) return;
    int shown = 0;
    for (const templates::TLabelTemplate* t : FTemplates->Search(text.toStdString())) {
        // The count is compared before it is raised: hits 0 to 49 pass and the 51st ends the loop,
        // leaving 50 rows.
        if (shown++ == MaxCompletions) break;
        QList<QStandardItem*> row = TemplateRow(*t);
        // FCompletions holds the name under Qt::UserRole, where FItems holds an index, so data
        // read from one model does not fit the other.
        row[0]->setData(QString::fromStdString(t->Name()), NameRole);
        FCompletions->appendRow(row);
    }
    if (shown > 0) FCompleter->complete();
}

// Compares addresses, so sheet must point into the current database's Templates(); otherwise row 0
// is selected although FShown keeps the pointer. Without a database row 0 is the only row, so the
// loop does not run and a null FTemplates is not touched.
void TLabelPanel::ShowTemplate(const templates::TLabelTemplate* sheet) {
    FShown = sheet;
    int item = 0;
    if (sheet)
        for (int i = 1; i < FTemplate->count(); ++i)
            if (&FTemplates->Templates()[static_cast<std::size_t>(FTemplate->itemData(i).toInt())] == sheet) item = i;
    // Selecting a row writes column 0, the brand alone, into the edit line, so the full text has
    // to be set afterwards.
    FTemplate->setCurrentIndex(item);
    // The window's own grid shows as the hint, so that typing starts a search.
    FTemplate->lineEdit()->setText(item == 0 ? QString() : FTemplate->itemData(item, ItemNameRole).toString());
}

void TLabelPanel::SetTemplates(const templates::TTemplateDatabase* templates) {
    if (templates == FTemplates) return;
    FTemplates = templates;
    // Removing, adding and selecting rows would otherwise send the combo box's own signals.
    const QSignalBlocker quiet(FTemplate);
    if (FItems->rowCount() > 1) FItems->removeRows(1, FItems->rowCount() - 1);
    if (FTemplates) {
        const std::vector<templates::TLabelTemplate>& all = FTemplates->Templates();
        for (std::size_t i = 0; i < all.size(); ++i) {
            QList<QStandardItem*> row = TemplateRow(all[i]);
            row[0]->setData(static_cast<int>(i), Qt::UserRole);
            row[0]->setData(ItemText(all[i]), ItemNameRole);
            FItems->appendRow(row);
        }
    }
    // What the user typed meanwhile stays.
    const QString typed = FTemplate->lineEdit()->text();
    // Selects the shown template's new row. This overwrites the edit line, which is why its text
    // is read before and put back after.
    ShowTemplate(FShown);
    FTemplate->lineEdit()->setText(typed);
}

// Asks the source only until it has delivered a database; afterwards the stored pointer is
// returned. The result can still be null, so callers check it before use.
const templates::TTemplateDatabase* TLabelPanel::Database(bool wait) {
    if (!FTemplates && FSource) SetTemplates(FSource(wait));
    return FTemplates;
}

// Asks without waiting, so that taking the focus need not hold up the window. The event is passed
// on to the base class, and the combo box still handles it.
bool TLabelPanel::eventFilter(QObject* watched, QEvent* event) {
    // The database is read when the picker is about to be used.
    if (watched == FTemplate && event->type() == QEvent::FocusIn) Database(false);
    return QWidget::eventFilter(watched, event);
}

void TLabelPanel::ShowLabelsPerSheet(long long labels) {
    FLabelsPerSheet->setText(labels > 0 ? tr("of %1").arg(labels) : QString());
}

// findData gives -1 for an angle that is not offered, and max turns that into item 0: 270 shows as
// 0 degrees. setCurrentIndex does not send activated, so TurnChanged does not follow.
void TLabelPanel::ShowTurn(int degrees) { FTurn->setCurrentIndex(std::max(0, FTurn->findData(degrees))); }

int TLabelPanel::Turn() const { return FTurn->currentData().toInt(); }

// Refills the error correction levels from the format's symbology; a format without one gets the
// Default item alone. UpdateEnabled comes last, as it reads both flags and the number of levels.
void TLabelPanel::SetFormat(int codeFormat) {
    FFormat = codeFormat;
    const zint::TZintSymbology* sym = ZintOfFormat(codeFormat);
    FFormatHasZint = sym != nullptr;
    FFormatTwoD = sym && sym->TwoD;
    FEcc->clear();
    FEcc->addItem(tr("Default"), QString());
    if (sym)
        for (const zint::TZintEcc& l : sym->EccLevels) FEcc->addItem(QString::fromLatin1(l.Name), l.Name);
    // The level chosen last, where this symbology has it.
    FEcc->setCurrentIndex(std::max(0, FEcc->findData(QString::fromStdString(FEccWanted))));
    UpdateEnabled();
}

// Works with the PDF resolution, not a printer's, so it runs again when either that or the module
// changes.
void TLabelPanel::ShowLinearDots() {
    const double dpi = FPdfDpi->value();
    const int dots = LinearModuleUnits(FLinearModule->value(), vcl::DotMm(dpi));
    FLinearDots->setText(dots == 1 ? tr("1 dot at %1 dpi").arg(dpi) : tr("%1 dots at %2 dpi").arg(dots).arg(dpi));
}

void TLabelPanel::UpdateEnabled() {
    FContent->setEnabled(FFormatHasZint);
    FModule->setEnabled(FFormatTwoD);
    // SetFormat always adds Default, so only a count above 1 means there are levels to choose
    // from.
    FEcc->setEnabled(FEcc->count() > 1);
    const bool list = FList->isChecked();
    FListFile->setEnabled(list);
    FBrowse->setEnabled(list);
    FListColumn->setEnabled(list);
}

void TLabelPanel::Show(const TUserSettings& s) {
    FStartLabel->setValue(s.startLabel);
    FLabelCount->setValue(s.labels);
    ShowTurn(s.turn);
    FContent->setText(s.content);
    FModule->setValue(s.moduleMm);
    // The levels of the current format; a level it lacks shows as the default.
    FEccWanted = s.ecc;
    FEcc->setCurrentIndex(std::max(0, FEcc->findData(QString::fromStdString(s.ecc))));
    (s.fromList ? FList : FSeries)->setChecked(true);
    FListFile->setText(s.listFile);
    FListColumn->setText(s.listColumn);
    FPdfDpi->setValue(s.pdfDpi);
    FReduction->setValue(s.barWidthReduction);
    FCentre->setChecked(s.centreSymbol);
    // 0 stands for the default, one pixel at 96 dpi: 25.4 / 96 is about 0.26458 mm, which the
    // box's three decimals turn into 0.265.
    FLinearModule->setValue(s.linearModuleMm > 0 ? s.linearModuleMm : 25.4 / 96);
    FFit->setChecked(s.fit);
    // The boxes signal only real changes, so setting a value they already had refreshes nothing;
    // hence the two direct calls.
    ShowLinearDots();
    UpdateEnabled();
}

void TLabelPanel::Collect(TUserSettings& s) const {
    s.startLabel = FStartLabel->value();
    s.labels = FLabelCount->value();
    s.turn = Turn();
    // Checked here, so the box is named and mended before a run uses it.
    try {
        // Called for its exception alone; the converted text is dropped. EBadBox carries the box
        // along with the message.
        vcl::ToLatin1(FContent->text(), BoxName(FContent));
    } catch (const vcl::EConvertError& e) {
        throw EBadBox(e.Message(), FContent);
    }
    s.content = FContent->text();
    s.moduleMm = FModule->value();
    // A level of another symbology is kept while a format without it is shown.
    s.ecc = FEccWanted;
    s.fromList = FList->isChecked();
    s.listFile = FListFile->text();
    s.listColumn = FListColumn->text();
    s.pdfDpi = FPdfDpi->value();
    s.barWidthReduction = FReduction->value();
    s.centreSymbol = FCentre->isChecked();
    // The default as shown (0.265) stays the default, a 96 dpi screen's pixel.
    const double module = FLinearModule->value();
    // 0.265 lies 0.00042 from 25.4 / 96 and is stored as 0, while 0.264 lies 0.00058 away and is
    // kept. A test for equality would miss the default, because the box has rounded it.
    s.linearModuleMm = std::abs(module - 25.4 / 96) < 0.0005 ? 0 : module;
    s.fit = FFit->isChecked();
}

// Follows the groups from top to bottom. A control added to the panel has to be entered here at
// its place too, since the list is written by hand and not taken from the layout.
std::vector<QWidget*> TLabelPanel::TabOrder() const {
    return {FTemplate, FStartLabel, FLabelCount, FTurn,   FContent,   FModule, FEcc,          FSeries, FList,
            FListFile, FBrowse,     FListColumn, FPdfDpi, FReduction, FCentre, FLinearModule, FFit,    FCalibrate};
}

} // namespace app
