// The window's panel beside the form of the first version: the bought
// label sheet and the start label, the content of libzint's symbols, the
// choice between the serial numbers and a list file, and how prints are
// drawn. Its values are the per-user settings.
#pragma once

#include "app/settings/UserSettings.h"
#include "app/templates/TemplateDatabase.h"

#include <QWidget>

#include <functional>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QCompleter;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStandardItemModel;

namespace app {

// The label database as the panel asks for it: null while it is not read;
// wait to have it read before the answer.
using TTemplateSource = std::function<const templates::TTemplateDatabase*(bool wait)>;

class TLabelPanel : public QWidget {
    Q_OBJECT
public:
    // The picker offers the templates once the source has read them: it
    // asks when the picker gets the focus, and waits when the user types or
    // chooses in it.
    TLabelPanel(TTemplateSource templates, QWidget* parent);
    // The database read: the picker's items.
    void SetTemplates(const templates::TTemplateDatabase* templates);

    // The settings into the controls, and the controls into the settings
    // (what the panel does not hold is left as it is). Collect raises EBadBox
    // for the content box when it holds a character outside ISO 8859-1.
    void Show(const TUserSettings& settings);
    void Collect(TUserSettings& settings) const;

    // The controls of libzint's symbols for a codeFormat item: the content
    // for any of them, the module for 2D symbols, the levels of the
    // symbology's error correction.
    void SetFormat(int codeFormat);
    // The template the picker shows (none: the window's own grid), without
    // telling anyone.
    void ShowTemplate(const templates::TLabelTemplate* sheet);
    // The labels of a sheet, beside the start label box.
    void ShowLabelsPerSheet(long long labels);
    // The turn, shown without telling anyone.
    void ShowTurn(int degrees);
    int Turn() const;

    // The controls in reading order, for the window's tab order.
    std::vector<QWidget*> TabOrder() const;
    QLineEdit* ContentBox() const { return FContent; }
    QLineEdit* ListFileBox() const { return FListFile; }

    // The picker's text as the user typed or chose it: a template by its
    // name or its item, else the first a search finds; null for the
    // window's own grid; none when nothing matches.
    std::optional<const templates::TLabelTemplate*> Resolve(const QString& text) const;

signals:
    // The user chose a template in the picker; null for the window's grid.
    // A name that finds nothing is reported through NoTemplate.
    void TemplateChosen(const app::templates::TLabelTemplate* sheet);
    void NoTemplate(const QString& text);
    // Any value of the panel changed through the user.
    void Changed();
    void BrowseClicked();
    // The user chose another turn (the template's grid follows it).
    void TurnChanged();
    void CalibrateClicked();

private:
    void UpdateCompletions(const QString& text);
    void ChooseText(const QString& text);
    void UpdateEnabled();

    bool eventFilter(QObject* watched, QEvent* event) override;
    const templates::TTemplateDatabase* Database(bool wait);

    TTemplateSource FSource;
    const templates::TTemplateDatabase* FTemplates = nullptr;
    const templates::TLabelTemplate* FShown = nullptr;
    QComboBox* FTemplate = nullptr;
    QCompleter* FCompleter = nullptr;
    QStandardItemModel* FItems = nullptr; // the picker's list
    QStandardItemModel* FCompletions = nullptr;
    QSpinBox* FStartLabel = nullptr;
    QLabel* FLabelsPerSheet = nullptr;
    QSpinBox* FLabelCount = nullptr;
    QComboBox* FTurn = nullptr;
    QLineEdit* FContent = nullptr;
    QDoubleSpinBox* FModule = nullptr;
    QComboBox* FEcc = nullptr;
    QRadioButton* FSeries = nullptr;
    QRadioButton* FList = nullptr;
    QLineEdit* FListFile = nullptr;
    QPushButton* FBrowse = nullptr;
    QLineEdit* FListColumn = nullptr;
    QSpinBox* FPdfDpi = nullptr;
    QSpinBox* FReduction = nullptr;
    QCheckBox* FCentre = nullptr;
    QDoubleSpinBox* FLinearModule = nullptr;
    QLabel* FLinearDots = nullptr; // what the module becomes on the PDF resolution's dots
    QCheckBox* FFit = nullptr;
    QPushButton* FCalibrate = nullptr;
    void ShowLinearDots();
    std::string FEccWanted;
    int FFormat = -1;
    bool FFormatHasZint = false, FFormatTwoD = false;
};

// The picker's item for the window's own grid.
inline constexpr char CustomGridItem[] = QT_TRANSLATE_NOOP("app::TLabelPanel", "Custom grid");

} // namespace app
